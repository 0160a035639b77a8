#include "timectl/clock_refusal.h"

#include <gtest/gtest.h>

namespace ostravander::timectl {
namespace {

using platform::ClockSetOutcome;
using Lines = std::vector<std::string>;

TEST(ClockRefusalTest, EveryKnownReasonFitsTheDialogs) {
  for (int outcome = static_cast<int>(ClockSetOutcome::kAutomaticSync);
       outcome <= static_cast<int>(ClockSetOutcome::kFailed); ++outcome) {
    const Lines lines = RefusalLines({static_cast<ClockSetOutcome>(outcome), ""});
    ASSERT_EQ(lines.size(), 1u) << outcome;
    EXPECT_FALSE(lines[0].empty()) << outcome;
    EXPECT_LE(lines[0].size(), 50u) << lines[0];
  }
}

TEST(ClockRefusalTest, TheSystemsMessageIsShownInTheScreensLettersOverAtMostFourLines) {
  const struct {
    std::string message;
    Lines lines;
  } cases[] = {
      // Letters of code page 437 stay; others become one '?' each.
      {"Uhr gest\xC3\xB6rt: \xC3\xA9t\xC3\xA9 \xC2\xA3\xE2\x82\xAC \xE6\x97\xB6",
       {"Uhr gest\x94rt: \x82t\x82 \x9C? ?"}},
      // Ill-formed bytes are one '?' each; controls are blanks.
      {"bad\xFF\xC3 end\tof\nline", {"bad?? end of line"}},
      // Delete and the C1 controls from first to last too, as the C0 ones.
      {"a\x7F" "b\xC2\x80" "c\xC2\x9F" "d\x1F" "e", {"a b c d e"}},
      // Wrapped at blanks; a word longer than a line is cut where it ends.
      {"one two three four five six seven eight nine ten eleven twelve",
       {"one two three four five six seven eight nine ten", "eleven twelve"}},
      {std::string(60, 'x'), {std::string(50, 'x'), std::string(10, 'x')}},
      // Four lines at most, the last cut short.
      {std::string(230, 'y'),
       {std::string(50, 'y'), std::string(50, 'y'), std::string(50, 'y'), std::string(50, 'y')}},
      // Nothing but blanks says nothing: the general reason stands.
      {"   ", {"The clock could not be set."}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefusalLines({ClockSetOutcome::kFailed, c.message}), c.lines) << c.message;
  }
  // Only a failure outside the known ones shows the system's message.
  EXPECT_EQ(RefusalLines({ClockSetOutcome::kNotAllowed, "Permission denied"}),
            (Lines{"Refused: not allowed, or a wrong or no password."}));
}

}  // namespace
}  // namespace ostravander::timectl
