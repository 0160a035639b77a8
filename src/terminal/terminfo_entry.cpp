#include "terminal/terminfo_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace ostravander::terminal {

namespace {

// The compiled entry's format is term(5)'s. It is read here rather than
// through libtinfo's setupterm, which for the few capabilities the program
// wants touches a quarter of a megabyte of the library, the C library and
// the stack: a tenth of the program's resident memory.
constexpr int kMagic16BitNumbers = 0432;
constexpr int kMagic32BitNumbers = 01036;
constexpr std::size_t kLargestEntry = 32768;
constexpr std::size_t kLongestName = 256;

// The places of the capabilities in the standard order (term.h's).
constexpr std::size_t kAutoMargins = 1;
constexpr std::size_t kDeferredWrap = 4;
constexpr std::size_t kGenericType = 6;
constexpr std::size_t kHardCopy = 7;
constexpr std::size_t kColours = 13;
constexpr std::size_t kCarriageReturn = 2;
constexpr std::size_t kScrollRegion = 3;
constexpr std::size_t kColumnAddress = 8;
constexpr std::size_t kCursorAddress = 10;
constexpr std::size_t kCursorDown = 11;
constexpr std::size_t kCursorBack = 14;
constexpr std::size_t kEnterInsert = 31;
constexpr std::size_t kExitInsert = 42;
constexpr std::size_t kInsertCharacter = 52;
constexpr std::size_t kRowsDown = 107;
constexpr std::size_t kInsertCharacters = 108;
constexpr std::size_t kRowsUp = 114;
constexpr std::size_t kRepeat = 121;
constexpr std::size_t kScrollForward = 129;
constexpr std::size_t kMouseReport = 355;
constexpr std::size_t kKeyF5 = 71;
constexpr std::size_t kKeyF29 = 234;  // Ctrl+F5, as terminfo counts function keys

// The strings the renderer may move and repeat with, and where they are.
constexpr std::pair<std::string TerminfoEntry::*, std::size_t> kRendererStrings[] = {
    {&TerminfoEntry::line_start, kCarriageReturn},
    {&TerminfoEntry::row_down, kCursorDown},
    {&TerminfoEntry::column_back, kCursorBack},
    {&TerminfoEntry::index_down, kScrollForward},
    {&TerminfoEntry::column_move, kColumnAddress},
    {&TerminfoEntry::rows_up, kRowsUp},
    {&TerminfoEntry::rows_down, kRowsDown},
    {&TerminfoEntry::insert_one, kInsertCharacter},
    {&TerminfoEntry::insert_some, kInsertCharacters},
    {&TerminfoEntry::enter_insert, kEnterInsert},
    {&TerminfoEntry::exit_insert, kExitInsert},
    {&TerminfoEntry::repeat, kRepeat},
    {&TerminfoEntry::scroll_region, kScrollRegion},
};
constexpr std::size_t kEnterAltCharset = 25;
constexpr std::size_t kExitAltCharset = 38;
constexpr std::size_t kAcsChars = 146;
constexpr std::size_t kEnaAcs = 155;

// Where ncurses looks on Debian (infocmp -D), after TERMINFO, ~/.terminfo and
// TERMINFO_DIRS. The first is its default, which an empty part of
// TERMINFO_DIRS stands for.
constexpr std::array<const char*, 3> kSystemDirectories = {"/etc/terminfo", "/lib/terminfo",
                                                           "/usr/share/terminfo"};

bool IsPaddingByte(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '*' || c == '/'; }

// Only a regular file: opening a pipe or a device could wait for ever. As
// libtinfo does, only the first kLargestEntry bytes are read, and an entry
// is taken from them whatever follows.
std::optional<std::string> ReadEntryFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat file {};
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes(kLargestEntry, '\0');
  std::size_t filled = 0;
  ssize_t count = 0;
  while (filled < bytes.size() &&
         (count = ::read(fd, bytes.data() + filled, bytes.size() - filled)) > 0) {
    filled += static_cast<std::size_t>(count);
  }
  ::close(fd);
  if (count < 0) return std::nullopt;
  bytes.resize(filled);
  return bytes;
}

// A name that could reach outside the database is none.
bool IsTerminalName(const std::string& term) {
  return !term.empty() && term.size() <= kLongestName && term.find('/') == std::string::npos &&
         term[0] != '.';
}

// Reads the little-endian fields of a compiled entry; every read past the
// end gives nothing and marks the entry as broken.
class EntryReader {
 public:
  explicit EntryReader(std::string_view bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  std::size_t at() const { return at_; }
  void Skip(std::size_t count) {
    if (count > bytes_.size() - at_) ok_ = false;
    at_ = std::min(bytes_.size(), at_ + count);
  }
  void AlignToEven() {
    if (at_ % 2 != 0 && at_ < bytes_.size()) ++at_;
  }
  int Short() { return static_cast<std::int16_t>(Unsigned(2)); }
  int Number(std::size_t width) {
    return width == 2 ? Short() : static_cast<int>(static_cast<std::int32_t>(Unsigned(4)));
  }
  std::vector<int> Shorts(std::size_t count) { return Numbers(count, 2); }
  std::vector<int> Numbers(std::size_t count, std::size_t width) {
    std::vector<int> values;
    for (std::size_t i = 0; i < count && ok_; ++i) values.push_back(Number(width));
    return values;
  }
  std::string_view Bytes(std::size_t count) {
    const std::size_t start = at_;
    Skip(count);
    return bytes_.substr(start, at_ - start);
  }

 private:
  std::uint32_t Unsigned(std::size_t width) {
    if (width > bytes_.size() - at_) {
      ok_ = false;
      at_ = bytes_.size();
      return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    }
    at_ += width;
    return value;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The text at offset in a table of strings ended by NUL; nothing for a
// negative offset (absent or cancelled) or one outside the table.
std::optional<std::string> TableString(std::string_view table, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
  const std::string_view from = table.substr(static_cast<std::size_t>(offset));
  return std::string(from.substr(0, from.find('\0')));
}

// The extended capabilities (ncurses's and tmux's own, such as RGB and
// Tc): whether one of those named is there as a true flag, a positive
// number or a string.
bool HasExtendedCapability(EntryReader& reader, std::size_t number_width,
                           std::initializer_list<std::string_view> names) {
  reader.AlignToEven();
  const std::vector<int> header = reader.Shorts(5);
  if (!reader.ok() || std::any_of(header.begin(), header.end(), [](int n) { return n < 0; })) {
    return false;
  }
  const auto flags = static_cast<std::size_t>(header[0]);
  const auto numbers = static_cast<std::size_t>(header[1]);
  const auto strings = static_cast<std::size_t>(header[2]);
  const auto table_size = static_cast<std::size_t>(header[4]);
  const std::string_view flag_values = reader.Bytes(flags);
  reader.AlignToEven();
  const std::vector<int> number_values = reader.Numbers(numbers, number_width);
  const std::vector<int> string_offsets = reader.Shorts(strings);
  const std::vector<int> name_offsets = reader.Shorts(flags + numbers + strings);
  const std::string_view table = reader.Bytes(table_size);
  if (!reader.ok()) return false;
  // The names follow the last of the strings' values.
  std::size_t names_start = 0;
  for (int offset : string_offsets) {
    if (const auto value = TableString(table, offset)) {
      names_start = std::max(names_start, static_cast<std::size_t>(offset) + value->size() + 1);
    }
  }
  const std::string_view names_table = table.substr(std::min(names_start, table.size()));
  for (std::size_t i = 0; i < name_offsets.size(); ++i) {
    const auto name = TableString(names_table, name_offsets[i]);
    if (!name || std::find(names.begin(), names.end(), *name) == names.end()) continue;
    if (i < flags) {
      if (flag_values[i] == 1) return true;
    } else if (i < flags + numbers) {
      if (number_values[i - flags] > 0) return true;
    } else if (TableString(table, string_offsets[i - flags - numbers])) {
      return true;
    }
  }
  return false;
}

// What the program takes from a compiled entry; nothing for one that is
// not well formed.
std::optional<TerminfoEntry> ParseCompiledEntry(std::string_view bytes) {
  EntryReader reader(bytes);
  const int magic = reader.Short();
  if (magic != kMagic16BitNumbers && magic != kMagic32BitNumbers) return std::nullopt;
  const std::size_t number_width = magic == kMagic16BitNumbers ? 2 : 4;
  const std::vector<int> sizes = reader.Shorts(5);
  if (!reader.ok() || std::any_of(sizes.begin(), sizes.end(), [](int n) { return n < 0; })) {
    return std::nullopt;
  }
  reader.Skip(static_cast<std::size_t>(sizes[0]));  // the names
  const std::string_view flags = reader.Bytes(static_cast<std::size_t>(sizes[1]));
  reader.AlignToEven();
  const std::vector<int> numbers = reader.Numbers(static_cast<std::size_t>(sizes[2]), number_width);
  const std::vector<int> string_offsets = reader.Shorts(static_cast<std::size_t>(sizes[3]));
  const std::string_view table = reader.Bytes(static_cast<std::size_t>(sizes[4]));
  if (!reader.ok()) return std::nullopt;
  const auto string = [&](std::size_t index) {
    return index < string_offsets.size() ? TableString(table, string_offsets[index]).value_or("")
                                         : std::string();
  };
  const auto flag = [&](std::size_t index) { return index < flags.size() && flags[index] == 1; };
  TerminfoEntry entry;
  entry.known = true;
  entry.hardcopy = flag(kHardCopy);
  entry.generic = flag(kGenericType);
  const auto unpadded = [&](std::size_t index) { return WithoutTerminfoPadding(string(index)); };
  entry.cup = unpadded(kCursorAddress);
  entry.colour_count = kColours < numbers.size() ? std::max(0, numbers[kColours]) : 0;
  entry.line_drawing = LineDrawingSet::FromTerminfo(string(kAcsChars), string(kEnterAltCharset),
                                                    string(kExitAltCharset), string(kEnaAcs));
  entry.auto_margins = flag(kAutoMargins);
  entry.deferred_wrap = flag(kDeferredWrap);
  for (const auto& [field, index] : kRendererStrings) entry.*field = unpadded(index);
  entry.mouse_report = string(kMouseReport);
  entry.f5_key = unpadded(kKeyF5);
  entry.ctrl_f5_key = unpadded(kKeyF29);
  entry.direct_colour =
      reader.at() < bytes.size() && HasExtendedCapability(reader, number_width, {"RGB", "Tc"});
  return entry;
}

// As libtinfo does, an entry that cannot be taken (empty, cut short, of no
// known format, or reaching past the bytes read) is passed over for the
// next place, as a file that cannot be read is.
std::optional<TerminfoEntry> FindEntry(const std::string& term, const TerminfoSearch& search) {
  if (!IsTerminalName(term)) return std::nullopt;
  constexpr char kHex[] = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(term[0]);
  // By the first letter, or by its code in hex on file systems that ignore case.
  const std::string subdirectories[] = {std::string(1, term[0]),
                                        {kHex[first >> 4], kHex[first & 0x0F]}};
  for (const std::string& directory : search.Directories()) {
    for (const std::string& subdirectory : subdirectories) {
      const auto bytes = ReadEntryFile(directory + "/" + subdirectory + "/" + term);
      if (!bytes) continue;
      if (auto entry = ParseCompiledEntry(*bytes)) return entry;
    }
  }
  return std::nullopt;
}

std::string EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string WithoutTerminfoPadding(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, 2) == "$<") {
      const std::size_t close = text.find('>', at + 2);
      const std::string_view inside =
          close == std::string_view::npos ? std::string_view{} : text.substr(at + 2, close - at - 2);
      if (close != std::string_view::npos && std::all_of(inside.begin(), inside.end(), IsPaddingByte)) {
        at = close + 1;
        continue;
      }
    }
    out += text[at++];
  }
  return out;
}

bool IsAnsiCursorAddress(std::string_view cup) { return cup == "\x1b[%i%p1%d;%p2%dH"; }

TerminfoEntry TerminfoEntryFromCompiled(std::string_view compiled) {
  return ParseCompiledEntry(compiled).value_or(TerminfoEntry{});
}

TerminfoSearch TerminfoSearch::FromEnvironment() {
  return {EnvironmentVariable("TERMINFO"), EnvironmentVariable("HOME"),
          EnvironmentVariable("TERMINFO_DIRS"),
          {kSystemDirectories.begin(), kSystemDirectories.end()}};
}

std::vector<std::string> TerminfoSearch::Directories() const {
  std::vector<std::string> directories;
  if (!terminfo.empty()) directories.push_back(terminfo);
  if (!home.empty()) directories.push_back(home + "/.terminfo");
  if (!terminfo_dirs.empty()) {
    for (std::size_t start = 0;;) {
      const std::size_t colon = terminfo_dirs.find(':', start);
      const std::string part = terminfo_dirs.substr(start, colon - start);
      if (!part.empty()) {
        directories.push_back(part);
      } else if (!system_directories.empty()) {
        directories.push_back(system_directories.front());
      }
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  directories.insert(directories.end(), system_directories.begin(), system_directories.end());
  return directories;
}

TerminfoEntry ReadTerminfoEntry(const std::string& term, const TerminfoSearch& search) {
  return FindEntry(term, search).value_or(TerminfoEntry{});
}

}  // namespace ostravander::terminal
