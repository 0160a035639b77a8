#include "terminal/too_small_notice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ostravander::terminal {
namespace {

using Lines = std::vector<std::string>;

TEST(TooSmallNoticeTest, WrapsAtTheBlanksAndKeepsEveryLetterWhereverTheRowsAllow) {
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
      // A word longer than a line is broken into pieces; what is left of
      // it starts the next line, and the next word joins it where it fits.
      {10, 12, {"Ostravande", "r needs a", "terminal", "of at", "least", "80x25;", "this one",
                "is 10x12."}},
      {5, 40, {"Ostra", "vande", "r", "needs", "a", "termi", "nal", "of at", "least", "80x25",
               ";", "this", "one", "is", "5x40."}},
      {8, 3, {"Ostravan", "der", "needs a"}},
      {5, 4, {"Ostra", "vande", "r", "needs"}},
      {1, 3, {"O", "s", "t"}},
      {80, 24, {"Ostravander needs a terminal of at least 80x25; this one is 80x24."}},
      {1, 1, {"O"}},
      {0, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TooSmallNotice(c.columns, c.rows), c.lines) << c.columns << "x" << c.rows;
    std::string letters;
    for (const std::string& line : TooSmallNotice(c.columns, c.rows)) {
      EXPECT_LE(static_cast<int>(line.size()), c.columns) << line;
      for (char letter : line) {
        if (letter != ' ') letters += letter;
      }
    }
    // Where the rows hold the whole notice, no letter is lost.
    if (c.lines.size() < static_cast<std::size_t>(c.rows)) {
      EXPECT_EQ(letters, "Ostravanderneedsaterminalofatleast80x25;thisoneis" +
                             std::to_string(c.columns) + "x" + std::to_string(c.rows) + ".")
          << c.columns << "x" << c.rows;
    }
  }
}

}  // namespace
}  // namespace ostravander::terminal
