/*
 * Plays scripted keys and mouse events through the main menu and compares the screen at chosen
 * moments. It covers the highlight and its hint, the clock in the title bar, the screens opened
 * from the menu, moving the menu about, and leaving it. MainMenu returns only after Quit has been
 * confirmed, or throws on a break. Most tests therefore end by queueing Quit() and then calling
 * Run(), in that order.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/glyphs.h"
#include "shell/program_flags.h"
#include "shell/screen_frame.h"
#include "support/cp437_text.h"
#include "support/harness.h"
#include "support/program_screens.h"
#include "toolkit/toolkit_failure.h"

namespace ostravander::shell {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using platform::InputEvent;
using testing::Golden;
using testing::RunIs;
using testing::SameScreen;
namespace keys = ostravander::platform::keys;

using Item = testing::MenuItemLook;
constexpr Item kAbout = testing::kAboutItem;
constexpr Item kStory = testing::kStoryItem;
constexpr Item kCatalog = testing::kCatalogItem;
constexpr Item kOstravander = testing::kOstravanderItem;
constexpr Item kQuit = testing::kQuitItem;
// Reaches from border to border, with the joints that tie it into them, so it is drawn at the
// menu's left edge and not at the text column.
const std::string kSeparator = testing::Cp437Text("├───────────────┤");

// Sets the time before the menu starts, so the title bar has a known text, and hands the same
// flags to the frame and to the menu.
class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() {
    h.host.SetTime({10, 15, 0, 0});
    DrawScreenFrame(h.toolkit, flags);
  }

  // The whole screen while the menu waits with this item highlighted.
  Golden MenuWith(const Item& current) const {
    Golden g = testing::ExpectedMenu(current);
    // The clock has 12 columns, from 67 to 78. With a two-digit hour the closing full stop no
    // longer fits, while "9:59:59 a.m." fits whole.
    g.Text(67, 1, "10:15:00 a.m");
    return g;
  }

  void ExpectMenuWith(const Item& current) {
    // The item is captured by copy, since the check runs inside MainMenu, long after this call's
    // reference may have ended.
    h.host.Then([this, current] { EXPECT_TRUE(SameScreen(MenuWith(current), h.Shown())) << current.text; });
  }

  // Leaves through Quit and Exit.
  void Quit() { h.host.Keys({keys::kEnd, keys::kEnter, keys::kEnter}); }

  void Run() {
    // Blocks until the menu is left, so everything the test wants to happen in it must already be
    // queued.
    MainMenu(h.toolkit, h.host.Roles(), flags);
    EXPECT_TRUE(h.host.ScriptDone());
  }

  testing::Harness h;
  ProgramFlags flags;
};

TEST_F(MainMenuTest, OpensWithAboutHighlightedItsHintAndTheClock) {
  ExpectMenuWith(kAbout);
  // End highlights the Quit line, the first Enter opens the exit box and the second presses Exit,
  // which has the focus when the box opens.
  Quit();
  Run();
}

TEST_F(MainMenuTest, ArrowsHomeAndEndSkipSeparatorsAndWrap) {
  struct Step {
    keys::KeyCode key;
    Item lands_on;
  };
  // Each step starts where the last one ended. Separators lie in rows 9 and 11, so Down from
  // Catalog goes to Ostravander in row 10, and Down again to Quit in row 12. Down from Quit and Up
  // from About show the wrap in both directions.
  const Step steps[] = {
      {keys::kDown, kStory},       {keys::kDown, kCatalog}, {keys::kDown, kOstravander},
      {keys::kDown, kQuit},        {keys::kDown, kAbout},   {keys::kUp, kQuit},
      {keys::kUp, kOstravander},   {keys::kUp, kCatalog},   {keys::kEnd, kQuit},
      {keys::kHome, kAbout},
  };
  for (const Step& step : steps) {
    h.host.Key(step.key);
    ExpectMenuWith(step.lands_on);
  }
  Quit();
  Run();
}

TEST_F(MainMenuTest, LongerHintLeavesNoTraceWhenAShorterOneReplacesIt) {
  h.host.Keys({keys::kEnd, keys::kHome});
  h.host.Then([this] {
    // The hint area runs from column 13 to column 80, which is 68 columns. The About hint takes
    // 19, so the other 49 must be blank after Quit's hint has been there.
    EXPECT_TRUE(RunIs(h.Shown(), 13, 25, std::string(kAbout.hint) + std::string(68 - 19, ' '),
                      Attribute(kBlack, kLightGrey)));
  });
  Quit();
  Run();
}

TEST_F(MainMenuTest, KeysThatMeanNothingChangeNothingAndF1OnlySounds) {
  // The letters include the first letters of About and Quit, so the test also shows that letters
  // choose no item. The one tone in the list belongs to F1.
  h.host.Keys({keys::kEsc, 'a', 'Q', keys::kTab, keys::kF10, keys::kF1});
  ExpectMenuWith(kAbout);
  h.host.Then([this] {
    ASSERT_EQ(h.host.Tones().size(), 1u);
    EXPECT_EQ(h.host.Tones()[0].frequency_hz, 2000);
    EXPECT_EQ(h.host.Tones()[0].duration_ms, 100);
  });
  Quit();
  Run();
}

TEST_F(MainMenuTest, ChoosingAnItemErasesTheHintAndItComesBackAfterTheScreen) {
  // Shared by both boxes below. It looks at 42 columns from column 13 while the chosen screen is
  // still open.
  const auto expect_no_hint = [this] {
    EXPECT_TRUE(RunIs(h.Shown(), 13, 25, std::string(42, ' '), Attribute(kBlack, kLightGrey)));
  };
  h.host.Key(keys::kEnter).Then(expect_no_hint);  // the about box is up
  h.host.Key(keys::kEsc);
  ExpectMenuWith(kAbout);
  h.host.Keys({keys::kEnd, keys::kEnter}).Then(expect_no_hint);  // the exit box
  // Tab moves to Cancel and Enter presses it, which leads back to the menu with Quit still
  // highlighted.
  h.host.Keys({keys::kTab, keys::kEnter});
  ExpectMenuWith(kQuit);
  // As Quit is still highlighted, no End is needed: one Enter opens the box again and the next
  // confirms.
  h.host.Key(keys::kEnter).Key(keys::kEnter);
  Run();
  EXPECT_TRUE(flags.quit_requested);
}

TEST_F(MainMenuTest, ExitRemovesTheMenuAndStopsTheClock) {
  Quit();
  Run();
  Golden after = testing::ExpectedFrame();
  after.Text(67, 1, "10:15:00 a.m");
  h.toolkit.Present();
  EXPECT_TRUE(SameScreen(after, h.Shown()));
  // Time goes on with no menu there. A clock still attached would show 10:15:05 after the next
  // Present().
  h.host.Advance(std::chrono::seconds(5));
  h.toolkit.Present();
  EXPECT_TRUE(SameScreen(after, h.Shown())) << "the clock must stop with the menu";
}

// Left by a break, the menu takes its clock's tick with it: the screen is
// not drawn again once the program is on its way out.
TEST_F(MainMenuTest, ABreakOutOfTheMenuStopsTheClockToo) {
  h.host.Event(InputEvent::Break());
  // Called directly and not through Run(), because the menu is left by the exception and never
  // returns.
  EXPECT_THROW(MainMenu(h.toolkit, h.host.Roles(), flags), toolkit::BreakRequested);
  // Counts presents instead of comparing pictures, so even a redraw that changed nothing would be
  // noticed.
  const int presented = h.host.PresentCount();
  h.host.Advance(std::chrono::seconds(5));
  EXPECT_EQ(h.host.PresentCount(), presented);
}

// Each screen the menu calls lays one window over it and takes it away again,
// and the menu's own goes with the menu: the screen memory held is the
// menu's alone between screens, and nothing once it has gone.
TEST_F(MainMenuTest, EachScreenGivesBackItsWindowAndTheMenuItsOwnAtTheEnd) {
  // Returns a check for Then() to run later. The count must be captured by value, as the parameter
  // is gone by the time the check runs.
  const auto windows_shown = [this](int count) {
    return [this, count] { EXPECT_EQ(h.toolkit.ShownWindows(), count); };
  };
  h.host.Then(windows_shown(1));
  h.host.Key(keys::kEnter).Then(windows_shown(2)).Key(keys::kEsc).Then(windows_shown(1));  // about
  // The highlight stays on the item just used, so one Down is enough to reach the next screen.
  h.host.Keys({keys::kDown, keys::kEnter}).Then(windows_shown(2));  // the story
  h.host.Key(keys::kEsc).Then(windows_shown(1));
  h.host.Keys({keys::kDown, keys::kEnter}).Then(windows_shown(2));  // the catalog
  h.host.Key('x').Then(windows_shown(1));
  h.host.Keys({keys::kDown, keys::kEnter}).Then(windows_shown(2));  // the prompt
  h.host.Key(keys::kEsc).Then(windows_shown(1));
  h.host.Keys({keys::kEnd, keys::kEnter}).Then(windows_shown(2));  // the exit box
  h.host.Key(keys::kEsc).Then(windows_shown(1));
  Quit();
  Run();
  EXPECT_EQ(h.toolkit.ShownWindows(), 0);
}

TEST_F(MainMenuTest, ClockTicksWhileTheMenuWaits) {
  // Replaces the fixture's time with the last second before the hour gains a digit. One second
  // later the text is a character longer and loses its closing full stop to the 12 columns.
  h.host.SetTime({9, 59, 59, 0});
  h.host.Then([this] {
    EXPECT_TRUE(RunIs(h.Shown(), 67, 1, "9:59:59 a.m.", Attribute(kBlack, kLightGrey)));
  });
  h.host.Wait(std::chrono::milliseconds(1000));
  h.host.Then([this] {
    EXPECT_TRUE(RunIs(h.Shown(), 67, 1, "10:00:00 a.m", Attribute(kBlack, kLightGrey)));
  });
  Quit();
  Run();
}

TEST_F(MainMenuTest, MouseHighlightFollowsTheDragAndReleaseChooses) {
  // Pressing only moves the highlight; nothing opens until the button is released, which is why
  // the drag can still end on another item.
  h.host.Event(InputEvent::Press(35, kStory.row));
  h.host.Then([this] {
    EXPECT_TRUE(RunIs(h.Shown(), 34, kStory.row, "Story", Attribute(kBlack, kLightGrey)));
  });
  h.host.Event(InputEvent::Motion(35, 9));  // over a separator: stays on Story
  h.host.Event(InputEvent::Motion(36, kQuit.row));
  ExpectMenuWith(kQuit);
  h.host.Event(InputEvent::Release(36, kQuit.row));
  // Released on Quit: the exit confirmation is open; Enter confirms.
  h.host.Key(keys::kEnter);
  Run();
  EXPECT_TRUE(flags.quit_requested);
}

TEST_F(MainMenuTest, ClicksOutsideTheChoosableLinesDoNothing) {
  // In turn: outside the menu, the empty row above About, a separator, and the left border in
  // About's own row.
  h.host.Click(10, 10).Click(34, 5).Click(34, 9).Click(31, 6);
  ExpectMenuWith(kAbout);
  Quit();
  Run();
}

// Only the left button and the keys work the menu.
TEST_F(MainMenuTest, OtherButtonsAndTheWheelDoNothing) {
  h.host.Event(InputEvent::OtherButton(35, kStory.row))
      .Event(InputEvent::WheelDown(35, kAbout.row))
      .Event(InputEvent::WheelUp(35, kQuit.row));
  ExpectMenuWith(kAbout);
  Quit();
  Run();
}

// Pasted text is no key: its Down, End and Enter choose nothing.
TEST_F(MainMenuTest, APasteChangesNothing) {
  // Besides the Down and End sequences and the returns, the paste holds a q, so a letter is tried
  // as well.
  h.host.Paste("\x1b[B\x1b[F\r q\r");
  ExpectMenuWith(kAbout);
  // The paste is dropped without the tone that F1 gives.
  h.host.Then([this] { EXPECT_TRUE(h.host.Tones().empty()); });
  Quit();
  Run();
}

// Esc ends the move as Enter does, where the menu stands; the menu stays open.
TEST_F(MainMenuTest, EscEndsACtrlF5MoveAndLeavesTheMenuWhereItWasMoved) {
  // The two Lefts move the window and not the highlight. After Esc the arrows work the menu again,
  // so Down goes to Story.
  h.host.Keys({keys::kCtrlF5, keys::kLeft, keys::kLeft, keys::kEsc, keys::kDown});
  // The title and the items have gone from column 34 to 32, in the same rows. Column 47 held the
  // right border and must show the backdrop again.
  h.host.Then([this] {
    EXPECT_TRUE(RunIs(h.Shown(), 32, 4, " Main Menu ", Attribute(kWhite, kBlue)));
    EXPECT_TRUE(RunIs(h.Shown(), 32, kStory.row, "Story", Attribute(kBlack, kLightGrey)));
    EXPECT_TRUE(RunIs(h.Shown(), 13, 25, kStory.hint, Attribute(kBlack, kLightGrey)));
    EXPECT_EQ(h.Shown()[platform::CellIndex(47, 4)],
              (platform::Cell{platform::glyphs::kLightShade, Attribute(kWhite, kBlue)}));
  });
  Quit();
  Run();
}

TEST_F(MainMenuTest, CtrlF5MovesTheWholeMenuWithinTheScreen) {
  h.host.Key(keys::kCtrlF5);
  // The menu's left edge can go from column 31 to 64, where its right edge is at 80. That is 33
  // steps, so the last seven presses have no effect.
  for (int i = 0; i < 40; ++i) h.host.Key(keys::kRight);  // far past the right edge
  // Two Ups take the top from row 4 to row 2. The Enter ends the move without choosing anything,
  // and Down then highlights Story.
  h.host.Keys({keys::kUp, keys::kUp, keys::kEnter, keys::kDown});
  h.host.Then([this] {
    const toolkit::Rect moved{64, 2, 80, 11};
    Golden g = testing::ExpectedFrame();
    g.Shadow(moved)
        .Frame(moved, Attribute(kLightCyan, kBlue), Attribute(kLightGreen, kBlue))
        .Text(67, 2, " Main Menu ", Attribute(kWhite, kBlue));
    g.Text(64, 7, kSeparator, Attribute(kLightCyan, kBlue))
        .Text(64, 9, kSeparator, Attribute(kLightCyan, kBlue));
    const int row_shift = -2;
    for (const Item& item : testing::kMenuItems)
      g.Text(67, item.row + row_shift, item.text, Attribute(kLightGreen, kBlue));
    // Drawn after the loop, so the highlight replaces the plain colours the loop gave this item.
    g.Text(67, kStory.row + row_shift, kStory.text, Attribute(kBlack, kLightGrey));
    g.Text(13, 25, kStory.hint).Text(67, 1, "10:15:00 a.m");
    EXPECT_TRUE(SameScreen(g, h.Shown()));
  });
  Quit();
  Run();
}

TEST_F(MainMenuTest, DraggingTheTopBorderMovesTheMenu) {
  // The press is on the border in row 4, and the pointer's path from there, not its position, sets
  // the move: from (40, 4) to (30, 6).
  h.host.Event(InputEvent::Press(40, 4));
  h.host.Event(InputEvent::Motion(30, 6));
  h.host.Event(InputEvent::Release(30, 6));
  h.host.Then([this] {
    // Moved 10 left and 2 down: the title and first item follow.
    EXPECT_TRUE(RunIs(h.Shown(), 24, 6, " Main Menu ", Attribute(kWhite, kBlue)));
    EXPECT_TRUE(RunIs(h.Shown(), 24, 8, "About", Attribute(kBlack, kLightGrey)));
    // This cell was the menu's upper left corner, which now lies in row 6, so the backdrop must
    // show here.
    EXPECT_EQ(h.Shown()[platform::CellIndex(31, 4)],
              (platform::Cell{platform::glyphs::kLightShade, Attribute(kWhite, kBlue)}));
  });
  Quit();
  Run();
}

}  // namespace
}  // namespace ostravander::shell
