// The whole program on a fresh headless host, driven by an arbitrary script of
// what a user and the machine do. Each input is:
//
//   4 bytes      the time of day at start, in ms (taken modulo a day)
//   1 byte       the diskette motor: bit 7 running, bits 0-3 its motor bits,
//                bits 4-6 it stops after that many 0.8 s (7: it runs on)
//   then steps until the input ends, each an op byte and its operands:
//   0x00-0x9f    a key from kKeys (op modulo their count)
//   0xa0-0xaf    any key code: 2 bytes
//   0xb0-0xbf    a click: column byte, row byte (cells modulo 80 and 25)
//   0xc0-0xc7    a drag: press at a cell, (op & 7) + 1 motions, release at the last
//   0xc8-0xcf    at a cell, alone: a press, a release, a motion, or a press of
//                another button (op & 3: 0, 1, 2, 3)
//   0xd0-0xdf    the clock runs on while the program waits: byte x 4 ms
//   0xe0-0xe7    the same: byte x 100 ms
//   0xe8-0xef    the clock jumps on at once by 3 bytes of ms
//   0xf0-0xf7    typing: a count byte (modulo 16), then that many character codes
//   0xf8-0xfe    a paste: a count byte (modulo 32), then that many bytes of text
//   0xff         Ctrl-Break
//
// The script running out is the normal end of an input. Checked at every key
// wait and at the end, besides what the sanitizers see: the clock is only
// ever set to a valid time of day; when every window above the main menu has
// closed, the frame and the menu are what they were, cell for cell, the
// title-bar clock aside; the program returns normally only right after the
// exit box was confirmed, and with the farewell; Ctrl-Break ends it at once
// with 255; the headless host never really sleeps.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "byte_reader.h"
#include "platform/glyphs.h"
#include "shell/program.h"
#include "support/headless_platform.h"
#include "support/screen_diff.h"
#include "toolkit/toolkit.h"

namespace {

using ostravander::fuzz::ByteReader;
using ostravander::platform::Attr;
using ostravander::platform::HeadlessPlatform;
using ostravander::platform::InputEvent;
using ostravander::platform::kScreenColumns;
using ostravander::platform::kScreenRows;
using ostravander::platform::ScreenCells;
using ostravander::platform::TimeOfDay;
using ostravander::toolkit::Toolkit;
using std::chrono::milliseconds;
namespace keys = ostravander::platform::keys;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "program fault: %s\n", what);
  std::abort();
}

constexpr keys::KeyCode kKeys[] = {
    keys::kUp,     keys::kDown,     keys::kHome,      keys::kEnd,      keys::kEnter,
    keys::kEnter,  keys::kEnter,    keys::kEsc,       keys::kTab,      keys::kShiftTab,
    keys::kF1,     keys::kF10,      keys::kCtrlF5,    keys::kLeft,     keys::kRight,
    keys::kIns,    keys::kDel,      keys::kBackspace, keys::kSpace,    keys::kPgUp,
    keys::kPgDn,   keys::kCtrlPgUp, keys::kCtrlPgDn,  keys::kAltD,     keys::kCtrlC,
    '0',           '1',             '2',              '3',             '4',
    '5',           '6',             '7',              '8',             '9',
    '-',           '.',             ':',              'o',             'O',
    'a',           'x',
};
constexpr int kKeyCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

// The title-bar clock's cells: they change on their own.
constexpr int kClockRow = 1;
constexpr int kClockFirstCol = 67;
constexpr int kClockLastCol = 78;

// The exit box is found by its question rather than its title: no clock or
// hint is written on the question's row.
constexpr std::string_view kExitQuestion = "Are you sure you want to exit?";
constexpr std::string_view kExitCaption = "  Exit  ";
constexpr char kVerticalLine = static_cast<char>(ostravander::platform::glyphs::kVerticalLine);
constexpr int kQuestionBelowTop = 2;
// How many windows are shown with the main menu alone, and with the exit box
// right above it.
constexpr int kMenuLevel = 1;
constexpr int kExitBoxLevel = 2;

const ostravander::platform::Cell& CellAt(const ScreenCells& cells, int col, int row) {
  return cells[static_cast<std::size_t>(ostravander::platform::CellIndex(col, row))];
}

std::string RowText(const ScreenCells& cells, int row) {
  std::string text(kScreenColumns, ' ');
  for (int col = 1; col <= kScreenColumns; ++col) {
    text[static_cast<std::size_t>(col - 1)] = static_cast<char>(CellAt(cells, col, row).ch);
  }
  return text;
}

// How the screen differs from the one seen before, the clock aside; nothing
// when it does not.
std::string DifferenceButClock(const ScreenCells& before, const ScreenCells& after) {
  return ostravander::testing::ScreenDifference(
      ostravander::testing::ScreenView::Of(before), ostravander::testing::ScreenView::Of(after),
      [](int col, int row) {
        return row == kClockRow && col >= kClockFirstCol && col <= kClockLastCol;
      });
}

// The exit confirmation as the screen shows it.
struct ExitBox {
  int top_row = 0;
  int left = 0;
  int right = 0;
  int button_row = 0;
  int button_col = 0;
  bool exit_focused = false;

  bool OnTopBorder(int col, int row) const { return row == top_row && col >= left && col <= right; }
  bool OnExitButton(int col, int row) const {
    return row == button_row && col >= button_col &&
           col < button_col + static_cast<int>(kExitCaption.size());
  }
};

std::optional<ExitBox> FindExitBox(const ScreenCells& cells, Attr button_attr,
                                   Attr focused_attr) {
  ExitBox box;
  for (int row = 1; row <= kScreenRows && box.top_row == 0; ++row) {
    const std::string text = RowText(cells, row);
    const auto question = text.find(kExitQuestion);
    if (question == std::string::npos) continue;
    box.top_row = row - kQuestionBelowTop;
    box.left = static_cast<int>(text.rfind(kVerticalLine, question)) + 1;
    box.right = static_cast<int>(text.find(kVerticalLine, question)) + 1;
  }
  if (box.top_row == 0) return std::nullopt;
  for (int row = box.top_row + 1; row <= kScreenRows; ++row) {
    const auto at = RowText(cells, row).find(kExitCaption);
    if (at == std::string::npos) continue;
    const auto attr = CellAt(cells, static_cast<int>(at) + 1, row).attr;
    if (attr != button_attr && attr != focused_attr) continue;
    box.button_row = row;
    box.button_col = static_cast<int>(at) + 1;
    box.exit_focused = attr == focused_attr;
    return box;
  }
  return std::nullopt;
}

// What the program did, seen from its key waits and from where it ends.
class ProgramWatch {
 public:
  ProgramWatch(Toolkit& toolkit, HeadlessPlatform& host) : toolkit_(toolkit), host_(host) {}

  // At every key wait, before the next step of the script.
  void AtWait() {
    Require(!break_given_, "the program went on after Ctrl-Break");
    Require(!exit_confirmed_, "the program went on after the exit was confirmed");
    CheckClockSettings();
    CheckRestored();
    exit_box_.reset();
    if (toolkit_.ShownWindows() == kExitBoxLevel) {
      const auto& colours = toolkit_.Colours().button;
      exit_box_ = FindExitBox(toolkit_.screen().Cells(), colours.text, colours.focus_text);
    }
    if (!exit_box_) moving_box_ = dragging_box_ = false;
  }

  // The event that wait handed to the program.
  void Given(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::kBreak) break_given_ = true;
    if (exit_box_) FollowExitBox(*exit_box_, event);
  }

  void ScriptEnded() { CheckClockSettings(); }

  void Returned(int code) {
    CheckClockSettings();
    Require(host_.RestoreCount() == 1, "the console was not given back exactly once");
    const auto& lines = host_.ConsoleLines();
    if (code == ostravander::shell::kExitBreak) {
      Require(break_given_, "exit code 255 without Ctrl-Break");
      Require(!lines.empty() && lines.back().text == "^C", "Ctrl-Break without its ^C line");
      return;
    }
    Require(code == ostravander::shell::kExitNormal, "an exit code other than 0 or 255");
    Require(!break_given_, "Ctrl-Break did not end the program with 255");
    Require(exit_confirmed_, "the program ended without the exit confirmation");
    Require(lines.size() >= 3 && lines[lines.size() - 3].text.starts_with("Hey, thanks") &&
                lines.back().text.empty(),
            "a normal end without the farewell");
  }

 private:
  void CheckClockSettings() {
    const auto& settings = host_.ClockSettings();
    for (; settings_checked_ < settings.size(); ++settings_checked_) {
      const TimeOfDay& t = settings[settings_checked_];
      Require(t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
                  t.second <= 59 && t.hundredths == 0,
              "the clock was set to no valid time of day");
    }
  }

  // The screen with the main menu alone (or the frame alone) as last seen at
  // a wait. Dialogs above the menu are left out: they may change what they
  // show beneath a box (such as the focus, on a click that opens it) and
  // draw it again when the box has gone.
  void CheckRestored() {
    const int shown = toolkit_.ShownWindows();
    Require(shown >= 0, "more windows closed than were shown");
    if (shown > kMenuLevel) {
      last_shown_ = shown;
      return;
    }
    const ScreenCells& cells = toolkit_.screen().Cells();
    if (shown < last_shown_) {
      const auto seen = screen_at_level_.find(shown);
      const std::string difference =
          seen == screen_at_level_.end() ? "" : DifferenceButClock(seen->second, cells);
      if (!difference.empty()) {
        std::fprintf(stderr, "%s\n", difference.c_str());
        Require(false, "the frame or the menu was not restored when the windows above closed");
      }
    }
    screen_at_level_.erase(screen_at_level_.upper_bound(shown), screen_at_level_.end());
    screen_at_level_[shown] = cells;
    last_shown_ = shown;
  }

  // Enter on the focused Exit button or a press on it confirms, unless the
  // box is being moved (Ctrl+F5 until Enter or Esc, or a drag of its top
  // border until the button is released).
  void FollowExitBox(const ExitBox& box, const InputEvent& event) {
    const bool key = event.IsKey();
    const bool press = event.kind == InputEvent::Kind::kMousePress;
    if (moving_box_) {
      if (key && (event.key == keys::kEnter || event.key == keys::kEsc)) moving_box_ = false;
      return;
    }
    if (dragging_box_) {
      if (event.kind == InputEvent::Kind::kMouseRelease ||
          event.kind == InputEvent::Kind::kMouseLost) {
        dragging_box_ = false;
      }
      return;
    }
    if (key && event.key == keys::kCtrlF5) moving_box_ = true;
    if (press && box.OnTopBorder(event.col, event.row)) dragging_box_ = true;
    if ((key && event.key == keys::kEnter && box.exit_focused) ||
        (press && box.OnExitButton(event.col, event.row))) {
      exit_confirmed_ = true;
    }
  }

  Toolkit& toolkit_;
  HeadlessPlatform& host_;
  std::size_t settings_checked_ = 0;
  std::map<int, ScreenCells> screen_at_level_;
  int last_shown_ = 0;
  std::optional<ExitBox> exit_box_;
  bool moving_box_ = false;
  bool dragging_box_ = false;
  bool exit_confirmed_ = false;
  bool break_given_ = false;
};

// The headless host with the watch at its key waits, and a tally of the
// sleeps asked of it against the time they really took.
class WatchedHost : public HeadlessPlatform {
 public:
  void Watch(ProgramWatch& watch) { watch_ = &watch; }

  std::optional<InputEvent> NextEvent(milliseconds timeout) override {
    watch_->AtWait();
    const auto event = HeadlessPlatform::NextEvent(timeout);
    if (event) watch_->Given(*event);
    return event;
  }

  bool WaitUntil(const Condition& done, milliseconds timeout) override {
    const auto start = std::chrono::steady_clock::now();
    const auto before = Now();
    const bool held = HeadlessPlatform::WaitUntil(done, timeout);
    slept_ += (Now() - before + std::chrono::hours(24)) % std::chrono::hours(24);
    really_slept_ += std::chrono::steady_clock::now() - start;
    return held;
  }

  // Half of what was asked, in total, is far more than bookkeeping takes.
  void CheckNoRealSleep() const {
    Require(slept_ < milliseconds(100) || really_slept_ < slept_ / 2,
            "the headless host really slept");
  }

 private:
  ProgramWatch* watch_ = nullptr;
  milliseconds slept_{0};
  std::chrono::steady_clock::duration really_slept_{0};
};

class ScriptBuilder {
 public:
  ScriptBuilder(HeadlessPlatform& host, ByteReader& input) : host_(host), input_(input) {}

  void Start() {
    host_.Advance(milliseconds(input_.Number(4) % kDayMs));
    const std::uint8_t motor = input_.Byte();
    if ((motor & 0x80) == 0) return;
    host_.SetDisketteMotorStatus(motor & 0x0f);
    const int stops_after = (motor >> 4) & 7;
    if (stops_after < 7) host_.RunDisketteMotorUntil(host_.Now() + milliseconds(800) * stops_after);
  }

  void Steps() {
    while (!input_.AtEnd()) Step(input_.Byte());
  }

 private:
  std::pair<int, int> Cell() {
    const int col = 1 + input_.Byte() % kScreenColumns;
    return {col, 1 + input_.Byte() % kScreenRows};
  }

  void Step(std::uint8_t op) {
    if (op < 0xa0) {
      host_.Key(kKeys[op % kKeyCount]);
    } else if (op < 0xb0) {
      host_.Key(static_cast<keys::KeyCode>(input_.Number(2)));
    } else if (op < 0xc0) {
      const auto [col, row] = Cell();
      host_.Click(col, row);
    } else if (op < 0xc8) {
      Drag(1 + (op & 7));
    } else if (op < 0xd0) {
      LoneMouseEvent(op & 3);
    } else if (op < 0xe0) {
      host_.Wait(milliseconds(4) * input_.Byte());
    } else if (op < 0xe8) {
      host_.Wait(milliseconds(100) * input_.Byte());
    } else if (op < 0xf0) {
      const milliseconds jump(input_.Number(3));
      host_.Then([this, jump] { host_.Advance(jump); });
    } else if (op < 0xf8) {
      for (const char c : input_.Bytes(input_.Byte() % 16)) {
        host_.Key(static_cast<keys::KeyCode>(static_cast<unsigned char>(c)));
      }
    } else if (op < 0xff) {
      host_.Paste(input_.Bytes(input_.Byte() % 32));
    } else {
      host_.Event(InputEvent::Break());
    }
  }

  void Drag(int motions) {
    auto [col, row] = Cell();
    host_.Event(InputEvent::Press(col, row));
    for (int i = 0; i < motions; ++i) {
      std::tie(col, row) = Cell();
      host_.Event(InputEvent::Motion(col, row));
    }
    host_.Event(InputEvent::Release(col, row));
  }

  void LoneMouseEvent(int kind) {
    const auto [col, row] = Cell();
    if (kind == 0) host_.Event(InputEvent::Press(col, row));
    if (kind == 1) host_.Event(InputEvent::Release(col, row));
    if (kind == 2) host_.Event(InputEvent::Motion(col, row));
    if (kind == 3) host_.Event(InputEvent::OtherButton(col, row));
  }

  HeadlessPlatform& host_;
  ByteReader& input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WatchedHost host;
  Toolkit toolkit(host, host, host, host);
  ProgramWatch watch(toolkit, host);
  host.Watch(watch);
  ByteReader input(data, size);
  ScriptBuilder script(host, input);
  script.Start();
  script.Steps();
  try {
    watch.Returned(ostravander::shell::RunProgram(toolkit, host.Roles()));
  } catch (const ostravander::platform::ScriptEnded&) {
    watch.ScriptEnded();
  }
  host.CheckNoRealSleep();
  return 0;
}
