#include "terminal/terminfo_entry.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/terminal_fixture.h"

// Terminfo's header names every capability as a macro; nothing below it may
// share one of those names.
#include <term.h>

namespace ostravander::terminal {
namespace {

using testing::ScopedVariable;

// What setupterm returns on success: curses's OK.
constexpr int kSetUpTerminal = 0;

// What libtinfo makes of one entry: whether setupterm takes it, and the
// capabilities the program reads.
struct LibtinfoReading {
  bool taken = false;
  std::string cup, acsc, smacs, rmacs, enacs;
  int colours = 0;
  bool direct = false;
  bool am = false, xenl = false;
  // The strings the renderer moves and repeats with and the keys the
  // terminal reads, in the order of kStringsRead.
  std::vector<std::string> strings_read;
};

constexpr const char* kStringsRead[] = {"cr",  "cud1", "cub1", "ind",  "hpa", "cuu", "cud", "ich1",
                                        "ich", "smir", "rmir", "rep", "csr", "kf5", "kf29"};

std::vector<std::string> StringsReadOf(const TerminfoEntry& entry) {
  return {entry.line_start,  entry.row_down,      entry.column_back, entry.index_down,
          entry.column_move, entry.rows_up,       entry.rows_down,   entry.insert_one,
          entry.insert_some, entry.enter_insert,  entry.exit_insert, entry.repeat,
          entry.scroll_region, entry.f5_key,      entry.ctrl_f5_key};
}

// tigetstr gives null for a string the entry lacks and -1 cast to a pointer for a name that is no
// string capability; both become an empty string.
std::string LibraryString(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// The fields of a reading, each ended by NUL, which no terminfo string holds.
void AppendReading(std::string& out, const char* name) {
  int error = 0;
  const bool taken = setupterm(name, -1, &error) == kSetUpTerminal;
  const auto field = [&out](const std::string& text) { out.append(text).push_back('\0'); };
  field(taken ? "1" : "0");
  if (!taken) return;
  field(LibraryString("cup"));
  field(std::to_string(std::max(0, tigetnum("colors"))));
  field(tigetflag("RGB") > 0 || tigetflag("Tc") > 0 ? "1" : "0");
  for (const char* name : {"acsc", "smacs", "rmacs", "enacs"}) field(LibraryString(name));
  field(tigetflag("am") > 0 ? "1" : "0");
  field(tigetflag("xenl") > 0 ? "1" : "0");
  for (const char* name : kStringsRead) field(LibraryString(name));
  del_curterm(cur_term);
}

// libtinfo's readings of all the names, taken in a child process: setupterm
// leaks what it read of each entry it refuses (the hardcopy and generic
// types), and the child leaves with _exit, before the leak check. They come
// from the system's database, after the one at terminfo where it is given.
std::vector<LibtinfoReading> ReadWithLibtinfo(const std::vector<std::string>& names,
                                              const std::string& terminfo = "") {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {};
  const pid_t child = testing::StartChild([&] {
    ::close(pipe_ends[0]);
    // No database but those asked for, as the program's reader is given them.
    for (const char* variable : {"TERMINFO", "TERMINFO_DIRS", "HOME"}) ::unsetenv(variable);
    if (!terminfo.empty()) ::setenv("TERMINFO", terminfo.c_str(), 1);
    std::string out;
    for (const std::string& name : names) AppendReading(out, name.c_str());
    for (std::size_t at = 0; at < out.size();) {
      const ssize_t written = ::write(pipe_ends[1], out.data() + at, out.size() - at);
      if (written <= 0) ::_exit(1);
      at += static_cast<std::size_t>(written);
    }
  });
  ::close(pipe_ends[1]);
  std::string in;
  char chunk[65536];
  ssize_t count = 0;
  while ((count = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0) in.append(chunk, count);
  ::close(pipe_ends[0]);
  const int status = testing::WaitForChild(child);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::vector<LibtinfoReading> readings;
  std::size_t at = 0;
  const auto field = [&] {
    const std::size_t end = in.find('\0', at);
    if (end == std::string::npos) return std::string();
    std::string text = in.substr(at, end - at);
    at = end + 1;
    return text;
  };
  while (at < in.size()) {
    LibtinfoReading reading;
    reading.taken = field() == "1";
    if (reading.taken) {
      reading.cup = field();
      reading.colours = std::stoi(field());
      reading.direct = field() == "1";
      reading.acsc = field();
      reading.smacs = field();
      reading.rmacs = field();
      reading.enacs = field();
      reading.am = field() == "1";
      reading.xenl = field() == "1";
      for (std::size_t i = 0; i < std::size(kStringsRead); ++i) {
        reading.strings_read.push_back(WithoutTerminfoPadding(field()));
      }
    }
    readings.push_back(std::move(reading));
  }
  return readings;
}

// Every entry of the system's database reads as libtinfo reads it, and those
// libtinfo refuses (hardcopy and generic types) are the ones marked so.
TEST(TerminfoEntryTest, ReadsEveryEntryOfTheDatabaseAsLibtinfoDoes) {
  const TerminfoSearch system_only = testing::SystemTerminfoSearch();
  std::set<std::string> found;
  for (const std::string& directory : system_only.system_directories) {
    std::error_code error;
    for (const auto& file : std::filesystem::recursive_directory_iterator(directory, error)) {
      if (file.is_regular_file()) found.insert(file.path().filename().string());
    }
  }
  const std::vector<std::string> names(found.begin(), found.end());
  ASSERT_GT(names.size(), 10u) << "no terminfo database";
  const std::vector<LibtinfoReading> readings = ReadWithLibtinfo(names);
  ASSERT_EQ(readings.size(), names.size()) << "the child's readings did not all come back";
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE("TERM=" + names[i]);
    const LibtinfoReading& library = readings[i];
    const TerminfoEntry entry = ReadTerminfoEntry(names[i], system_only);
    EXPECT_EQ(entry.known && !entry.hardcopy && !entry.generic, library.taken);
    if (!library.taken) continue;
    EXPECT_EQ(entry.cup, WithoutTerminfoPadding(library.cup));
    EXPECT_EQ(entry.colour_count, library.colours);
    EXPECT_EQ(entry.direct_colour, library.direct);
    EXPECT_EQ(entry.auto_margins, library.am);
    EXPECT_EQ(entry.deferred_wrap, library.xenl);
    EXPECT_EQ(StringsReadOf(entry), library.strings_read);
    const LineDrawingSet expected =
        LineDrawingSet::FromTerminfo(library.acsc, library.smacs, library.rmacs, library.enacs);
    EXPECT_EQ(entry.line_drawing.enter(), expected.enter());
    EXPECT_EQ(entry.line_drawing.exit(), expected.exit());
    EXPECT_EQ(entry.line_drawing.enable(), expected.enable());
    for (int letter = 0; letter < 128; ++letter) {
      EXPECT_EQ(entry.line_drawing.CharacterFor(static_cast<char>(letter)),
                expected.CharacterFor(static_cast<char>(letter)))
          << letter;
    }
  }
}

// A temporary directory for databases compiled with tic.
class TicDirectory {
 public:
  explicit TicDirectory(const std::string& purpose)
      : root_(std::filesystem::temp_directory_path() /
              (purpose + "." + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_);
  }
  ~TicDirectory() {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  TicDirectory(const TicDirectory&) = delete;
  TicDirectory& operator=(const TicDirectory&) = delete;

  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

  // Compiles the source into the database at relative (created if need be);
  // false where tic fails.
  bool Compile(const std::string& relative, const std::string& source) const {
    const std::string database = Path(relative);
    std::filesystem::create_directories(database);
    const std::string file = Path("entry.src");
    std::ofstream(file) << source;
    const std::string command = "tic -x -o '" + database + "' '" + file + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

 private:
  std::filesystem::path root_;
};

// Entries compiled here with tic, in a database of their own.
class CompiledEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tic_.Compile("db", kEntries)) GTEST_SKIP() << "tic cannot compile the entries";
  }
  TerminfoEntry Read(const std::string& term) const {
    return ReadTerminfoEntry(term, {tic_.Path("db"), "", "", {}});
  }

  static constexpr const char* kEntries =
      "t-rgb|RGB flag,\n\tRGB, colors#256, cup=\\E[%i%p1%d;%p2%dH,\n"
      "t-tc|Tc flag after others,\n\tAX, XT, Tc, colors#256, Ms=\\E]52;%p1%s;%p2%s\\007,\n"
      "\tcup=\\E[%i%p1%d;%p2%dH,\n"
      "t-rgb-number|RGB as a number,\n\tRGB#8, colors#256, cup=\\E[%i%p1%d;%p2%dH,\n"
      "t-rgb-zero|RGB as no bits,\n\tRGB#0, colors#256, cup=\\E[%i%p1%d;%p2%dH,\n"
      "t-rgb-string|RGB as a string,\n\tRGB=8/8/8, colors#256, cup=\\E[%i%p1%d;%p2%dH,\n"
      "t-rgb-cancelled|RGB cancelled,\n\tRGB@, use=t-rgb-string,\n"
      "t-direct|32-bit numbers,\n\tRGB, colors#0x1000000, cup=\\E[%i%p1%d;%p2%dH,\n"
      "t-other|other extended flags,\n\tAX, XT, colors#256, cup=\\E[%i%p1%d;%p2%dH$<5>,\n"
      "t-none|nothing but a bell,\n\tbel=^G,\n"
      "t-hardcopy|a printer with ANSI moves,\n\thc, cup=\\E[%i%p1%d;%p2%dH,\n"
      "t-generic|a generic type with ANSI moves,\n\tgn, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH,\n";
  TicDirectory tic_{"terminfo_entry_test"};
};

TEST_F(CompiledEntriesTest, TheRgbAndTcFlagsAndThirtyTwoBitNumbersAreRead) {
  const struct {
    const char* term;
    int colours;
    bool direct;
    bool ansi_cup;
    bool hardcopy = false;
    bool generic = false;
  } cases[] = {
      {"t-rgb", 256, true, true},         {"t-tc", 256, true, true},
      {"t-rgb-number", 256, true, true},  {"t-rgb-zero", 256, false, true},
      {"t-rgb-string", 256, true, true},  {"t-rgb-cancelled", 256, false, true},
      {"t-direct", 0x1000000, true, true},
      {"t-other", 256, false, true},      {"t-none", 0, false, false},
      {"t-hardcopy", 0, false, true, true, false},
      {"t-generic", 0, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const TerminfoEntry entry = Read(c.term);
    EXPECT_TRUE(entry.known);
    EXPECT_EQ(entry.colour_count, c.colours);
    EXPECT_EQ(entry.direct_colour, c.direct);
    EXPECT_EQ(IsAnsiCursorAddress(entry.cup), c.ansi_cup) << entry.cup;
    EXPECT_EQ(entry.hardcopy, c.hardcopy);
    EXPECT_EQ(entry.generic, c.generic);
  }
  // Names that would reach outside the database, or into another of its
  // directories, are none.
  std::filesystem::create_directories(tic_.Path("db/t/t-sub"));
  for (const char* term : {"../t-rgb", "t/../t-rgb", "t-sub/../t-rgb", ".", ""}) {
    EXPECT_FALSE(Read(term).known) << term;
  }
}

TEST_F(CompiledEntriesTest, AnEntryThatIsNotWellFormedIsNotKnown) {
  std::ofstream(tic_.Path("db/t/t-broken")) << "\x1a\x01\x7f\x7f";
  std::ofstream(tic_.Path("db/t/t-empty"));
  // A pipe would hold the start until something wrote to it.
  ASSERT_EQ(::mkfifo(tic_.Path("db/t/t-pipe").c_str(), 0600), 0);
  EXPECT_FALSE(Read("t-broken").known);
  EXPECT_FALSE(Read("t-empty").known);
  EXPECT_FALSE(Read("t-pipe").known);
}

// Where TERMINFO, HOME and TERMINFO_DIRS point (nullptr: unset), by the
// names of the test's databases, and the colors# of the database that the
// entry is to be found in (0: none).
struct SearchCase {
  const char* terminfo;
  const char* home;
  const char* terminfo_dirs;
  int found_in;
};

std::ostream& operator<<(std::ostream& out, const SearchCase& c) {
  const auto named = [](const char* value) { return value ? value : "(unset)"; };
  return out << "TERMINFO=" << named(c.terminfo) << " HOME=" << named(c.home)
             << " TERMINFO_DIRS=" << named(c.terminfo_dirs);
}

// A copy of the compiled entry from, with edit made to its bytes.
void CopyEntry(const std::string& from, const std::string& to,
               const std::function<void(std::string&)>& edit) {
  std::ifstream in(from, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  edit(bytes);
  std::ofstream(to, std::ios::binary) << bytes;
}

// The place of a boolean in a compiled entry: after the header and the names.
std::size_t BooleanAt(const std::string& bytes, std::size_t index) {
  const auto names_size = static_cast<unsigned char>(bytes[2]) |
                          static_cast<unsigned char>(bytes[3]) << 8;
  return 12 + names_size + index;
}

// Files that tic does not write, read as libtinfo reads them: a boolean is
// set only by a 1 (hc and gn here by 2 and by 254, the byte of a cancelled
// one), and an entry is taken from a file's first 32 KB whatever follows.
TEST_F(CompiledEntriesTest, OddFilesAreReadAsLibtinfoReadsThem) {
  constexpr std::size_t kGenericType = 6;
  constexpr std::size_t kHardCopy = 7;
  const std::string hardcopy = tic_.Path("db/t/t-hardcopy");
  const std::string generic = tic_.Path("db/t/t-generic");
  const struct {
    const char* name;
    std::string from;
    std::function<void(std::string&)> edit;
  } files[] = {
      {"t-hc-two", hardcopy, [](std::string& b) { b[BooleanAt(b, kHardCopy)] = 2; }},
      {"t-hc-cancelled", hardcopy, [](std::string& b) { b[BooleanAt(b, kHardCopy)] = '\xfe'; }},
      {"t-gn-two", generic, [](std::string& b) { b[BooleanAt(b, kGenericType)] = 2; }},
      {"t-hc-set", tic_.Path("db/t/t-rgb"), [](std::string& b) { b[BooleanAt(b, kHardCopy)] = 1; }},
      {"t-long-file", tic_.Path("db/t/t-rgb"), [](std::string& b) { b.append(40000, '\0'); }},
  };
  std::vector<std::string> names;
  for (const auto& file : files) {
    CopyEntry(file.from, tic_.Path("db/t/") + file.name, file.edit);
    names.push_back(file.name);
  }
  const std::vector<LibtinfoReading> readings = ReadWithLibtinfo(names, tic_.Path("db"));
  ASSERT_EQ(readings.size(), names.size()) << "the child's readings did not all come back";
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const TerminfoEntry entry = Read(names[i]);
    EXPECT_TRUE(entry.known);
    EXPECT_EQ(!entry.hardcopy && !entry.generic, readings[i].taken);
    if (readings[i].taken) {
      EXPECT_EQ(entry.colour_count, readings[i].colours);
    }
  }
  EXPECT_TRUE(Read("t-long-file").direct_colour);
}

// The bytes of the system's compiled entry for term.
std::string SystemEntryBytes(const std::string& term) {
  for (const std::string& directory : testing::SystemTerminfoSearch().Directories()) {
    std::ifstream in(directory + "/" + term.substr(0, 1) + "/" + term, std::ios::binary);
    if (in) return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return {};
}

// An entry the reader cannot take, in the first place looked in, is passed
// over for the system's good copy, as libtinfo passes over it; one it can
// take, whatever follows it in the file, is the one read.
TEST(TerminfoEntryTest, AnEntryThatCannotBeTakenIsPassedOverForTheNextPlace) {
  const std::string good = SystemEntryBytes("xterm-256color");
  const std::string eight_colours = SystemEntryBytes("xterm");
  if (good.size() < 12 || eight_colours.empty()) GTEST_SKIP() << "no xterm entries here";
  // The string table's size, in the header's last short, claimed so large
  // that the table reaches past the 32 KB read, with the bytes there.
  std::string too_large = good;
  too_large[10] = '\x18';
  too_large[11] = '\x79';  // 31000
  too_large.resize(34000, '\0');
  const struct {
    const char* what;
    std::string bytes;
    int colours;
  } cases[] = {
      {"empty", "", 256},
      {"cut to its first 40 bytes", good.substr(0, 40), 256},
      {"cut to its header", good.substr(0, 12), 256},
      {"a bad magic number", "\x1b\x02" + good.substr(2), 256},
      {"too large", too_large, 256},
      {"another entry, and 40 KB after it", eight_colours + std::string(40000, '\0'), 8},
  };
  TicDirectory first("terminfo_pass_over_test");
  std::filesystem::create_directories(first.Path("x"));
  const std::string file = first.Path("x/xterm-256color");
  TerminfoSearch search = testing::SystemTerminfoSearch();
  search.terminfo = first.Path("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    const TerminfoEntry entry = ReadTerminfoEntry("xterm-256color", search);
    EXPECT_TRUE(entry.known);
    EXPECT_EQ(entry.colour_count, c.colours);
    const std::vector<LibtinfoReading> readings = ReadWithLibtinfo({"xterm-256color"}, search.terminfo);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].colours, c.colours) << "as libtinfo reads it";
  }
  // A directory in the file's place, as a file that cannot be read.
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  EXPECT_EQ(ReadTerminfoEntry("xterm-256color", search).colour_count, 256);
}

// Databases that each hold t-where with a colors# of their own, so that the
// entry read names the database it came from.
class TerminfoSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const struct {
      const char* database;
      int colours;
    } databases[] = {
        {"own", 1},           {"home/.terminfo", 2}, {"dirs-a", 3},  {"dirs-b", 4},
        {"system-1", 5},      {"system-2", 6},       {"hex", 7},     {"both", 8},
        {"home-hex/.terminfo", 9},
    };
    for (const auto& d : databases) {
      const std::string source =
          "t-where|where it was found,\n\tcolors#" + std::to_string(d.colours) + ",\n";
      if (!tic_.Compile(d.database, source)) GTEST_SKIP() << "tic cannot compile the entries";
    }
    // By the first letter's code in hex alone, as on a file system that
    // ignores case; in "both" beside the letter's, with another value.
    MoveToHex("hex");
    MoveToHex("home-hex/.terminfo");
    ASSERT_TRUE(tic_.Compile("both-hex", "t-where|in hex,\n\tcolors#10,\n"));
    MoveToHex("both-hex");
    std::filesystem::rename(tic_.Path("both-hex/74"), tic_.Path("both/74"));
    std::filesystem::create_directories(tic_.Path("empty"));
    std::filesystem::create_directories(tic_.Path("home-none"));
  }

  void MoveToHex(const std::string& database) {
    std::filesystem::rename(tic_.Path(database + "/t"), tic_.Path(database + "/74"));  // 't'
  }

  // The database of that name here; empty for none.
  std::string Under(const char* relative) const {
    return relative == nullptr || *relative == '\0' ? std::string() : tic_.Path(relative);
  }

  // The colors# of t-where as found; 0 where it is not found at all.
  int FoundIn(const char* terminfo, const char* home, const char* terminfo_dirs) const {
    std::string dirs;
    for (std::string_view rest = terminfo_dirs; ; ) {
      const std::size_t colon = rest.find(':');
      const std::string_view part = rest.substr(0, colon);
      dirs += Under(std::string(part).c_str());
      if (colon == std::string_view::npos) break;
      dirs += ':';
      rest.remove_prefix(colon + 1);
    }
    const TerminfoSearch search{Under(terminfo), Under(home), dirs,
                                {tic_.Path("system-1"), tic_.Path("system-2")}};
    const TerminfoEntry entry = ReadTerminfoEntry("t-where", search);
    return entry.known ? entry.colour_count : 0;
  }

  TicDirectory tic_{"terminfo_search_test"};
};

// TERMINFO, ~/.terminfo, each part of TERMINFO_DIRS (an empty one standing
// for the first system directory), then the system's directories; in each,
// the letter's subdirectory, then the hex one.
TEST_F(TerminfoSearchTest, LooksWhereNcursesLooksInItsOrder) {
  const SearchCase cases[] = {
      {"own", "home", "dirs-a", 1},
      {"empty", "home", "dirs-a", 2},
      {nullptr, "home", "dirs-a", 2},
      {nullptr, "home-none", "dirs-a", 3},
      {nullptr, nullptr, "dirs-a", 3},
      {nullptr, nullptr, "empty:dirs-b:dirs-a", 4},
      {nullptr, nullptr, "dirs-a:dirs-b", 3},
      {nullptr, nullptr, "", 5},
      {nullptr, nullptr, "empty", 5},
      {nullptr, nullptr, ":dirs-a", 5},
      {nullptr, nullptr, "empty::dirs-a", 5},
      {nullptr, nullptr, "empty:", 5},
      {nullptr, nullptr, "dirs-b:", 4},
      {"hex", nullptr, "", 7},
      {"hex", "home", "dirs-a", 7},
      {"empty", "home-hex", "dirs-a", 9},
      {nullptr, nullptr, "empty:hex:dirs-a", 7},
      {"both", nullptr, "", 8},
      {"empty", "home-none", "empty", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoundIn(c.terminfo, c.home, c.terminfo_dirs), c.found_in) << c;
  }
  // The second system directory, where the first lacks the entry.
  std::filesystem::remove_all(tic_.Path("system-1/t"));
  EXPECT_EQ(FoundIn(nullptr, nullptr, ""), 6);
  EXPECT_EQ(FoundIn(nullptr, nullptr, ":dirs-a"), 3);
}

// The search the program makes is the environment's, over Debian's own
// directories.
TEST_F(TerminfoSearchTest, TheProgramSearchesAsItsEnvironmentSays) {
  const SearchCase cases[] = {
      {"own", "home", "dirs-a", 1},
      {"", "home", "dirs-a", 2},
      {nullptr, "home-none", "dirs-a", 3},
      {nullptr, "", "dirs-b", 4},
      {nullptr, nullptr, nullptr, 0},
  };
  for (const auto& c : cases) {
    const std::string terminfo = Under(c.terminfo);
    const std::string home = Under(c.home);
    const std::string dirs = Under(c.terminfo_dirs);
    ScopedVariable terminfo_variable("TERMINFO", c.terminfo ? terminfo.c_str() : nullptr);
    ScopedVariable home_variable("HOME", c.home ? home.c_str() : nullptr);
    ScopedVariable dirs_variable("TERMINFO_DIRS", c.terminfo_dirs ? dirs.c_str() : nullptr);
    const TerminfoEntry entry = ReadTerminfoEntry("t-where");
    EXPECT_EQ(entry.known ? entry.colour_count : 0, c.found_in) << c;
  }
  EXPECT_EQ(TerminfoSearch::FromEnvironment().system_directories,
            (std::vector<std::string>{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}));
}

}  // namespace
}  // namespace ostravander::terminal
