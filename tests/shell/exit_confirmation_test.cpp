/*
 * Checks the exit box: its look with either button focused, which events make it set
 * quit_requested, and that it starts anew each time. The fixture draws the program's frame with
 * the same flags that the box later writes to. Each test queues its events first and then calls
 * ExitConfirmation, which returns once the box is closed, so the flag can be read straight
 * afterwards.
 */
#include "shell/exit_confirmation.h"

#include <gtest/gtest.h>

#include "shell/program_flags.h"
#include "shell/screen_frame.h"
#include "support/harness.h"
#include "support/program_screens.h"

namespace ostravander::shell {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using platform::InputEvent;
using testing::Golden;
using testing::SameScreen;
namespace keys = ostravander::platform::keys;

// Left, top, right and bottom, with the borders included: the 40 characters of body text fill
// columns 20 to 59 between borders at 19 and 60.
constexpr toolkit::Rect kBox{19, 9, 60, 15};

class ExitConfirmationTest : public ::testing::Test {
 protected:
  ExitConfirmationTest() { DrawScreenFrame(h.toolkit, flags); }

  // Builds the whole expected screen, frame included, so a stray cell outside the box fails the
  // comparison too. Exactly one of the two buttons has the focused colours.
  Golden BoxWithFocusOn(bool exit_focused) const {
    Golden g = testing::ExpectedFrame();
    g.Shadow(kBox)
        .Frame(kBox, Attribute(kLightBlue, kBlue), Attribute(kWhite, kBlue))
        .Text(31, 9, " Exit Ostravander ", Attribute(kLightGreen, kBlue));
    g.Text(20, 11, "     Are you sure you want to exit?     ");
    const platform::Attr focused = Attribute(kWhite, kGreen);
    const platform::Attr unfocused = Attribute(kBlack, kGreen);
    g.Button(30, 13, "  Exit  ", exit_focused ? focused : unfocused, Attribute(kBlack, kBlue));
    g.Button(40, 13, " Cancel ", exit_focused ? unfocused : focused, Attribute(kBlack, kBlue));
    return g;
  }

  testing::Harness h;
  ProgramFlags flags;
};

TEST_F(ExitConfirmationTest, OpensWithExitFocusedAndTabMovesTheFocus) {
  h.host.Then([this] { EXPECT_TRUE(SameScreen(BoxWithFocusOn(true), h.Shown())); });
  // With only two buttons, Tab and Shift-Tab each move the focus to the other one; the two checks
  // show it going to Cancel and back.
  h.host.Key(keys::kTab);
  h.host.Then([this] { EXPECT_TRUE(SameScreen(BoxWithFocusOn(false), h.Shown())); });
  h.host.Key(keys::kShiftTab);
  h.host.Then([this] { EXPECT_TRUE(SameScreen(BoxWithFocusOn(true), h.Shown())); });
  h.host.Key(keys::kEsc);
  ExitConfirmation(h.toolkit, flags);
  EXPECT_TRUE(h.host.ScriptDone());
  h.toolkit.Present();
  EXPECT_TRUE(SameScreen(testing::ExpectedFrame(), h.Shown())) << "the box must restore the frame";
}

TEST_F(ExitConfirmationTest, OnlyTheExitButtonSetsQuitRequested) {
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    bool quits;
  };
  // The buttons are eight columns wide, Exit from 30 to 37 and Cancel from 40 to 47, so the click
  // at 47 tests Cancel's last column. Events that must be ignored are followed by Esc, because the
  // box would otherwise stay open with no script left.
  const Case cases[] = {
      {"Enter at once", {InputEvent::Key(keys::kEnter)}, true},
      {"Tab then Enter", {InputEvent::Key(keys::kTab), InputEvent::Key(keys::kEnter)}, false},
      {"Esc", {InputEvent::Key(keys::kEsc)}, false},
      {"F10", {InputEvent::Key(keys::kF10)}, false},
      {"click on Exit", {InputEvent::Press(33, 13)}, true},
      {"click on Cancel", {InputEvent::Press(47, 13)}, false},
      {"the right button on Exit, then Esc",
       {InputEvent::OtherButton(33, 13), InputEvent::Key(keys::kEsc)}, false},
      {"the wheel on Exit, then Esc",
       {InputEvent::WheelDown(33, 13), InputEvent::Key(keys::kEsc)}, false},
      {"click on the body, then Esc",
       {InputEvent::Press(25, 11), InputEvent::Release(25, 11), InputEvent::Key(keys::kEsc)},
       false},
  };
  for (const Case& c : cases) {
    testing::Harness fresh;
    // Hides the fixture's member, so a quit requested in one case cannot carry over into the next.
    ProgramFlags flags;
    DrawScreenFrame(fresh.toolkit, flags);
    for (const InputEvent& event : c.events) fresh.host.Event(event);
    ExitConfirmation(fresh.toolkit, flags);
    EXPECT_EQ(flags.quit_requested, c.quits) << c.name;
    // For the ignored events this is the real proof: had one of them closed the box, the Esc would
    // still be waiting.
    EXPECT_TRUE(fresh.host.ScriptDone()) << c.name;
  }
}

TEST_F(ExitConfirmationTest, OpensAfreshWithTheFocusOnExitAfterCancel) {
  h.host.Keys({keys::kTab, keys::kEnter});
  ExitConfirmation(h.toolkit, flags);
  // Queued only after the first call has returned, so it looks at the second box. Had the focus
  // stayed on Cancel, the Enter below would cancel again and the flag would stay unset.
  h.host.Then([this] { EXPECT_TRUE(SameScreen(BoxWithFocusOn(true), h.Shown())); });
  h.host.Key(keys::kEnter);
  ExitConfirmation(h.toolkit, flags);
  EXPECT_TRUE(flags.quit_requested);
}

}  // namespace
}  // namespace ostravander::shell
