/*
 * Checks that a string list stores its own cut copies of lines and answers any line number without
 * failing.
 */
#include "toolkit/string_list.h"

#include <gtest/gtest.h>

#include "support/cp437_text.h"

namespace ostravander::toolkit {
namespace {

TEST(StringListTest, KeepsCopiesNumberedFromOneAndCutsLongTextsTo255) {
  StringList list;
  std::string text = "first";
  EXPECT_EQ(list.AddLine(text), AddLineStatus::kStored);
  text = "changed after adding";
  EXPECT_EQ(list.AddLine(""), AddLineStatus::kStored);
  EXPECT_EQ(list.AddLine(std::string(300, 'x') + "tail"), AddLineStatus::kStored);
  EXPECT_EQ(list.AddLine(testing::Cp437Text("█░ box")), AddLineStatus::kStored);

  ASSERT_EQ(list.LineCount(), 4);
  EXPECT_EQ(list.Line(1), "first");
  EXPECT_EQ(list.Line(2), "");
  EXPECT_EQ(list.Line(3), std::string(255, 'x'));
  EXPECT_EQ(list.Line(4), testing::Cp437Text("█░ box"));
  // The longest line is measured after the cut: 304 characters went in, 255 count.
  EXPECT_EQ(list.LongestLine(), 255u);
}

// Zero, negative numbers and numbers past the end are allowed, also on an empty list, so callers
// need no range check.
TEST(StringListTest, NumbersOutsideTheListReadAsEmptyLines) {
  StringList list;
  EXPECT_EQ(list.Line(1), "");
  list.AddLine("only");
  EXPECT_EQ(list.Line(0), "");
  EXPECT_EQ(list.Line(-3), "");
  EXPECT_EQ(list.Line(2), "");
  EXPECT_EQ(list.Line(1), "only");
}

}  // namespace
}  // namespace ostravander::toolkit
