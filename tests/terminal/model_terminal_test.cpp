// The model terminal the backend's bytes are replayed into. The restore
// tests assert the modes it keeps, so it must take every way of writing them
// as a terminal does, and say what is left over.

#include "support/model_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostravander::terminal {
namespace {

using testing::ModelTerminal;

TEST(ModelTerminalTest, PrivateModesAreKeptByNumberOneOrSeveralToASequence) {
  ModelTerminal terminal(80, 25);
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_FALSE(terminal.ReportsInput());
  ASSERT_TRUE(terminal.Feed("\x1b[?1000;1002;1006;2004h\x1b[?12345h\x1b[?25l"));
  for (const int mode : {1000, 1002, 1006, 2004, 12345}) EXPECT_TRUE(terminal.Mode(mode)) << mode;
  EXPECT_FALSE(terminal.CursorVisible());
  ASSERT_TRUE(terminal.Feed("\x1b[?2004;1000l"));
  EXPECT_FALSE(terminal.Mode(ModelTerminal::kBracketedPaste));
  EXPECT_FALSE(terminal.Mode(ModelTerminal::kMouseButtons));
  EXPECT_TRUE(terminal.ReportsInput()) << "drags are still reported";
  ASSERT_TRUE(terminal.Feed("\x1b[?1002l"));
  EXPECT_FALSE(terminal.ReportsInput());
}

// The program's screen, with all a frame may leave on, and restores that
// give it back, however they are written, or that leave one thing behind.
TEST(ModelTerminalTest, ARestoreGivesTheTerminalBackHoweverWrittenAndWhatIsLeftIsNamed) {
  const std::string shown =
      "\x1b[?1049h\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h\x1b[?25l\x1b[97;44m\x1b)0\x0e"
      "\x1b[4h";
  const struct {
    const char* restore;
    const char* left;  // what AsTheUserHadIt names; nothing for a whole restore
  } cases[] = {
      {"\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[4l\x0f\x1b[?1049l", ""},
      {"\x1b[?2004;1006;1002;1000l\x1b[m\x1b[?25h\x1b[4l\x0f\x1b[?1049l", ""},
      {"\x1b[?1049;2004;1006;1002;1000l\x1b[?25h\x1b[0m\x1b)B\x1b[4l", ""},
      {"\x1b[?2004;1006;1000l\x1b[0m\x1b[?25h\x1b[4l\x0f\x1b[?1049l",
       "private mode 1002 (drag reports) on"},
      {"\x1b[?2004;1006;1002;1000l\x1b[?25h\x1b[4l\x0f\x1b[?1049l", "colours 15 on 1"},
      {"\x1b[?2004;1006;1002;1000l\x1b[0m\x1b[4l\x0f\x1b[?1049l",
       "private mode 25 (cursor visible) off"},
      {"\x1b[?2004;1006;1002;1000l\x1b[0m\x1b[?25h\x0f\x1b[?1049l", "insert mode on"},
      {"\x1b[?2004;1006;1002;1000l\x1b[0m\x1b[?25h\x1b[4l\x1b[?1049l",
       "letters coming out as lines"},
      {"\x1b[?2004;1006;1002;1000l\x1b[0m\x1b[?25h\x1b[4l\x0f",
       "private mode 1049 (alternate screen) on"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.restore)));
    ModelTerminal terminal(80, 25);
    ASSERT_TRUE(terminal.Feed(shown));
    ASSERT_FALSE(terminal.AsTheUserHadIt());
    ASSERT_TRUE(terminal.Feed(c.restore));
    const ::testing::AssertionResult given_back = terminal.AsTheUserHadIt();
    if (*c.left == '\0') {
      EXPECT_TRUE(given_back);
    } else {
      EXPECT_FALSE(given_back);
      EXPECT_NE(std::string(given_back.message()).find(c.left), std::string::npos)
          << given_back.message();
    }
  }
}

TEST(ModelTerminalTest, TheAlternateScreenIsBlankWhenEnteredAndLeavingItBringsBackTheNormalOne) {
  ModelTerminal terminal(20, 5);
  ASSERT_TRUE(terminal.Feed("\x1b[2;3Hyou$ ls"));
  ASSERT_TRUE(terminal.Feed("\x1b[?1049h"));
  EXPECT_TRUE(terminal.OnAlternateScreen());
  EXPECT_EQ(terminal.At(3, 2).glyph, U' ');
  ASSERT_TRUE(terminal.Feed("\x1b[5;1HAAAA"));
  ASSERT_TRUE(terminal.Feed("\x1b[?1049l"));
  EXPECT_FALSE(terminal.OnAlternateScreen());
  EXPECT_EQ(terminal.At(3, 2).glyph, U'y');
  EXPECT_EQ(terminal.At(1, 5).glyph, U' ');
  EXPECT_EQ(terminal.CursorCol(), 10);
  EXPECT_EQ(terminal.CursorRow(), 2);
  ASSERT_TRUE(terminal.Feed("\x1b[?1049l"));
  EXPECT_EQ(terminal.At(3, 2).glyph, U'y') << "left again from the normal screen";
  ASSERT_TRUE(terminal.Feed("\x1b[?1049h\x1b[?1049h"));
  EXPECT_EQ(terminal.At(1, 5).glyph, U' ') << "what the alternate screen showed before";
  EXPECT_EQ(terminal.AlternateScreenEntries(), 2);
}

// The answer to a request comes after all the terminal sent before it; what
// it may send after that is what was still on when it was asked.
TEST(ModelTerminalTest, ARequestIsKeptWithWhetherInputReportsCouldFollowItsAnswer) {
  ModelTerminal terminal(80, 25);
  ASSERT_TRUE(terminal.Feed("\x1b[?1000h\x1b[5n\x1b[?1000l\x1b[6n\x1b[?2004h\x1b[5n"));
  const std::vector<ModelTerminal::Request> asked = {{5, true}, {6, false}, {5, true}};
  EXPECT_EQ(terminal.Requests(), asked);
  EXPECT_EQ(terminal.TakeAnswers(), "\x1b[0n\x1b[1;1R\x1b[0n");
  EXPECT_EQ(terminal.TakeAnswers(), "");
}

// A repeat as xterm, tmux and urxvt under xterm's name take it; the cursor
// is reported where it then stands, in the last column in a pending wrap.
TEST(ModelTerminalTest, RepeatsAsTheTerminalDoesAndReportsTheCursorWhereItStands) {
  struct Case {
    const char* terminal;
    ModelTerminal::Behaviour behaviour;
    std::u32string row_1, row_2;
    std::string answers;
  };
  const Case cases[] = {
      {"xterm", {}, U"xxx", U"░░░", "\x1b[1;4R\x1b[2;4R"},
      {"tmux", {.repeats_ascii_only = true}, U"xxx", U"░", "\x1b[1;4R\x1b[2;2R"},
      {"urxvt", {.ignores_repeats = true}, U"x", U"░", "\x1b[1;2R\x1b[2;2R"},
  };
  for (const Case& c : cases) {
    ModelTerminal terminal(80, 25, c.behaviour);
    ASSERT_TRUE(terminal.Feed("x\x1b[2b\x1b[6n\x1b[2H░\x1b[2b\x1b[6n")) << c.terminal;
    for (std::size_t col = 1; col <= 4; ++col) {
      const auto shown = [col](const std::u32string& row) {
        return col <= row.size() ? row[col - 1] : U' ';
      };
      EXPECT_EQ(terminal.At(static_cast<int>(col), 1).glyph, shown(c.row_1)) << c.terminal;
      EXPECT_EQ(terminal.At(static_cast<int>(col), 2).glyph, shown(c.row_2)) << c.terminal;
    }
    EXPECT_EQ(terminal.TakeAnswers(), c.answers) << c.terminal;
  }
  ModelTerminal wrapping(80, 25);
  ASSERT_TRUE(wrapping.Feed("\x1b[3;79Hxy\x1b[6n"));
  EXPECT_EQ(wrapping.TakeAnswers(), "\x1b[3;80R");
}

// Bytes thrown away from the middle of a sequence: the next ESC starts a
// sequence of its own.
TEST(ModelTerminalTest, ASequenceBrokenOffByTheNextIsDroppedOnlyWhereOutputMayBeCutShort) {
  for (const char* cut : {"\x1b[12;3", "\x1b[", "\x1b", "\x1b("}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(cut)));
    const std::string bytes = std::string("\x1b[?1049h") + cut + "\x1b[?1049l";
    ModelTerminal strict(80, 25);
    EXPECT_FALSE(strict.Feed(bytes));
    ModelTerminal after_a_cut(80, 25, {.output_cut_short = true});
    EXPECT_TRUE(after_a_cut.Feed(bytes));
    EXPECT_FALSE(after_a_cut.OnAlternateScreen());
  }
}

// What would change how the rest is drawn, or what a terminal may take
// otherwise than the model does.
TEST(ModelTerminalTest, WhatTheModelDoesNotFollowFails) {
  for (const char* bytes : {"\x1b[?7l", "\x1b[?6h", "\x1b[?1047h", "\x1b[20h", "\x1b[?0m",
                            "\x1b[3n", "\x1b[12]", "\x1b[1;2H\x1b[1x", "\x1b[?2004"}) {
    ModelTerminal terminal(80, 25);
    EXPECT_FALSE(terminal.Feed(bytes)) << ::testing::PrintToString(std::string(bytes));
  }
}

}  // namespace
}  // namespace ostravander::terminal
