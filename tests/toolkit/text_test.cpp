/*
 * Checks the padding of text to a width and the reading and writing of 16-bit numbers, including
 * text that is no number.
 */
#include "toolkit/text.h"

#include <gtest/gtest.h>

namespace ostravander::toolkit {
namespace {

TEST(TextTest, CentreTextPutsTheOddBlankAfterTheText) {
  EXPECT_EQ(CentreText(" Are you sure you want to exit? ", 40, ' '),
            "    " " Are you sure you want to exit? " "    ");
  EXPECT_EQ(CentreText("The Current Time, Oh Father, Is", 50, ' '),
            std::string(9, ' ') + "The Current Time, Oh Father, Is" + std::string(10, ' '));
  // Three blanks to share out: one goes before the text and two after. Text wider than the field
  // comes back whole, unlike in RightAlignText.
  EXPECT_EQ(CentreText("ab", 5, '*'), "*ab**");
  EXPECT_EQ(CentreText("longer than", 4, ' '), "longer than");
  EXPECT_EQ(CentreText("", 3, '-'), "---");
}

TEST(TextTest, RightAlignTextPadsOnTheLeftAndCutsOnTheRight) {
  EXPECT_EQ(RightAlignText("9:59:59 a.m.", 12, ' '), "9:59:59 a.m.");
  EXPECT_EQ(RightAlignText("10:00:00 a.m.", 12, ' '), "10:00:00 a.m");
  EXPECT_EQ(RightAlignText("7", 3, '0'), "007");
  EXPECT_EQ(RightAlignText("abc", 0, ' '), "");
}

TEST(TextTest, NumbersToAndFromText) {
  EXPECT_EQ(NumberToText(0), "0");
  EXPECT_EQ(NumberToText(655), "655");
  struct Case {
    const char* text;
    std::uint16_t value;
  };
  // The whole text must be a number, so "5." and "1-" give 0. Values wrap at 65536: 70000 - 65536
  // = 4464, and -1 becomes 65535. The twenty nines would wrap to 65535 too, but a number that long
  // reads as 0.
  const Case cases[] = {
      {"", 0},      {"0", 0},  {"9", 9},     {"09", 9},    {"93", 93},     {"65535", 65535},
      {"-1", 65535}, {"-0", 0}, {"+5", 5},    {"5.", 0},    {"-", 0},       {".", 0},
      {"1-", 0},    {"--1", 0}, {"65536", 0}, {"70000", 4464}, {"99999999999999999999", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace ostravander::toolkit
