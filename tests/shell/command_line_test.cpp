/*
 * Checks which text, if any, the program answers to its command-line arguments; an empty optional
 * means that no argument asked for one.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostravander::shell {
namespace {

// Gives the braced lists at the call sites a concrete vector type to convert to.
std::optional<std::string> Answer(const std::vector<std::string_view>& arguments) {
  return CommandLineAnswer(arguments);
}

TEST(CommandLineTest, VersionIsTheNameAndVersionOnOneLine) {
  EXPECT_EQ(Answer({"--version"}), "Ostravander 1.1\n");
}

TEST(CommandLineTest, HelpIsAUsageTextThatNamesBothOptions) {
  const std::optional<std::string> help = Answer({"--help"});
  ASSERT_TRUE(help.has_value());
  // A backward search from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(help->rfind("Usage: ostravander", 0), 0u) << *help;
  EXPECT_NE(help->find("--help"), std::string::npos);
  EXPECT_NE(help->find("--version"), std::string::npos);
  EXPECT_EQ(help->back(), '\n');
}

TEST(CommandLineTest, OtherArgumentsAreIgnored) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::optional<std::string> answer;
  };
  const std::string version = "Ostravander 1.1\n";
  // Options match as whole words: a value or an extra letter, as in --versions, makes them
  // unknown. Unknown arguments, -- among them, are skipped and do not keep a later --version from
  // being found.
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{"-h"}, std::nullopt},
      {{"-V"}, std::nullopt},
      {{"help"}, std::nullopt},
      {{"--help=all"}, std::nullopt},
      {{"--versions"}, std::nullopt},
      {{""}, std::nullopt},
      {{"--frobnicate", "--version"}, version},
      {{"--", "--version"}, version},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Answer(c.arguments), c.answer) << testing::PrintToString(c.arguments);
  }
}

TEST(CommandLineTest, TheFirstOfTheTwoOptionsWins) {
  EXPECT_EQ(Answer({"--version", "--help"}), "Ostravander 1.1\n");
  EXPECT_EQ(Answer({"--help", "--version"}), Answer({"--help"}));
}

}  // namespace
}  // namespace ostravander::shell
