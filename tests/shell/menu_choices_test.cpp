// The screens the main menu opens, reached through it: what the program does
// around them, with the title-bar clock running and keys typed ahead.
#include <gtest/gtest.h>

#include <string>

#include "screens/story_viewer.h"
#include "shell/main_menu.h"
#include "shell/program_flags.h"
#include "shell/screen_frame.h"
#include "support/cp437_text.h"
#include "support/harness.h"
#include "support/program_screens.h"
#include "support/screen_looks.h"
#include "timectl/title_bar_clock.h"
#include "toolkit/text.h"

namespace ostravander::shell {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using platform::InputEvent;
using platform::TimeOfDay;
using testing::Golden;
using testing::RunIs;
using testing::SameScreen;
namespace keys = ostravander::platform::keys;

// Pads to the 50 columns between the prompt's borders at 14 and 65. The 12 characters of "8:30:15
// a.m." leave 38, so 19 blanks stand on each side.
std::string Centred(const char* text) { return toolkit::CentreText(text, 50, ' '); }

// Runs the menu afresh for each way to close the box, so a failure in one cannot affect the next.
TEST(AboutBoxDismissalTest, EnterEscOTheButtonAndTheCloseIconAllReturnToTheMenu) {
  const InputEvent dismissals[] = {
      InputEvent::Key(keys::kEnter), InputEvent::Key(keys::kEsc), InputEvent::Key('o'),
      InputEvent::Press(39, 16),     InputEvent::Press(22, 5),
  };
  for (const InputEvent& dismissal : dismissals) {
    testing::Harness h;
    ProgramFlags flags;
    h.host.SetTime({10, 15, 0, 0});
    DrawScreenFrame(h.toolkit, flags);
    // Enter opens the about box, since About is highlighted at the start, and the dismissal
    // follows. What comes after the pause is meant for the menu.
    h.host.Key(keys::kEnter).Event(dismissal).Pause();
    // Compares the whole screen, so the hint must be back, the highlight still on About and no
    // cell of the box left over.
    h.host.Then([&h] {
      EXPECT_TRUE(SameScreen(testing::ExpectedMenu(testing::kAboutItem).Text(67, 1, "10:15:00 a.m"),
                             h.Shown()));
    });
    h.host.Keys({keys::kEnd, keys::kEnter, keys::kEnter});
    MainMenu(h.toolkit, h.host.Roles(), flags);
    EXPECT_TRUE(h.host.ScriptDone()) << dismissal.key << " at " << dismissal.col;
  }
}

TEST(CatalogWindowTest, KeysTypedAheadAndAfterTheClosingKeyDoNotReachTheMenu) {
  testing::Harness h;
  ProgramFlags flags;
  h.host.SetTime({10, 15, 0, 0});
  DrawScreenFrame(h.toolkit, flags);
  // Two seconds later than the time set above, because the script waits that long while the
  // catalog is open.
  Golden menu = testing::ExpectedMenu(testing::kCatalogItem).Text(67, 1, "10:15:02 a.m");
  // The menu blanks its hint line while a chosen screen is up, so the catalog is expected over
  // this copy and the return to the menu over the other. Both are used by reference in queued
  // checks and must live until MainMenu returns.
  Golden no_hint = menu;
  no_hint.Text(13, 25, std::string(68, ' '), Attribute(kBlack, kLightGrey));
  // Two Downs reach Catalog and the first Enter opens it. The second Enter is typed ahead and must
  // not close the window.
  h.host.Keys({keys::kDown, keys::kDown, keys::kEnter, keys::kEnter});  // Enter pressed twice
  h.host.Wait(std::chrono::seconds(2));  // the title-bar clock runs on above the catalog
  h.host.Then([&] { EXPECT_TRUE(SameScreen(testing::ExpectedCatalogOver(no_hint), h.Shown())); });
  // The x closes the catalog. If the keys after it got through, the highlight would move on and
  // Enter would open another item, so the menu check would fail.
  h.host.Keys({'x', keys::kDown, keys::kDown, keys::kEnter}).Pause();
  h.host.Then([&] { EXPECT_TRUE(SameScreen(menu, h.Shown())); });
  h.host.Keys({keys::kEnd, keys::kEnter, keys::kEnter});
  MainMenu(h.toolkit, h.host.Roles(), flags);
  EXPECT_TRUE(h.host.ScriptDone());
  // The second Enter and the three keys behind the x make four; the x itself is used by the
  // window.
  EXPECT_EQ(h.host.DrainedEvents(), 4);
}

// Follows one request from the menu to a changed clock and back, with a check at each screen on
// the way.
TEST(TypicalRequestTest, MenuPromptFormConfirmationAndBackToTheMenu) {
  testing::Harness h;
  ProgramFlags flags;
  h.host.SetTime({8, 30, 15, 0});
  DrawScreenFrame(h.toolkit, flags);
  h.host.Keys({keys::kDown, keys::kDown, keys::kDown, keys::kEnter});
  h.host.Then([&h] {
    const toolkit::Rect prompt{14, 7, 65, 17};
    Golden g = testing::ExpectedMenu(testing::kOstravanderItem);
    // The Ostravander hint is 35 characters long, so as many blanks remove it while the prompt is
    // open.
    g.Text(13, 25, std::string(35, ' ')).Text(67, 1, "8:30:15 a.m.");
    g.Shadow(prompt)
        .Frame(prompt, Attribute(kLightBlue, kBlue), Attribute(kWhite, kBlue))
        .Text(32, 7, " Master of Time ", Attribute(kLightGreen, kBlue));
    g.Text(15, 8, Centred("The Current Time, Oh Father, Is"));
    g.Text(15, 10, Centred("8:30:15 a.m."));
    g.Text(15, 12, Centred("Master, what is your decree?"));
    g.Button(30, 15, " Accept ", Attribute(kWhite, kGreen), Attribute(kBlack, kBlue));
    g.Button(40, 15, " Refuse  ", Attribute(kBlack, kGreen), Attribute(kBlack, kBlue));
    EXPECT_TRUE(SameScreen(g, h.Shown()));
  });
  // Lets the two times drift apart: the title bar moves on to 8:30:17, while the prompt keeps the
  // time at which it was opened.
  h.host.Wait(std::chrono::milliseconds(2000));
  h.host.Then([&h] {
    // The live clock runs on; the prompt's time does not.
    EXPECT_TRUE(RunIs(h.Shown(), 67, 1, "8:30:17 a.m.", Attribute(kBlack, kLightGrey)));
    EXPECT_TRUE(RunIs(h.Shown(), 15, 10, Centred("8:30:15 a.m."), Attribute(kWhite, kBlue)));
  });
  // Accept has the focus at first, so Tab goes to Refuse, and pressing that opens the form for a
  // new time.
  h.host.Keys({keys::kTab, keys::kEnter});
  h.host.Then([&h] {
    EXPECT_TRUE(RunIs(h.Shown(), 30, 7, " Time Control Window ", Attribute(kLightGreen, kBlue)));
  });
  // The typed hour and the choice made with Tab, Down and Space come out as 11 p.m., and F10
  // submits the form.
  h.host.Type("11").Keys({keys::kTab, keys::kDown, keys::kSpace, keys::kF10});
  h.host.Then([&h] {
    EXPECT_TRUE(RunIs(h.Shown(), 33, 8, " Confirmation ", Attribute(kLightGreen, kMagenta)));
    // The title bar has the new time while the confirmation is still open, so the clock is set
    // before the Enter that closes it.
    EXPECT_TRUE(RunIs(h.Shown(), 67, 1, "11:00:00 p.m", Attribute(kBlack, kLightGrey)));
  });
  h.host.Key(keys::kEnter);
  h.host.Then([&h] {
    EXPECT_TRUE(RunIs(h.Shown(), 34, 10, "Ostravander", Attribute(kBlack, kLightGrey)));
    EXPECT_TRUE(RunIs(h.Shown(), 13, 25, "Play with Time as if it were a toy.",
                      Attribute(kBlack, kLightGrey)));
    // These six cells begin at the prompt's upper left corner, left of the menu, so they show the
    // backdrop only if the prompt was removed.
    EXPECT_TRUE(RunIs(h.Shown(), 14, 7, testing::Cp437Text("░░░░░░"), Attribute(kWhite, kBlue)))
        << "the prompt is gone";
  });
  h.host.Keys({keys::kEnd, keys::kEnter, keys::kEnter});
  MainMenu(h.toolkit, h.host.Roles(), flags);
  EXPECT_TRUE(h.host.ScriptDone());
  // Exactly one setting is expected, in 24-hour form: 11 p.m. is 11 + 12 = 23, and no minutes or
  // seconds remain from the earlier 8:30:15.
  EXPECT_EQ(h.host.ClockSettings(), (std::vector<TimeOfDay>{{23, 0, 0, 0}}));
}

TEST(TypicalRequestTest, AcceptEscAndF10InThePromptLeaveTheTimeAlone) {
  for (keys::KeyCode key : {keys::kEnter, keys::kEsc, keys::kF10}) {
    testing::Harness h;
    ProgramFlags flags;
    DrawScreenFrame(h.toolkit, flags);
    // The first Enter opens the prompt and the last key answers it. Enter counts as Accept there,
    // because that button has the focus.
    h.host.Keys({keys::kDown, keys::kDown, keys::kDown, keys::kEnter, key});
    h.host.Then([&h] {
      EXPECT_TRUE(RunIs(h.Shown(), 34, 10, "Ostravander", Attribute(kBlack, kLightGrey)));
    });
    h.host.Keys({keys::kEnd, keys::kEnter, keys::kEnter});
    MainMenu(h.toolkit, h.host.Roles(), flags);
    EXPECT_TRUE(h.host.ScriptDone());
    // Looks at the settings made and not at the time shown, so setting the clock to its present
    // time would fail as well.
    EXPECT_TRUE(h.host.ClockSettings().empty());
  }
}

TEST(StoryViewerTypeAheadTest, IsNotDrainedSoAnEscTypedAheadClosesItAtOnce) {
  testing::Harness menu_run;
  ProgramFlags flags;
  menu_run.host.SetTime({10, 15, 0, 0});
  DrawScreenFrame(menu_run.toolkit, flags);
  // Down and Enter open the story with the Esc already waiting. The catalog throws such keys away,
  // but here the Esc has to reach the viewer, or the menu would not be back for the check below.
  menu_run.host.Keys({keys::kDown, keys::kEnter, keys::kEsc}).Pause();
  menu_run.host.Then([&menu_run] {
    EXPECT_TRUE(SameScreen(testing::ExpectedMenu(testing::kStoryItem).Text(67, 1, "10:15:00 a.m"),
                           menu_run.Shown()));
    // Asked before the exit keys are played, so it covers only the story's own run.
    EXPECT_EQ(menu_run.host.DrainedEvents(), 0);
  });
  menu_run.host.Keys({keys::kEnd, keys::kEnter, keys::kEnter});
  MainMenu(menu_run.toolkit, menu_run.host.Roles(), flags);
  EXPECT_TRUE(menu_run.host.ScriptDone());
}

TEST(StoryViewerClockTest, TheTitleBarClockRunsWhileTheStoryIsShown) {
  testing::Harness h;
  ProgramFlags flags;
  DrawScreenFrame(h.toolkit, flags);
  h.host.SetTime({9, 0, 0, 0});
  // There is no menu here to keep the clock going, so the test attaches it to the toolkit's idle
  // hook itself. The viewer's waiting must run that hook, or the time would not move.
  h.toolkit.SetIdleHook([&h] { timectl::TitleBarClock(h.toolkit, h.host); });
  h.host.Wait(std::chrono::seconds(7));
  h.host.Then(
      [&h] { EXPECT_TRUE(RunIs(h.Shown(), 67, 1, "9:00:07 a.m", Attribute(kBlack, kLightGrey))); });
  h.host.Key(keys::kEsc);
  screens::StoryViewer(h.toolkit);
}

}  // namespace
}  // namespace ostravander::shell
