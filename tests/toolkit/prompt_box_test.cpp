#include "toolkit/prompt_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cp437_text.h"
#include "support/harness.h"

namespace ostravander::toolkit {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using platform::InputEvent;
namespace keys = ostravander::platform::keys;

TEST(PromptBoxTest, EndCodesForEachWayOut) {
  // The line of 30 is the widest part: w = 32, at (24, 10)-(55, 14).
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    std::uint16_t code;
  };
  // Enter gives the code of the focused button, at first button 1. Two Tabs reach button 3 and so
  // 23; one Shift+Tab goes back from the first button to the last, which gives 23 as well.
  const Case cases[] = {
      {"Enter on the first button", {InputEvent::Key(keys::kEnter)}, 21},
      {"Tab, Enter", {InputEvent::Key(keys::kTab), InputEvent::Key(keys::kEnter)}, 22},
      {"Tab, Tab wraps", {InputEvent::Key(keys::kTab), InputEvent::Key(keys::kTab), InputEvent::Key(keys::kEnter)}, 23},
      {"Shift+Tab wraps back", {InputEvent::Key(keys::kShiftTab), InputEvent::Key(keys::kEnter)}, 23},
      {"Esc", {InputEvent::Key(keys::kEsc)}, kEndCancel},
      {"F10", {InputEvent::Key(keys::kF10)}, kEndAccept},
      {"hotkey", {InputEvent::Key('y')}, 21},
      {"hotkey in capitals", {InputEvent::Key('Y')}, 21},
      {"click on the close icon", {InputEvent::Press(26, 10)}, kEndCancel},
  };
  for (const Case& c : cases) {
    testing::Harness h;
    PromptBox box(h.toolkit, FrameStyle::kSingle, " Ask ");
    box.AppendLine(std::string(30, '.'));
    box.DefineButton(1, " Yes ", 'y', 21);
    box.DefineButton(2, " No ", 0, 22);
    box.DefineButton(3, " Maybe ", 0, 23);
    for (const InputEvent& event : c.events) h.host.Event(event);
    EXPECT_EQ(box.ShowModal(), c.code) << c.name;
    EXPECT_EQ(box.window().Area(), (Rect{24, 10, 55, 14})) << c.name;
  }
}

// Given another first focus, Enter and Tab start from that button, and a
// box shown again opens on it again.
TEST(PromptBoxTest, TheFocusCanStartOnAnotherButton) {
  testing::Harness h;
  PromptBox box(h.toolkit, FrameStyle::kSingle, " Ask ");
  box.DefineButton(1, " Yes ", 0, 21);
  box.DefineButton(2, " No ", 0, 22);
  box.DefineButton(3, " Maybe ", 0, 23);
  box.FocusFirst(2);
  h.host.Key(keys::kEnter);
  EXPECT_EQ(box.ShowModal(), 22);
  h.host.Keys({keys::kTab, keys::kEnter});
  EXPECT_EQ(box.ShowModal(), 23);
  h.host.Keys({keys::kShiftTab, keys::kEnter});
  EXPECT_EQ(box.ShowModal(), 21);
}

std::string Corners(const Rect& a) {
  return "(" + std::to_string(a.x1) + ", " + std::to_string(a.y1) + ")-(" + std::to_string(a.x2) +
         ", " + std::to_string(a.y2) + ")";
}

// The box is as wide as the widest of the title and ten, its longest line
// and its buttons' room (their captions without "~", a column each and one
// more), with two for the frame; centred on the screen.
TEST(PromptBoxTest, TheWidestOfTitleLinesAndButtonsDecidesTheWidth) {
  struct Button {
    const char* caption;
    EndCode code;
  };
  struct Case {
    const char* decided_by;
    std::size_t line_length;
    std::vector<Button> buttons;
    Rect area;
  };
  const std::vector<Button> two = {{" Accept ", 21}, {" Refuse ", 22}};  // room 19
  const Case cases[] = {
      {"two buttons", 1, two, {29, 10, 49, 14}},
      {"three buttons", 1, {{" Yes ", 21}, {" No ", 22}, {" Maybe ", 23}}, {29, 10, 50, 14}},
      {"a line as wide as the buttons' room", 19, two, {29, 10, 49, 14}},
      {"a line one wider than the buttons' room", 20, two, {29, 10, 50, 14}},
      {"the title, over buttons marked with hotkeys", 1,
       {{" ~Y~es ", 21}, {" ~N~o ", 22}}, {31, 10, 47, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decided_by);
    testing::Harness h;
    PromptBox box(h.toolkit, FrameStyle::kSingle, " Ask ");
    box.AppendLine(std::string(c.line_length, '.'));
    for (std::size_t i = 0; i < c.buttons.size(); ++i) {
      box.DefineButton(static_cast<int>(i) + 1, c.buttons[i].caption, 0, c.buttons[i].code);
    }
    h.host.Then([&] { EXPECT_EQ(Corners(box.window().Area()), Corners(c.area)); });
    h.host.Key(keys::kEsc);
    EXPECT_EQ(box.ShowModal(), kEndCancel);
  }
}

// A box over a field that showed the cursor hides it while it waits, and
// gives it back where it was.
TEST(PromptBoxTest, TheCursorIsHiddenWhileTheBoxWaitsAndComesBackAfter) {
  testing::Harness h;
  h.toolkit.screen().SetCursorPosition(5, 3);
  h.toolkit.screen().ShowCursor();
  PromptBox box(h.toolkit, FrameStyle::kSingle, " Ask ");
  box.AppendLine("Sure?");
  h.host.Then([&] { EXPECT_FALSE(h.host.Cursor().visible); });
  h.host.Key(keys::kEsc);
  EXPECT_EQ(box.ShowModal(), kEndCancel);
  h.toolkit.Present();
  EXPECT_EQ(h.host.Cursor(), (platform::TextCursor{5, 3, true}));
}

TEST(PromptBoxTest, ClicksHitTheButtonsEvenAfterTheBoxIsMoved) {
  testing::Harness h;
  PromptBox box(h.toolkit, FrameStyle::kSingle, " Ask ");
  box.AppendLine(std::string(30, '.'));
  h.host.Then([&] {
    // Preset buttons "  OK  " and " Cancel " side by side, centred.
    EXPECT_TRUE(testing::RunIs(h.Shown(), 31, 12, testing::Cp437Text("  OK  ▄ "), std::nullopt));
    EXPECT_TRUE(testing::RunIs(h.Shown(), 39, 12, testing::Cp437Text(" Cancel ▄"), std::nullopt));
  });
  // This Enter ends the move and must not press OK. The box drops from row 10 to 12 and its
  // buttons from row 12 to 14, so a press at column 40 falls in Cancel, which starts at 39.
  h.host.Keys({keys::kCtrlF5, keys::kDown, keys::kDown, keys::kEnter});
  h.host.Event(InputEvent::Press(40, 14));  // Cancel, two rows lower than it was
  EXPECT_EQ(box.ShowModal(), kEndSecondButton);
}

TEST(PromptBoxTest, TabMovesTheFocusOnTheButtonsWhereTheMovedBoxShowsThem) {
  testing::Harness h;
  PromptBox box(h.toolkit, FrameStyle::kSingle, " Ask ");
  box.AppendLine(std::string(30, '.'));
  h.host.Keys({keys::kCtrlF5, keys::kDown, keys::kDown, keys::kEnter, keys::kTab});
  h.host.Then([&] {
    // The leading blanks are enough to tell which button has the focus, because the colours
    // differ: one Tab has taken it from OK to Cancel.
    const Attr unfocused = h.toolkit.Colours().button.text;
    const Attr focused = h.toolkit.Colours().button.focus_text;
    EXPECT_TRUE(testing::RunIs(h.Shown(), 31, 14, "  ", unfocused));  // OK
    EXPECT_TRUE(testing::RunIs(h.Shown(), 39, 14, " ", focused));     // Cancel
    // Their row before the move is now the top border, and stays so.
    EXPECT_TRUE(testing::RunIs(h.Shown(), 31, 12, testing::Cp437Text("──────"), std::nullopt));
  });
  h.host.Key(keys::kEnter);
  EXPECT_EQ(box.ShowModal(), kEndSecondButton);
}

}  // namespace
}  // namespace ostravander::toolkit
