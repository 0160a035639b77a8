#include <gtest/gtest.h>

#include <string>

#include "program_test.h"

namespace ostravander::e2e {
namespace {

// xterm's SGR mouse reports for the left button, at a terminal cell from 1.
std::string Report(int button, int col, int row, char final) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         final;
}
std::string Press(int col, int row) { return Report(0, col, row, 'M'); }
std::string DragTo(int col, int row) { return Report(32, col, row, 'M'); }
std::string Release(int col, int row) { return Report(0, col, row, 'm'); }

class MouseTest : public ProgramTest {};

// tmux hands a pane mouse reports only in the modes the program asked for,
// so the program has to ask for presses, drags and releases in the SGR form.
TEST_F(MouseTest, ProgramAsksForButtonAndDragReports) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  EXPECT_EQ(pane().Format("#{mouse_sgr_flag}"), "1");
  EXPECT_NE(pane().Format("#{mouse_button_flag}#{mouse_any_flag}").find('1'), std::string::npos);
}

TEST_F(MouseTest, DragThroughTheMenuAndClickCancel) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  const int col = kMenuItemColumn + 1;
  pane().Bytes(Press(col, kAboutRow) + DragTo(col, kCatalogRow));
  const ScreenWait followed =
      pane().WaitFor([](const CapturedScreen& s) { return MenuWithHint(s, kCatalogHint); });
  ASSERT_TRUE(followed) << "the highlight did not follow the pointer:\n" << followed.screen.Dump();

  pane().Bytes(DragTo(col, kQuitRow) + Release(col, kQuitRow));
  const ScreenWait box = pane().WaitFor(ExitBoxShown);
  ASSERT_TRUE(box) << "releasing on Quit did not choose it:\n" << box.screen.Dump();

  int cancel_row = 0;
  int cancel_col = 0;
  for (int row = 1; row <= 25 && cancel_col == 0; ++row) {
    cancel_col = box.screen.Find(" Cancel ", row);
    cancel_row = row;
  }
  ASSERT_NE(cancel_col, 0);
  pane().Bytes(Press(cancel_col + 3, cancel_row) + Release(cancel_col + 3, cancel_row));
  const ScreenWait back = pane().WaitFor(
      [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint) && !ExitBoxShown(s); });
  EXPECT_TRUE(back) << "a click on Cancel did not return to the menu:\n" << back.screen.Dump();
  EXPECT_EQ(pane().WaitForExit(100ms), std::nullopt) << "the click on Cancel ended the program";
}

}  // namespace
}  // namespace ostravander::e2e
