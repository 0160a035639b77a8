#include "terminal/line_drawing_set.h"

#include <gtest/gtest.h>

#include <string>

#include "support/terminal_fixture.h"
#include "terminal/terminfo_entry.h"

namespace ostravander::terminal {
namespace {

TEST(LineDrawingSetTest, ReadsTheLettersAndTheSwitchesOfATerminfoEntry) {
  const LineDrawingSet set =
      LineDrawingSet::FromTerminfo("jjkkllmmnnqqttuuvvwwx|a\x81o", "\x0e", "\x0f", "\x1b)0");
  EXPECT_FALSE(set.empty());
  EXPECT_EQ(set.CharacterFor('q'), 'q');
  EXPECT_EQ(set.CharacterFor('x'), '|');
  EXPECT_EQ(set.CharacterFor('a'), '\x81');
  // An odd letter at the end has no character; a letter not given has none.
  EXPECT_EQ(set.CharacterFor('o'), '\0');
  EXPECT_EQ(set.CharacterFor('f'), '\0');
  EXPECT_EQ(set.CharacterFor('\xf0'), '\0');
  EXPECT_EQ(set.enable(), "\x1b)0");
  EXPECT_EQ(set.enter(), "\x0e");
  EXPECT_EQ(set.exit(), "\x0f");
}

TEST(LineDrawingSetTest, DrawsLinesOnlyWithEveryLineCornerTeeAndCross) {
  EXPECT_TRUE(LineDrawingSet::FromTerminfo("jjkkllmmnnqqttuuvvwwxx", "\x0e", "\x0f", "").DrawsLines());
  // One without the vertical line has no lines at all, and keeps the rest.
  const LineDrawingSet partial = LineDrawingSet::FromTerminfo("jjkkllmmnnqqttuuvvwwaa", "\x0e", "\x0f", "");
  EXPECT_FALSE(partial.DrawsLines());
  EXPECT_EQ(partial.CharacterFor('q'), '\0');
  EXPECT_EQ(partial.CharacterFor('l'), '\0');
  EXPECT_EQ(partial.CharacterFor('a'), 'a');
  EXPECT_FALSE(LineDrawingSet().DrawsLines());
}

TEST(LineDrawingSetTest, NoSetWithoutTheLettersOrEitherSwitch) {
  EXPECT_TRUE(LineDrawingSet().empty());
  EXPECT_TRUE(LineDrawingSet::FromTerminfo("", "\x0e", "\x0f", "").empty());
  EXPECT_TRUE(LineDrawingSet::FromTerminfo("qq", "", "\x0f", "").empty());
  EXPECT_TRUE(LineDrawingSet::FromTerminfo("qq", "\x0e", "", "").empty());
  // A switch that is all padding is none.
  EXPECT_TRUE(LineDrawingSet::FromTerminfo("qq", "$<2>", "\x0f", "").empty());
  EXPECT_EQ(LineDrawingSet().CharacterFor('q'), '\0');
}

TEST(LineDrawingSetTest, PaddingIsTakenOutAndOtherDollarsKept) {
  const LineDrawingSet set =
      LineDrawingSet::FromTerminfo("qq", "\x1b(0$<2>", "\x1b(B$<4.5*/>", "$<x>\x1b)0$<1");
  EXPECT_EQ(set.enter(), "\x1b(0");
  EXPECT_EQ(set.exit(), "\x1b(B");
  EXPECT_EQ(set.enable(), "$<x>\x1b)0$<1");
}

// The entries of the system's terminfo database.
TEST(LineDrawingSetTest, OfTerminalsTheTerminfoDatabaseKnows) {
  const struct {
    std::string term;
    std::string enable;
    std::string enter;
    std::string exit;
  } cases[] = {
      {"xterm-256color", "", "\x1b(0", "\x1b(B"},
      {"tmux-256color", "\x1b(B\x1b)0", "\x0e", "\x0f"},
      {"screen-256color", "\x1b(B\x1b)0", "\x0e", "\x0f"},
      {"linux", "\x1b)0", "\x0e", "\x0f"},
      {"vt220", "\x1b)0", "\x1b(0", "\x1b(B"},  // its padding taken out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const LineDrawingSet set = testing::SystemTerminfoEntry(c.term).line_drawing;
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.enable(), c.enable);
    EXPECT_EQ(set.enter(), c.enter);
    EXPECT_EQ(set.exit(), c.exit);
    for (char letter : std::string("jklmnqtuvwxa")) {
      EXPECT_EQ(set.CharacterFor(letter), letter) << letter;
    }
    EXPECT_TRUE(set.DrawsLines());
  }
  // The VT52's set has a line or two, but no corners: boxes cannot be drawn.
  const LineDrawingSet vt52 = testing::SystemTerminfoEntry("vt52").line_drawing;
  EXPECT_FALSE(vt52.empty());
  EXPECT_FALSE(vt52.DrawsLines());
  EXPECT_EQ(vt52.CharacterFor('q'), '\0');
  for (const char* term : {"dumb", "no-such-terminal", ""}) {
    EXPECT_TRUE(testing::SystemTerminfoEntry(term).line_drawing.empty()) << term;
  }
}

}  // namespace
}  // namespace ostravander::terminal
