#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>

#include "process.h"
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
// so the program has to ask for presses, drags and releases; in the SGR form
// where the entry's kmous says the terminal sends it, as xterm's does and
// tmux's does not.
TEST_F(MouseTest, ProgramAsksForButtonAndDragReports) {
  for (const auto& [term, sgr] : {std::pair{"TERM=xterm-256color", "1"},
                                  std::pair{"TERM=tmux-256color", "0"}}) {
    SCOPED_TRACE(term);
    PaneOptions options;
    options.environment = {term};
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
    EXPECT_EQ(pane().Format("#{mouse_sgr_flag}"), sgr);
    EXPECT_NE(pane().Format("#{mouse_button_flag}#{mouse_any_flag}").find('1'), std::string::npos);
  }
}

TEST_F(MouseTest, DragThroughTheMenuAndClickCancel) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  const int col = kMenuItemColumn + 1;
  pane().Bytes(Press(col, kAboutRow) + DragTo(col, kCatalogRow));
  const ScreenWait followed =
      pane().WaitFor("the highlight following the pointer to Catalog",
                     [](const CapturedScreen& s) { return MenuWithHint(s, kCatalogHint); });
  ASSERT_TRUE(followed);

  pane().Bytes(DragTo(col, kQuitRow) + Release(col, kQuitRow));
  const ScreenWait box = pane().WaitFor("the exit box, for the release on Quit", ExitBoxShown);
  ASSERT_TRUE(box);

  int cancel_row = 0;
  int cancel_col = 0;
  for (int row = 1; row <= 25 && cancel_col == 0; ++row) {
    cancel_col = box.screen.Find(" Cancel ", row);
    cancel_row = row;
  }
  ASSERT_NE(cancel_col, 0);
  pane().Bytes(Press(cancel_col + 3, cancel_row) + Release(cancel_col + 3, cancel_row));
  EXPECT_TRUE(pane().WaitFor(
      "the menu back on Quit after the click on Cancel",
      [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint) && !ExitBoxShown(s); }));
  ASSERT_NO_FATAL_FAILURE(HearTheMenuBeep());
  EXPECT_EQ(pane().WaitForExit(0ms), std::nullopt) << "the click on Cancel ended the program";
}

// The wheel's notches, as SGR reports and in the classic form.
std::string WheelDown(int col, int row) { return Report(65, col, row, 'M'); }
std::string WheelUp(int col, int row) { return Report(64, col, row, 'M'); }
// A report in the normal encoding: a byte each for the buttons, the column
// and the row, each 32 more; a release names no button (3).
std::string ClassicReport(int buttons, int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + buttons) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}
std::string ClassicWheelDown(int col, int row) { return ClassicReport(65, col, row); }
std::string ClassicClick(int col, int row) {
  return ClassicReport(0, col, row) + ClassicReport(3, col, row);
}

// The story's 25 lines in 14 rows: four notches of three lines reach its end.
TEST_F(MouseTest, TheWheelScrollsTheStoryAndNothingElse) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  pane().Bytes(WheelDown(kMenuItemColumn, kAboutRow));
  pane().Keys({"Down", "Enter"});
  const auto story_end = [](const CapturedScreen& s) { return s.Contains("playground.  Enjoy."); };
  // The pitch's first line is the story's sixth: on row 11 at the top, on
  // row 8 three lines down.
  const auto pitch_on = [](int row) {
    return [row](const CapturedScreen& s) { return s.Find("Any peon-like fool", row) != 0; };
  };
  const auto story_top = pitch_on(11);
  const ScreenWait opened =
      pane().WaitFor("the story at its top, the wheel in the menu having done nothing", story_top, true);
  ASSERT_TRUE(opened);
  pane().Bytes(WheelDown(40, 10));
  const ScreenWait notch = pane().WaitFor("the story three lines down after a notch", pitch_on(8), true);
  ASSERT_TRUE(notch);
  EXPECT_FALSE(story_end(notch.screen)) << notch.shown.Dump();
  pane().Bytes(WheelDown(40, 10) + ClassicWheelDown(40, 10) + ClassicWheelDown(2, 2));
  const ScreenWait end = pane().WaitFor("the story's end after three more notches", story_end, true);
  ASSERT_TRUE(end);
  std::string up;
  for (int notch_up = 0; notch_up < 6; ++notch_up) up += WheelUp(40, 10);
  pane().Bytes(up);
  ASSERT_TRUE(pane().WaitForScreen("the story back at its top after six notches up", opened.screen,
                                   InTheClockField));
}

bool TimeFormShown(const CapturedScreen& s) {
  return s.Contains(" Time Control Window ") && s.Contains("New Time:");
}
constexpr int kTimeFieldColumn = 32;
constexpr int kTimeFieldRow = 9;
constexpr int kPmColumn = 46;
constexpr int kPmRow = 10;
bool TimeFieldBlank(const CapturedScreen& s) {
  return s.Text(kTimeFieldColumn, kTimeFieldRow, 8) == "\u00b7\u00b7:\u00b7\u00b7:\u00b7\u00b7";
}
bool PmChosen(const CapturedScreen& s) {
  return s.Text(kPmColumn, kPmRow, 6) == "(\u2219) PM" &&
         s.Text(kPmColumn, kPmRow - 1, 6) == "( ) AM";
}

// GNU screen reads the mouse reports of the terminal it runs in only in the
// normal encoding, and passes on what follows an SGR report's "ESC [ <" as
// typed text. So the program asks the terminal it finds (screen, or tmux
// here, which passes what screen asks for to its own) for no SGR form, and
// its clicks, in the normal encoding, work the time form: the one on PM
// chooses PM, and none types into the time field. The clicks come as the
// terminal outside sends them, in the form it was asked for.
void ClickPmUnderScreen(PaneRun& pane) {
  const bool sgr_asked = pane.Format("#{mouse_sgr_flag}") == "1";
  EXPECT_FALSE(sgr_asked);
  EXPECT_EQ(pane.Format("#{mouse_button_flag}"), "1");
  const auto click = [sgr_asked](int col, int row) {
    return sgr_asked ? Press(col, row) + Release(col, row) : ClassicClick(col, row);
  };
  pane.Keys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(pane.WaitFor("the Master of Time prompt",
                           [](const CapturedScreen& s) { return s.Contains(" Master of Time "); }));
  pane.Keys({"Tab", "Enter"});
  ASSERT_TRUE(pane.WaitFor("the time entry form", TimeFormShown));
  pane.Bytes(click(kTimeFieldColumn + 1, kTimeFieldRow) + click(kPmColumn + 1, kPmRow));
  const ScreenWait chosen = pane.WaitFor("PM chosen by the click", PmChosen);
  ASSERT_TRUE(chosen);
  std::this_thread::sleep_for(200ms);
  const CapturedScreen after = pane.Capture();
  EXPECT_TRUE(PmChosen(after) && TimeFieldBlank(after)) << after.Dump();
}

TEST_F(MouseTest, UnderScreensNamesTheNormalEncodingIsAskedForAndAClickChoosesPm) {
  for (const char* term : {"TERM=screen", "TERM=xterm-256color"}) {
    SCOPED_TRACE(term);
    PaneOptions options;
    options.environment = {term, "STY=4242.pts-0.host"};
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
    ASSERT_NO_FATAL_FAILURE(ClickPmUnderScreen(pane()));
  }
}

// The program in GNU screen itself, in a pane of tmux, which stands for the
// terminal outside: screen takes tmux's reports and hands the program its own.
TEST_F(MouseTest, InGnuScreenAClickOnPmChoosesPm) {
  if (!ProgramAvailable("screen", {"-v"})) GTEST_SKIP() << "GNU screen is not installed";
  PaneOptions options;
  // screen runs as the pane's owner: as another user it cannot open the
  // pane's terminal and drops the cursor keys. It gets a directory of its
  // own for its socket, and no configuration of the user's; the program in
  // it runs without the test's privileges. It does not detach when the pane
  // goes, as it does by default: it ends with it, and nothing is left.
  options.keep_privileges = true;
  options.command = {"sh", "-c",
                     "dir=$(mktemp -d) || exit 1; echo 'autodetach off' > \"$dir/rc\"; "
                     "SCREENDIR=$dir screen -q -c \"$dir/rc\" \"$@\"; "
                     "code=$?; rm -rf \"$dir\"; exit $code",
                     "sh"};
  options.command.insert(options.command.end(), unprivileged_prefix().begin(),
                         unprivileged_prefix().end());
  options.command.push_back(staged().program());
  options.environment = {"TMUX"};
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
  ASSERT_NO_FATAL_FAILURE(ClickPmUnderScreen(pane()));
  // A click on Cancel, not Esc: while a program has mouse reports on, screen
  // holds a lone Esc until the next byte comes.
  const CapturedScreen form = pane().Capture();
  int cancel_row = 1;
  while (cancel_row < 25 && form.Find("Cancel", cancel_row) == 0) ++cancel_row;
  const int cancel_col = form.Find("Cancel", cancel_row);
  ASSERT_NE(cancel_col, 0) << form.Dump();
  pane().Bytes(ClassicClick(cancel_col + 2, cancel_row));
  ASSERT_TRUE(pane().WaitFor("the menu after the click on Cancel", [](const CapturedScreen& s) {
    return MenuWithHint(s, kOstravanderHint) && !TimeFormShown(s);
  }));
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(pane().Format("#{mouse_button_flag}#{mouse_any_flag}#{mouse_sgr_flag}"), "000");
}

bool NoticeShown(const CapturedScreen& s) { return s.Contains("needs a terminal of at least"); }

// The terminal shrinks below the screen while the button is held, and the
// release comes under the notice, which throws it away.
void ReleaseUnderTheNotice(PaneRun& pane, int col, int row) {
  pane.Resize(60, 20);
  const ScreenWait notice = pane.WaitFor("the notice asking for 80x25", NoticeShown);
  ASSERT_TRUE(notice);
  pane.Bytes(Release(col, row));
  pane.Resize(80, 25);
}

TEST_F(MouseTest, APressHeldAcrossTheTooSmallNoticeChoosesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  const int col = kMenuItemColumn + 1;
  pane().Bytes(Press(col, kAboutRow) + DragTo(col, kCatalogRow));
  ASSERT_TRUE(pane().WaitFor("the highlight dragged to Catalog", [](const CapturedScreen& s) {
    return MenuWithHint(s, kCatalogHint);
  }));
  ASSERT_NO_FATAL_FAILURE(ReleaseUnderTheNotice(pane(), col, kCatalogRow));
  ASSERT_TRUE(pane().WaitFor("the menu back on Catalog after the notice", [](const CapturedScreen& s) {
    return !NoticeShown(s) && MenuWithHint(s, kCatalogHint);
  }));
  pane().Keys({"Down"});
  const ScreenWait moved = pane().WaitFor(
      "the Ostravander item after Down",
      [](const CapturedScreen& s) { return MenuWithHint(s, kOstravanderHint); }, true);
  ASSERT_TRUE(moved);
  EXPECT_FALSE(moved.screen.Contains("Catalog of Fine")) << moved.shown.Dump();
}

TEST_F(MouseTest, ADragHeldAcrossTheTooSmallNoticeLeavesTheBoxWhereItWasDragged) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  pane().Keys({"End", "Enter"});
  const ScreenWait box = pane().WaitFor("the exit box", ExitBoxShown, true);
  ASSERT_TRUE(box);
  const std::string title = " Exit Ostravander ";
  int title_row = 1;
  while (title_row < 25 && box.screen.Find(title, title_row) == 0) ++title_row;
  const int title_col = box.screen.Find(title, title_row);
  ASSERT_NE(title_col, 0) << box.shown.Dump();
  pane().Bytes(Press(title_col - 2, title_row) + DragTo(title_col + 3, title_row + 2));
  const auto dragged = [&](const CapturedScreen& s) {
    return !NoticeShown(s) && s.Find(title, title_row + 2) == title_col + 5;
  };
  ASSERT_TRUE(pane().WaitFor("the box dragged two rows down and five columns right", dragged));
  ASSERT_NO_FATAL_FAILURE(ReleaseUnderTheNotice(pane(), title_col + 3, title_row + 2));
  ASSERT_TRUE(pane().WaitFor("the box where it was dragged, after the notice", dragged));
  pane().Bytes(DragTo(title_col + 10, title_row + 4));  // moves nothing now
  pane().Keys({"Escape"});
  ASSERT_TRUE(pane().WaitFor(
      "the menu back on Quit after Esc",
      [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint) && !ExitBoxShown(s); }));
}

}  // namespace
}  // namespace ostravander::e2e
