#include "terminal/too_small_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostravander::terminal {
namespace {

using Lines = std::vector<std::string>;

TEST(TooSmallNoticeTest, WrapsAtTheBlanksAndShowsTheSizeWhereverItFits) {
  const struct {
    int columns;
    int rows;
    Lines lines;
  } cases[] = {
      {79, 25, {"Ostravander needs a terminal of at least 80x25; this one is 79x25."}},
      {60, 20, {"Ostravander needs a terminal of at least 80x25; this one is", "60x20."}},
      {30, 10, {"Ostravander needs a terminal", "of at least 80x25; this one is", "30x10."}},
      {12, 6, {"Ostravander", "needs a", "terminal of", "at least", "80x25; this", "one is 12x6."}},
      // Too few rows: the lines that fit.
      {30, 2, {"Ostravander needs a terminal", "of at least 80x25; this one is"}},
      // Too few columns for the name: it is cut at the edge, the rest goes
      // on whole.
      {8, 3, {"Ostravan", "needs a", "terminal"}},
      {1, 1, {"O"}},
      {0, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TooSmallNotice(c.columns, c.rows), c.lines) << c.columns << "x" << c.rows;
    for (const std::string& line : TooSmallNotice(c.columns, c.rows)) {
      EXPECT_LE(static_cast<int>(line.size()), c.columns) << line;
    }
  }
}

}  // namespace
}  // namespace ostravander::terminal
