/*
 * Runs the built program with different arguments and checks its exit code and what it writes. The
 * cases without a terminal start it as a child and compare the captured streams, one of them
 * through a shell that redirects the output. The last case runs a staged copy in a terminal pane,
 * then reads the screen and the terminal settings once it has ended.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "build_paths.h"
#include "program_test.h"

namespace ostravander::e2e {
namespace {

// Started without a controlling terminal: the program would end with 1 if it
// reached for the terminal before answering.
ProcessResult RunWithoutTerminal(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {kProgramPath};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  SpawnOptions options;
  options.new_session = true;
  return Run(argv, options);
}

TEST(CommandLineTest, HelpAndVersionAnswerOnStandardOutputWithoutATerminal) {
  const ProcessResult version = RunWithoutTerminal({"--version"});
  EXPECT_EQ(version.exit_code, 0) << version.err;
  EXPECT_EQ(version.out, "Ostravander 1.1\n");
  EXPECT_EQ(version.err, "");

  const ProcessResult help = RunWithoutTerminal({"--ignored", "--help"});
  EXPECT_EQ(help.exit_code, 0) << help.err;
  // A search from the end that starts at 0 can match only at 0, so this tests for a prefix.
  EXPECT_EQ(help.out.rfind("Usage: ostravander", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
}

TEST(CommandLineTest, AnAnswerThatCannotBeWrittenIsAFailure) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const ProcessResult full =
      e2e::Run({"/bin/sh", "-c", std::string(kProgramPath) + " --version >/dev/full"});
  EXPECT_EQ(full.exit_code, 1);
}

TEST(CommandLineTest, OtherArgumentsRunTheProgramAsWithout) {
  // The run without arguments supplies the expected error text, so its wording is not fixed here.
  const ProcessResult plain = RunWithoutTerminal({});
  const ProcessResult with_argument = RunWithoutTerminal({"--frobnicate", "-V"});
  EXPECT_EQ(plain.exit_code, 1);
  EXPECT_EQ(with_argument.exit_code, plain.exit_code);
  EXPECT_EQ(with_argument.out, "");
  EXPECT_EQ(with_argument.err, plain.err);
}

class CommandLineInTerminalTest : public ProgramTest {};

TEST_F(CommandLineInTerminalTest, VersionLeavesTheTerminalAsItWas) {
  PaneOptions options;
  options.command = {staged().program(), "--version"};
  ASSERT_NO_FATAL_FAILURE(Start(options));
  EXPECT_EQ(pane().WaitForExit(), 0);
  const CapturedScreen screen = pane().Capture();
  EXPECT_EQ(screen.Row(1), "Ostravander 1.1") << screen.Dump();
  EXPECT_EQ(screen.Row(2), "") << screen.Dump();
  EXPECT_FALSE(pane().AlternateScreen());
  // Two empty captures would pass the comparison below and prove nothing.
  EXPECT_NE(pane().SttyBefore(), "");
  EXPECT_EQ(pane().SttyAfter(), pane().SttyBefore());
}

}  // namespace
}  // namespace ostravander::e2e
