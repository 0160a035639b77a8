/*
 * Sends hand-built mouse reports into the tmux pane where the program runs and judges the effect
 * by the captured screen. The tests open at the main menu, send presses, drags, releases or wheel
 * notches as raw bytes, and then wait for a screen that meets a condition. Those waits set the
 * pace: a later report is sent once the screen shows the effect of the earlier ones. A press
 * without its release leaves the button held between waits, which is how a drag is stretched over
 * several steps or over a change of terminal size.
 */
#include <gtest/gtest.h>

#include <string>

#include "program_test.h"

namespace ostravander::e2e {
namespace {

// xterm's SGR mouse reports for the left button, at a terminal cell from 1.
std::string Report(int button, int col, int row, char final) {
  // Report(0, 5, 3, 'M') gives ESC [<0;5;3M: button, column and row in decimal, then the letter
  // that tells a press from a release.
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         final;
}
std::string Press(int col, int row) { return Report(0, col, row, 'M'); }
// SGR marks motion by adding 32 to the button held, so a drag with the left button (0) is reported
// as 32.
std::string DragTo(int col, int row) { return Report(32, col, row, 'M'); }
// The button number stays 0 on release; only the small final letter sets it apart from a press.
std::string Release(int col, int row) { return Report(0, col, row, 'm'); }

class MouseTest : public ProgramTest {};

// tmux hands a pane mouse reports only in the modes the program asked for,
// so the program has to ask for presses, drags and releases in the SGR form.
TEST_F(MouseTest, ProgramAsksForButtonAndDragReports) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  EXPECT_EQ(pane().Format("#{mouse_sgr_flag}"), "1");
  // The two flags expand side by side, so "10", "01" and "11" pass and "00" fails.
  EXPECT_NE(pane().Format("#{mouse_button_flag}#{mouse_any_flag}").find('1'), std::string::npos);
}

TEST_F(MouseTest, DragThroughTheMenuAndClickCancel) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  const int col = kMenuItemColumn + 1;
  // No release is sent here, so the button is still down while the test waits for the highlight.
  pane().Bytes(Press(col, kAboutRow) + DragTo(col, kCatalogRow));
  const ScreenWait followed =
      pane().WaitFor([](const CapturedScreen& s) { return MenuWithHint(s, kCatalogHint); });
  ASSERT_TRUE(followed) << "the highlight did not follow the pointer:\n" << followed.screen.Dump();

  // This goes on with the drag begun above; a new press would hide a program that loses the held
  // button.
  pane().Bytes(DragTo(col, kQuitRow) + Release(col, kQuitRow));
  const ScreenWait box = pane().WaitFor(ExitBoxShown);
  ASSERT_TRUE(box) << "releasing on Quit did not choose it:\n" << box.screen.Dump();

  int cancel_row = 0;
  int cancel_col = 0;
  // The row is noted before the loop's condition is tested again, so a hit leaves row and column
  // matching. When nothing is found the column stays 0, and the assertion below stops the test.
  for (int row = 1; row <= 25 && cancel_col == 0; ++row) {
    cancel_col = box.screen.Find(" Cancel ", row);
    cancel_row = row;
  }
  ASSERT_NE(cancel_col, 0);
  // The column found is that of the blank before the word, so three further on is its "n": found
  // at 30, clicked at 33.
  pane().Bytes(Press(cancel_col + 3, cancel_row) + Release(cancel_col + 3, cancel_row));
  const ScreenWait back = pane().WaitFor(
      [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint) && !ExitBoxShown(s); });
  EXPECT_TRUE(back) << "a click on Cancel did not return to the menu:\n" << back.screen.Dump();
  // No exit code within 100 ms counts as the program still running.
  EXPECT_EQ(pane().WaitForExit(100ms), std::nullopt) << "the click on Cancel ended the program";
}

// The wheel's notches, as SGR reports and in the classic form.
std::string WheelDown(int col, int row) { return Report(65, col, row, 'M'); }
std::string WheelUp(int col, int row) { return Report(64, col, row, 'M'); }
// The classic form sends each value as one byte raised by 32, clear of the control characters:
// button 65 becomes 97, column 40 becomes 72 and row 10 becomes 42. A byte ends at 255, so columns
// and rows beyond 223 do not fit.
std::string ClassicWheelDown(int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + 65) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}

// The story's 25 lines in 14 rows: four notches of three lines reach its end.
TEST_F(MouseTest, TheWheelScrollsTheStoryAndNothingElse) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  // The notch goes in ahead of the keys. Had it moved the highlight, Down and Enter would open
  // something other than the story, and the wait below would fail.
  pane().Bytes(WheelDown(kMenuItemColumn, kAboutRow));
  pane().Keys({"Down", "Enter"});
  const auto story_end = [](const CapturedScreen& s) { return s.Contains("playground.  Enjoy."); };
  // The pitch's first line is the story's sixth: on row 11 at the top, on
  // row 8 three lines down.
  const auto pitch_on = [](int row) {
    // The row is captured by value because the condition outlives the call that makes it.
    return [row](const CapturedScreen& s) { return s.Find("Any peon-like fool", row) != 0; };
  };
  const auto story_top = pitch_on(11);
  const ScreenWait opened = pane().WaitFor(story_top, true);
  ASSERT_TRUE(opened) << "the wheel in the menu did something:\n" << opened.screen.Dump();
  pane().Bytes(WheelDown(40, 10));
  const ScreenWait notch = pane().WaitFor(pitch_on(8), true);
  ASSERT_TRUE(notch) << "a notch did not scroll three lines:\n" << notch.screen.Dump();
  EXPECT_FALSE(story_end(notch.screen)) << notch.screen.Dump();
  // Reaching the end takes 25 - 14 = 11 lines. The notch above and two of these give 9, so all
  // three must count: both report forms, and the one at cell 2,2 as well.
  pane().Bytes(WheelDown(40, 10) + ClassicWheelDown(40, 10) + ClassicWheelDown(2, 2));
  const ScreenWait end = pane().WaitFor(story_end, true);
  ASSERT_TRUE(end) << end.screen.Dump();
  std::string up;
  // Six notches ask for 18 lines where at most 11 were scrolled, so the surplus must stop at the
  // top.
  for (int notch_up = 0; notch_up < 6; ++notch_up) up += WheelUp(40, 10);
  pane().Bytes(up);
  const ScreenWait top = pane().WaitFor(
      [&](const CapturedScreen& s) { return SameButTheClock(s, opened.screen); }, true);
  ASSERT_TRUE(top) << "the wheel did not go back to the top:\n" << top.screen.Dump();
}

bool NoticeShown(const CapturedScreen& s) { return s.Contains("needs a terminal of at least"); }

// The terminal shrinks below the screen while the button is held, and the
// release comes under the notice, which throws it away.
void ReleaseUnderTheNotice(PaneRun& pane, int col, int row) {
  // The release must not be sent until the notice is up, or the menu could still take it as an
  // ordinary one.
  pane.Resize(60, 20);
  const ScreenWait notice = pane.WaitFor(NoticeShown);
  ASSERT_TRUE(notice) << notice.screen.Dump();
  pane.Bytes(Release(col, row));
  pane.Resize(80, 25);
}

TEST_F(MouseTest, APressHeldAcrossTheTooSmallNoticeChoosesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  const int col = kMenuItemColumn + 1;
  pane().Bytes(Press(col, kAboutRow) + DragTo(col, kCatalogRow));
  ASSERT_TRUE(pane().WaitFor([](const CapturedScreen& s) { return MenuWithHint(s, kCatalogHint); }));
  // A failed assertion inside the helper returns from the helper alone; this wrapper makes it end
  // the test too.
  ASSERT_NO_FATAL_FAILURE(ReleaseUnderTheNotice(pane(), col, kCatalogRow));
  const ScreenWait back = pane().WaitFor(
      [](const CapturedScreen& s) { return !NoticeShown(s) && MenuWithHint(s, kCatalogHint); });
  ASSERT_TRUE(back) << back.screen.Dump();
  // The highlight stood on the catalog's item, so one step down must bring up the next item's
  // hint.
  pane().Keys({"Down"});
  const ScreenWait moved = pane().WaitFor(
      [](const CapturedScreen& s) { return MenuWithHint(s, kOstravanderHint); }, true);
  ASSERT_TRUE(moved) << "Down did nothing after the notice:\n" << moved.screen.Dump();
  EXPECT_FALSE(moved.screen.Contains("Catalog of Fine")) << moved.screen.Dump();
}

TEST_F(MouseTest, ADragHeldAcrossTheTooSmallNoticeLeavesTheBoxWhereItWasDragged) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  pane().Keys({"End", "Enter"});
  const ScreenWait box = pane().WaitFor(ExitBoxShown, true);
  ASSERT_TRUE(box) << box.screen.Dump();
  const std::string title = " Exit Ostravander ";
  int title_row = 1;
  while (title_row < 25 && box.screen.Find(title, title_row) == 0) ++title_row;
  // The loop stops at row 25 without having searched it; this call does that, and gives 0 if the
  // title is nowhere.
  const int title_col = box.screen.Find(title, title_row);
  ASSERT_NE(title_col, 0) << box.screen.Dump();
  // From title_col - 2 to title_col + 3 is five columns, and the drag goes two rows down. A title
  // at column 31, row 8 must turn up at column 36, row 10, as the condition below requires.
  pane().Bytes(Press(title_col - 2, title_row) + DragTo(title_col + 3, title_row + 2));
  const auto dragged = [&](const CapturedScreen& s) {
    return !NoticeShown(s) && s.Find(title, title_row + 2) == title_col + 5;
  };
  ASSERT_TRUE(pane().WaitFor(dragged));
  // The release falls on the cell where the drag ended, so it asks for no further movement.
  ASSERT_NO_FATAL_FAILURE(ReleaseUnderTheNotice(pane(), title_col + 3, title_row + 2));
  const ScreenWait back = pane().WaitFor(dragged);
  ASSERT_TRUE(back) << "the box is not where it was dragged:\n" << back.screen.Dump();
  pane().Bytes(DragTo(title_col + 10, title_row + 4));  // moves nothing now
  pane().Keys({"Escape"});
  const ScreenWait closed = pane().WaitFor(
      [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint) && !ExitBoxShown(s); });
  ASSERT_TRUE(closed) << "Esc did not close the box after the notice:\n" << closed.screen.Dump();
}

}  // namespace
}  // namespace ostravander::e2e
