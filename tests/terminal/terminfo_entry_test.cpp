/*
 * Checks the terminfo reader in two ways. The first test walks the system's database, loads each
 * name through both ReadTerminfoEntry and libtinfo, and compares cursor address, colours and line
 * drawing. The fixture tests compile their own entries with tic into a private directory and point
 * TERMINFO at it, to cover flags, number sizes and damaged files. Both touch process-wide state,
 * cur_term in one and the TERMINFO variable in the other, so each puts back or clears it.
 */
#include "terminal/terminfo_entry.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

// Terminfo's header names every capability as a macro; nothing below it may
// share one of those names.
#include <term.h>

namespace ostravander::platform {
namespace {

// What setupterm returns on success: curses's OK.
constexpr int kSetUpTerminal = 0;

// tigetstr gives null for a string the entry lacks and -1 cast to a pointer for a name that is no
// string capability; both become an empty string.
std::string LibraryString(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// Every entry of the system's database reads as libtinfo reads it.
TEST(TerminfoEntryTest, ReadsEveryEntryOfTheDatabaseAsLibtinfoDoes) {
  std::set<std::string> names;
  for (const char* directory : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code error;
    for (const auto& file : std::filesystem::recursive_directory_iterator(directory, error)) {
      if (file.is_regular_file()) names.insert(file.path().filename().string());
    }
  }
  // Without this floor an empty list of names would let the loop pass with nothing compared.
  ASSERT_GT(names.size(), 10u) << "no terminfo database";
  for (const std::string& name : names) {
    SCOPED_TRACE("TERM=" + name);
    const TerminfoEntry entry = ReadTerminfoEntry(name);
    // setupterm replaces cur_term, which the tiget calls read, so the old value is kept until the
    // comparisons are over.
    TERMINAL* const previous = cur_term;
    int error = 0;
    // With an error pointer given, an unknown name comes back as a status; with a null one
    // setupterm would print a message and exit.
    const bool known = setupterm(name.c_str(), -1, &error) == kSetUpTerminal;
    EXPECT_EQ(entry.known, known);
    if (!known) continue;
    EXPECT_EQ(entry.cup, WithoutTerminfoPadding(LibraryString("cup")));
    EXPECT_EQ(entry.colour_count, std::max(0, tigetnum("colors")));
    EXPECT_EQ(entry.direct_colour, tigetflag("RGB") > 0 || tigetflag("Tc") > 0);
    const LineDrawingSet expected = LineDrawingSet::FromTerminfo(
        LibraryString("acsc"), LibraryString("smacs"), LibraryString("rmacs"), LibraryString("enacs"));
    EXPECT_EQ(entry.line_drawing.enter(), expected.enter());
    EXPECT_EQ(entry.line_drawing.exit(), expected.exit());
    EXPECT_EQ(entry.line_drawing.enable(), expected.enable());
    for (int letter = 0; letter < 128; ++letter) {
      EXPECT_EQ(entry.line_drawing.CharacterFor(static_cast<char>(letter)),
                expected.CharacterFor(static_cast<char>(letter)))
          << letter;
    }
    // set_curterm hands back the entry just loaded, which is then freed; without this each known
    // name would leak one.
    del_curterm(set_curterm(previous));
  }
}

// Entries compiled here with tic, in a database of their own.
class CompiledEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("terminfo_entry_test." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    const std::string source = (dir_ / "entries.src").string();
    // The temporary stream closes at the end of the statement, so the source is whole on disk
    // before tic reads it.
    std::ofstream(source) << kEntries;
    const std::string command =
        "tic -x -o " + dir_.string() + " " + source + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "tic cannot compile the entries";
    ::setenv("TERMINFO", dir_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TERMINFO");
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
  }

  // The delay mark $<5> in t-other must not keep its cup from counting as an ANSI one. The
  // 0x1000000 colours of t-direct do not fit a 16-bit number, so tic has to write that entry with
  // 32-bit ones.
  static constexpr const char* kEntries =
      "t-rgb|RGB flag,\n\tRGB, colors#256, cup=\\E[%i%p1%d;%p2%dH,\n"
      "t-tc|Tc flag after others,\n\tAX, XT, Tc, colors#256, Ms=\\E]52;%p1%s;%p2%s\\007,\n"
      "\tcup=\\E[%i%p1%d;%p2%dH,\n"
      "t-rgb-number|RGB as a number,\n\tRGB#8, colors#256, cup=\\E[%i%p1%d;%p2%dH,\n"
      "t-direct|32-bit numbers,\n\tRGB, colors#0x1000000, cup=\\E[%i%p1%d;%p2%dH,\n"
      "t-other|other extended flags,\n\tAX, XT, colors#256, cup=\\E[%i%p1%d;%p2%dH$<5>,\n"
      "t-none|nothing but a bell,\n\tbel=^G,\n";
  std::filesystem::path dir_;
};

TEST_F(CompiledEntriesTest, TheRgbAndTcFlagsAndThirtyTwoBitNumbersAreRead) {
  const struct {
    const char* term;
    int colours;
    bool direct;
    bool ansi_cup;
  } cases[] = {
      {"t-rgb", 256, true, true},         {"t-tc", 256, true, true},
      {"t-rgb-number", 256, true, true},  {"t-direct", 0x1000000, true, true},
      {"t-other", 256, false, true},      {"t-none", 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const TerminfoEntry entry = ReadTerminfoEntry(c.term);
    EXPECT_TRUE(entry.known);
    EXPECT_EQ(entry.colour_count, c.colours);
    EXPECT_EQ(entry.direct_colour, c.direct);
    EXPECT_EQ(IsAnsiCursorAddress(entry.cup), c.ansi_cup) << entry.cup;
  }
  // Names that would reach outside the database are none.
  for (const char* term : {"../t-rgb", "t/../t-rgb", ".", ""}) {
    EXPECT_FALSE(ReadTerminfoEntry(term).known) << term;
  }
}

TEST_F(CompiledEntriesTest, AnEntryThatIsNotWellFormedIsNotKnown) {
  // Four bytes stop short of a compiled entry's header, so the reader must notice the early end.
  std::ofstream((dir_ / "t" / "t-broken").string()) << "\x1a\x01\x7f\x7f";
  std::ofstream((dir_ / "t" / "t-empty").string());
  // A pipe would hold the start until something wrote to it.
  ASSERT_EQ(::mkfifo((dir_ / "t" / "t-pipe").c_str(), 0600), 0);
  EXPECT_FALSE(ReadTerminfoEntry("t-broken").known);
  EXPECT_FALSE(ReadTerminfoEntry("t-empty").known);
  EXPECT_FALSE(ReadTerminfoEntry("t-pipe").known);
}

}  // namespace
}  // namespace ostravander::platform
