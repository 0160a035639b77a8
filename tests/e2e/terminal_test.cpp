#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "build_paths.h"
#include "program_test.h"

namespace ostravander::e2e {
namespace {

TEST(NoTerminalTest, EndsWithOneLineOnStandardError) {
  SpawnOptions options;
  options.new_session = true;
  const ProcessResult result = e2e::Run({kProgramPath}, options);
  ASSERT_FALSE(result.timed_out) << "the program waited without a terminal";
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  ASSERT_FALSE(result.err.empty());
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.err.back(), '\n') << result.err;
  EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
}

class TerminalSizeTest : public ProgramTest {};

int NonBlankRows(const CapturedScreen& s) {
  int rows = 0;
  for (int row = 1; row <= s.rows(); ++row) rows += s.Row(row).empty() ? 0 : 1;
  return rows;
}

bool AsksForFullSize(const CapturedScreen& s) {
  for (int row = 1; row <= s.rows(); ++row) {
    const std::string text = s.Row(row);
    if (text.find("80") != std::string::npos && text.find("25") != std::string::npos) return true;
  }
  return false;
}

TEST_F(TerminalSizeTest, SmallTerminalShowsNoticeUntilResized) {
  PaneOptions small;
  small.columns = 60;
  small.rows = 20;
  ASSERT_NO_FATAL_FAILURE(Start(small));
  const ScreenWait notice = pane().WaitFor(AsksForFullSize);
  ASSERT_TRUE(notice) << notice.screen.Dump();
  EXPECT_EQ(NonBlankRows(notice.screen), 1) << notice.screen.Dump();
  EXPECT_FALSE(notice.screen.Contains("OSTRAV")) << notice.screen.Dump();

  pane().Resize(80, 25);
  // The first capture that shows anything of the frame shows all of it. The
  // notice names the program too: it is gone first.
  const ScreenWait redrawn = pane().WaitFor([](const CapturedScreen& s) {
    return !AsksForFullSize(s) &&
           (s.Contains("Ostravander") || s.Contains("OSTRAV") || s.Contains("\u2591"));
  });
  ASSERT_TRUE(redrawn) << redrawn.screen.Dump();
  EXPECT_TRUE(FrameShown(redrawn.screen)) << redrawn.screen.Dump();
  EXPECT_FALSE(AsksForFullSize(redrawn.screen)) << redrawn.screen.Dump();
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
}

}  // namespace
}  // namespace ostravander::e2e
