#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "program_test.h"

namespace ostravander::e2e {
namespace {

// How a terminal shows the PC's attributes.
enum class Look {
  kSixteenColours,  // the terminal's own sixteen
  k256Colours,      // the nearest of the 256-colour palette's cube and greys
  kEightColours,  // bright foregrounds through bold
  kMonochrome,    // reverse video for light backgrounds, bold for bright foregrounds
};

enum class Locale {
  kUtf8,  // LANG=C.UTF-8
  kNone,  // no locale variable set at all, as in a fresh container or cron
  kC,     // LANG=C
};

struct TerminalCase {
  const char* name;
  const char* term;
  Locale locale;
  Look look;
  // What the frame and the windows are drawn with: UTF-8 for a UTF-8 locale,
  // else the terminal's line-drawing set where terminfo gives it one.
  const Glyphs* glyphs;

  friend void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.name; }
};

// The program's own colours, where the tests look at them.
using enum platform::PcColour;
using platform::Attribute;
constexpr platform::Attr kBar = Attribute(kBlack, kLightGrey);
constexpr platform::Attr kBarName = Attribute(kRed, kLightGrey);
constexpr platform::Attr kPattern = Attribute(kWhite, kBlue);
constexpr platform::Attr kMenuFrame = Attribute(kLightCyan, kBlue);
constexpr platform::Attr kMenuText = Attribute(kLightGreen, kBlue);
constexpr platform::Attr kShadow = Attribute(kDarkGrey);
constexpr platform::Attr kFocusedButton = Attribute(kWhite, kGreen);
constexpr platform::Attr kButton = Attribute(kBlack, kGreen);
constexpr platform::Attr kEntryField = Attribute(kBlack, kLightGrey);

constexpr const char* kStoryTitle = "More About Ostravander";
constexpr const char* kStoryEnd = "playground.  Enjoy.";
// The time entry form's field: "##:##:##" from column 32 of row 9.
constexpr int kFieldColumn = 32;
constexpr int kFieldRow = 9;

std::string Click(int col, int row) {
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

// A key by its tmux name and by its terminfo capability.
struct Key {
  const char* name;
  const char* capability;
};
constexpr Key kF1{"F1", "kf1"};
constexpr Key kF10{"F10", "kf10"};
constexpr Key kHome{"Home", "khome"};
constexpr Key kEnd{"End", "kend"};
constexpr Key kIns{"IC", "kich1"};
constexpr Key kDel{"DC", "kdch1"};
constexpr Key kBackTab{"BTab", "kcbt"};

// How the walk sends keys: by name, as tmux's own xterm-style bytes whatever
// the TERM, or as the bytes the case's terminfo entry gives for them.
enum class Keyboard { kNamed, kTerminfo };
constexpr Keyboard kKeyboards[] = {Keyboard::kNamed, Keyboard::kTerminfo};

const char* Describe(Keyboard keyboard) {
  return keyboard == Keyboard::kNamed ? "by name" : "as terminfo's bytes";
}

// Where a text stands on the screen: column and row, 0 and 0 when nowhere.
std::pair<int, int> Locate(const CapturedScreen& s, const std::string& text) {
  for (int row = 1; row <= s.rows(); ++row) {
    if (const int col = s.Find(text, row)) return {col, row};
  }
  return {0, 0};
}

// The program in a pane with the case's TERM and locale, walked through the
// frame, the menu, a dialog, the story and the time entry form with the keys
// whose sequences differ most between terminals, sent both by name and in the
// terminal's own bytes, and a click. It runs without privileges, as it types
// into the time entry form.
class TerminalMatrixTest : public ProgramTest, public ::testing::WithParamInterface<TerminalCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
    if (IsSkipped()) return;
    SetGlyphs(*GetParam().glyphs);
  }

  PaneOptions Options() const {
    PaneOptions options;
    options.environment = {std::string("TERM=") + GetParam().term};
    if (GetParam().locale == Locale::kNone) options.environment.push_back("LANG");
    if (GetParam().locale == Locale::kC) options.environment.push_back("LANG=C");
    return options;
  }

  bool DrawsLineSet() const { return GetParam().glyphs == &kLineDrawingGlyphs; }

  // What the case's terminfo entry gives for the key; nothing where it has no
  // such key, or terminfo no such terminal.
  std::optional<std::string> TerminfoBytes(const Key& key) const {
    const ProcessResult tput = e2e::Run({"tput", "-T", GetParam().term, key.capability});
    // tput's answers for a missing string and for an unknown terminal
    if (tput.exit_code == 1 || tput.exit_code == 3) return std::nullopt;
    EXPECT_EQ(tput.exit_code, 0) << "tput " << key.capability << ": " << tput.err;
    return tput.out;
  }

  // A key the terminfo entry lacks goes by name: that much of the walk only
  // shows that the named key works.
  void Press(const Key& key, Keyboard keyboard) {
    const std::optional<std::string> bytes =
        keyboard == Keyboard::kTerminfo ? TerminfoBytes(key) : std::nullopt;
    if (bytes) {
      pane().Bytes(*bytes);
    } else {
      pane().Keys({key.name});
    }
  }

  // Presses the keys in turn, then waits for the screen they should bring.
  void Send(const std::vector<Key>& keys, Keyboard keyboard, const ScreenCondition& then,
            const std::string& what, CapturedScreen* seen = nullptr) {
    for (const Key& key : keys) Press(key, keyboard);
    Await(then, what + " (keys sent " + Describe(keyboard) + ")", seen);
  }

  // Sends the keys, then waits for the screen they should bring.
  void Send(const std::vector<std::string>& keys, const ScreenCondition& then,
            const std::string& what, CapturedScreen* seen = nullptr) {
    pane().Keys(keys);
    Await(then, what, seen);
  }

  void Await(const ScreenCondition& then, const std::string& what, CapturedScreen* seen = nullptr) {
    const ScreenWait wait = pane().WaitFor(what, then, true);
    ASSERT_TRUE(wait);
    if (seen != nullptr) *seen = wait.screen;
  }

  // The screen once two captures in a row agree: a window drawn in full.
  CapturedScreen SettledScreen() {
    CapturedScreen last = pane().Capture(true);
    for (int tries = 0; tries < 50; ++tries) {
      PollPause();
      CapturedScreen next = pane().Capture(true);
      if (SameButTheClock(next, last)) return next;
      last = next;
    }
    return last;
  }

  ScreenCondition MenuOn(const char* hint) const {
    return [this, hint](const CapturedScreen& s) {
      return MenuWithHint(s, hint, glyphs()) && !ExitBoxShown(s);
    };
  }

  // Whether the cell shows the PC attribute the way this terminal does.
  bool LooksLike(const CapturedCell& cell, platform::Attr attr) const {
    const int fg = static_cast<int>(attr.Foreground());
    switch (GetParam().look) {
      case Look::kSixteenColours:
        return cell.attr == attr && !cell.palette_256 && !cell.bold && !cell.reverse;
      case Look::k256Colours:
        return cell.attr == attr && cell.palette_256 && !cell.bold && !cell.reverse;
      case Look::kEightColours: return cell.attr == attr && cell.bold == (fg >= 8) && !cell.reverse;
      case Look::kMonochrome:
        return cell.attr == platform::Attr() &&
               cell.reverse == (static_cast<int>(attr.Background()) >= 7) && cell.bold == (fg > 8);
    }
    return false;
  }

  void ExpectLook(const CapturedScreen& s, int col, int row, int length, platform::Attr attr,
                  const char* what) const {
    for (int c = col; c < col + length; ++c) {
      const CapturedCell& cell = s.At(c, row);
      EXPECT_TRUE(LooksLike(cell, attr))
          << what << " at column " << c << ", row " << row << ": " << testing::ColoursOf(cell.attr)
          << (cell.bold ? " bold" : "") << (cell.reverse ? " reverse" : "") << ", wanted "
          << testing::ColoursOf(attr);
    }
  }

  // No glyph in the colour of its own background, bold counting as bright.
  void ExpectReadable(const CapturedScreen& s) const {
    if (GetParam().look == Look::kMonochrome) return;
    for (int row = 1; row <= s.rows(); ++row) {
      for (int col = 1; col <= s.columns(); ++col) {
        const CapturedCell& cell = s.At(col, row);
        if (cell.glyph == U' ') continue;
        EXPECT_NE(cell.attr.Foreground(), cell.attr.Background())
            << "unreadable at column " << col << ", row " << row << ":\n"
            << s.Dump();
      }
    }
  }

  // The cells come from the line-drawing set exactly where this terminal
  // draws with it.
  void ExpectLineDrawing(const CapturedScreen& s, int col, int row, int length,
                         const char* what) const {
    for (int c = col; c < col + length; ++c) {
      EXPECT_EQ(s.At(c, row).line_drawing, DrawsLineSet())
          << what << " at column " << c << ", row " << row << ":\n" << s.Dump();
    }
  }

  void CheckBanner(const CapturedScreen& splash);
  void CheckFrameAndMenu();
  void CheckMenuKeys();
  void CheckDialog();
  void CheckStory();
  void CheckTimeEntryField();
};

// The splash's banner, from column 25 of rows 5 to 7: the name in letters
// of lines where lines can be drawn, else in plain capitals.
void TerminalMatrixTest::CheckBanner(const CapturedScreen& splash) {
  if (GetParam().glyphs == &kAsciiGlyphs) {
    EXPECT_EQ(splash.Text(25, 6, 31), "     O S T R A V A N D E R     ") << splash.Dump();
    EXPECT_EQ(splash.Text(25, 5, 31), std::string(31, ' ')) << splash.Dump();
    return;
  }
  const char* top_row = DrawsLineSet() ? "┌─┐┌─┌┬┐┬─┐┌─┐┬ ┬┌─┐┌┐┬┬─┐┌─┬─┐"
                                       : "╔═╗╔═╔╦╗╦═╗╔═╗╦ ╦╔═╗╔╗╦╦═╗╔═╦═╗";
  EXPECT_EQ(splash.Text(25, 5, 31), top_row) << splash.Dump();
  ExpectLineDrawing(splash, 25, 5, 15, "banner");
}

void TerminalMatrixTest::CheckFrameAndMenu() {
  const CapturedScreen s = pane().Capture(true);
  EXPECT_EQ(s.Text(31, 4, 3), std::string(glyphs().top_left) + glyphs().horizontal +
                                  glyphs().horizontal)
      << s.Dump();
  std::string separator;
  for (int col = 32; col < 47; ++col) separator += glyphs().horizontal;
  EXPECT_EQ(s.Text(32, 9, 15), separator) << s.Dump();
  ExpectLineDrawing(s, 31, 4, 3, "menu frame");
  ExpectLineDrawing(s, 31, 9, 17, "menu separator");
  ExpectLineDrawing(s, 1, 2, 80, "pattern");
  ExpectLook(s, 1, 1, 30, kBar, "title bar");
  ExpectLook(s, 35, 1, 11, kBarName, "title");
  ExpectLook(s, 1, 2, 80, kPattern, "pattern");
  ExpectLook(s, 2, 25, 6, kBarName, "status bar tag");
  ExpectLook(s, 31, 4, 3, kMenuFrame, "menu frame");
  ExpectLook(s, kMenuItemColumn, kAboutRow, 5, kBar, "highlighted item");
  ExpectLook(s, kMenuItemColumn, kAboutRow + 1, 5, kMenuText, "item");
  ExpectLook(s, 48, 5, 2, kShadow, "shadow");
  ExpectReadable(s);
}

// F1 (a beep, nothing else), End and Home in the main menu, sent each way.
void TerminalMatrixTest::CheckMenuKeys() {
  const CapturedScreen before = SettledScreen();
  for (const Keyboard keyboard : kKeyboards) {
    const int bells = pane().Bells();
    ASSERT_NO_FATAL_FAILURE(Send(
        {kF1}, keyboard, [&](const CapturedScreen&) { return pane().Bells() > bells; },
        "the bell for F1"));
    // The bell comes after the screen the key drew, if it drew one.
    const CapturedScreen after = pane().Capture(true);
    EXPECT_TRUE(SameButTheClock(after, before))
        << "F1 changed the screen: "
        << testing::ScreenDifference(before.View(), after.View(), InTheClockField);
    ASSERT_NO_FATAL_FAILURE(
        Send({kEnd}, keyboard, MenuOn(kQuitHint), "Quit highlighted after End"));
    ASSERT_NO_FATAL_FAILURE(
        Send({kHome}, keyboard, MenuOn(kAboutHint), "About highlighted after Home"));
  }
}

// The exit box, opened by a click on Quit: its glyphs and buttons, Shift+Tab
// sent each way, Ctrl+F5 to move it, F10 to close it.
void TerminalMatrixTest::CheckDialog() {
  pane().Bytes(Click(kMenuItemColumn + 1, kQuitRow));
  const std::string title =
      std::string(glyphs().horizontal) + " Exit Ostravander " + glyphs().horizontal;
  CapturedScreen s;
  ASSERT_NO_FATAL_FAILURE(Await([&](const CapturedScreen& c) { return c.Contains(title); },
                                "the exit box's border", &s));
  ExpectReadable(s);
  const auto [exit_col, button_row] = Locate(s, "  Exit  ");
  const int cancel_col = s.Find(" Cancel ", button_row);
  ASSERT_NE(exit_col, 0) << s.Dump();
  ASSERT_NE(cancel_col, 0) << s.Dump();
  EXPECT_EQ(s.Text(exit_col + 8, button_row, 1), glyphs().lower_half) << s.Dump();
  ExpectLook(s, exit_col, button_row, 8, kFocusedButton, "focused Exit");
  ExpectLook(s, cancel_col, button_row, 8, kButton, "Cancel");

  // Each Shift+Tab moves the focus to the other button.
  int focused_col = exit_col;
  int other_col = cancel_col;
  for (const Keyboard keyboard : kKeyboards) {
    std::swap(focused_col, other_col);
    const auto focus_moved = [&, button_row = button_row](const CapturedScreen& c) {
      return LooksLike(c.At(focused_col + 1, button_row), kFocusedButton);
    };
    ASSERT_NO_FATAL_FAILURE(
        Send({kBackTab}, keyboard, focus_moved, "the focus moved by Shift+Tab", &s));
    ExpectLook(s, other_col, button_row, 8, kButton, "unfocused button");
    ExpectLook(s, focused_col, button_row, 8, kFocusedButton, "focused button");
  }

  // Tab gives Cancel the focus again, so that F10 closes the box.
  const auto [title_col, title_row] = Locate(s, title);
  const auto moved = [&, title_col = title_col, title_row = title_row,
                      button_row = button_row](const CapturedScreen& c) {
    return c.Find(title, title_row) == title_col + 1 &&
           LooksLike(c.At(cancel_col + 2, button_row), kFocusedButton);
  };
  ASSERT_NO_FATAL_FAILURE(
      Send({"Tab", "C-F5", "Right", "Enter"}, moved, "the box moved by Ctrl+F5 and Right"));
  ASSERT_NO_FATAL_FAILURE(Send({"F10"}, MenuOn(kQuitHint), "the exit box closed by F10"));
}

// The story: Ctrl+PgDn to its end, Ctrl+PgUp back to its start.
void TerminalMatrixTest::CheckStory() {
  ASSERT_NO_FATAL_FAILURE(Send({"Home", "Down"}, MenuOn(kStoryHint), "the Story item after Home and Down"));
  ASSERT_NO_FATAL_FAILURE(Send(
      {"Enter"}, [](const CapturedScreen& s) { return s.Contains(kStoryTitle); }, "the story"));
  const CapturedScreen first = SettledScreen();
  ASSERT_FALSE(first.Contains(kStoryEnd)) << first.Dump();
  ExpectReadable(first);
  ASSERT_NO_FATAL_FAILURE(Send(
      {"C-NPage"}, [](const CapturedScreen& s) { return s.Contains(kStoryEnd); },
      "the story's end after Ctrl+PgDn"));
  pane().Keys({"C-PPage"});
  ASSERT_TRUE(pane().WaitForScreen("the story's start after Ctrl+PgUp", first, InTheClockField));
  ASSERT_NO_FATAL_FAILURE(Send({"Escape"}, MenuOn(kStoryHint), "the menu after Esc closed the story"));
}

// The time entry form's field: Home, Del, Ins, Alt+D, then F10 on the empty
// field and the error box for it, the keys sent each way. Nothing is entered.
void TerminalMatrixTest::CheckTimeEntryField() {
  ASSERT_NO_FATAL_FAILURE(
      Send({"Down", "Down"}, MenuOn(kOstravanderHint), "the Ostravander item"));
  ASSERT_NO_FATAL_FAILURE(Send(
      {"Enter"}, [](const CapturedScreen& s) { return s.Contains(" Refuse  "); }, "the Master of Time prompt"));
  const std::string m = glyphs().mask;
  const auto field = [](const std::string& text) {
    return [text](const CapturedScreen& s) {
      return s.Text(kFieldColumn, kFieldRow, static_cast<int>(FromUtf8(text).size())) == text;
    };
  };
  const std::string empty = m + m + ":" + m + m + ":" + m + m;
  const auto error_box = [](const CapturedScreen& c) {
    return c.Contains(" Error ") && c.Contains("The Hour must fall between 1 and 12");
  };
  CapturedScreen s;
  ASSERT_NO_FATAL_FAILURE(Send({"Tab", "Enter"}, field(empty), "the time entry form with its field empty", &s));
  ExpectReadable(s);
  // Each Ins switches between overwriting and inserting.
  bool inserting = false;
  for (const Keyboard keyboard : kKeyboards) {
    inserting = !inserting;
    pane().Type("1234");
    ASSERT_NO_FATAL_FAILURE(Await(field("12:34:" + m + m), "typing", &s));
    ExpectLook(s, kFieldColumn, kFieldRow, 8, kEntryField, "entry field");
    ASSERT_NO_FATAL_FAILURE(
        Send({kHome, kDel}, keyboard, field("23:4" + m + ":" + m + m), "the field after Home and Del"));
    ASSERT_NO_FATAL_FAILURE(Send({kIns}, keyboard, field("23:4" + m), "the field unchanged by Ins"));
    pane().Type("9");
    ASSERT_NO_FATAL_FAILURE(Await(field(inserting ? "92:34:" + m + m : "93:4" + m + ":" + m + m),
                                  inserting ? "a 9 inserted after Ins"
                                            : "a 9 written over after Ins"));
    // Alt+D as Esc and d, then as xterm sends it by default: d with the
    // eighth bit set, U+00E4. A terminal in UTF-8 sends it so also where the
    // program runs with no locale; one in the C locale sends the byte.
    if (keyboard == Keyboard::kNamed) {
      pane().Keys({"M-d"});
    } else {
      pane().Bytes(GetParam().locale == Locale::kC ? "\xe4" : "\xc3\xa4");
    }
    ASSERT_NO_FATAL_FAILURE(Await(field(empty), std::string("the field cleared by Alt+D (") +
                                                    (keyboard == Keyboard::kNamed
                                                         ? "Esc and d)"
                                                         : "with the eighth bit)")));
    ASSERT_NO_FATAL_FAILURE(
        Send({kF10}, keyboard, error_box, "the error box for F10 on no time", &s));
    ExpectReadable(s);
    ASSERT_NO_FATAL_FAILURE(Send(
        {"Enter"}, [&](const CapturedScreen& c) { return !error_box(c) && field(empty)(c); },
        "the error box closed by Enter"));
  }
  ASSERT_NO_FATAL_FAILURE(
      Send({"Escape"}, MenuOn(kOstravanderHint), "the menu after Esc closed the form"));
}

TEST_P(TerminalMatrixTest, DrawsAndTakesKeysAndClicks) {
  ASSERT_NO_FATAL_FAILURE(Start(Options()));
  CapturedScreen splash;
  ASSERT_NO_FATAL_FAILURE(Await(SplashShown, "the splash", &splash));
  ExpectReadable(splash);
  CheckBanner(splash);
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
  ASSERT_NO_FATAL_FAILURE(CheckFrameAndMenu());
  ASSERT_NO_FATAL_FAILURE(CheckMenuKeys());
  ASSERT_NO_FATAL_FAILURE(CheckDialog());
  ASSERT_NO_FATAL_FAILURE(CheckStory());
  ASSERT_NO_FATAL_FAILURE(CheckTimeEntryField());
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 0);
  ExpectTerminalGivenBack();
  const CapturedScreen farewell = pane().Capture(true);
  EXPECT_EQ(farewell.Row(1), kFarewellFirst) << farewell.Dump();
  EXPECT_EQ(farewell.At(1, 1).bold,
            GetParam().look == Look::kEightColours || GetParam().look == Look::kMonochrome);
  // On the PC's black wherever there are colours.
  EXPECT_EQ(farewell.At(1, 1).background_set, GetParam().look != Look::kMonochrome);
  EXPECT_EQ(farewell.At(1, 1).attr.Background(), platform::PcColour::kBlack);
}

constexpr Look k16 = Look::kSixteenColours;
constexpr Look k256 = Look::k256Colours;
constexpr Look k8 = Look::kEightColours;
constexpr Look kMono = Look::kMonochrome;
constexpr Locale kUtf8 = Locale::kUtf8;
constexpr Locale kNone = Locale::kNone;
constexpr Locale kC = Locale::kC;
constexpr const Glyphs* kUtf8Drawn = &kUtf8Glyphs;
constexpr const Glyphs* kLineSet = &kLineDrawingGlyphs;

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalMatrixTest,
    ::testing::Values(TerminalCase{"Xterm256Utf8", "xterm-256color", kUtf8, k256, kUtf8Drawn},
                      TerminalCase{"Xterm256NoLocale", "xterm-256color", kNone, k256, kLineSet},
                      TerminalCase{"Xterm256LangC", "xterm-256color", kC, k256, kLineSet},
                      TerminalCase{"Tmux256Utf8", "tmux-256color", kUtf8, k256, kUtf8Drawn},
                      TerminalCase{"Tmux256NoLocale", "tmux-256color", kNone, k256, kLineSet},
                      TerminalCase{"Tmux256LangC", "tmux-256color", kC, k256, kLineSet},
                      TerminalCase{"Screen256Utf8", "screen-256color", kUtf8, k256, kUtf8Drawn},
                      TerminalCase{"Screen256NoLocale", "screen-256color", kNone, k256, kLineSet},
                      TerminalCase{"Screen256LangC", "screen-256color", kC, k256, kLineSet},
                      TerminalCase{"Rxvt256Utf8", "rxvt-unicode-256color", kUtf8, k256, kUtf8Drawn},
                      // Terminfo gives screen 8 colours; it shows the bright ones all the same.
                      TerminalCase{"ScreenUtf8", "screen", kUtf8, k16, kUtf8Drawn},
                      TerminalCase{"ScreenNoLocale", "screen", kNone, k16, kLineSet},
                      TerminalCase{"LinuxUtf8", "linux", kUtf8, k8, kUtf8Drawn},
                      TerminalCase{"LinuxNoLocale", "linux", kNone, k8, kLineSet},
                      TerminalCase{"LinuxLangC", "linux", kC, k8, kLineSet},
                      TerminalCase{"Vt220Utf8", "vt220", kUtf8, kMono, kUtf8Drawn},
                      TerminalCase{"Vt220NoLocale", "vt220", kNone, kMono, kLineSet},
                      TerminalCase{"Vt220LangC", "vt220", kC, kMono, kLineSet},
                      // A terminal terminfo does not know has no line-drawing set to trust.
                      TerminalCase{"UnknownTermNoLocale", "no-such-terminal", kNone, k16,
                                   &kAsciiGlyphs}),
    [](const ::testing::TestParamInfo<TerminalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostravander::e2e
