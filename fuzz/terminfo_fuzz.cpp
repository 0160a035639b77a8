// Arbitrary bytes as a compiled terminfo entry (term(5)), as the program
// reads them from a file that TERMINFO, HOME or TERMINFO_DIRS leads it to.
// The input is the file's contents, so that real entries are seeds as they
// are.
//
// Checked: an entry is known only with one of the two magic numbers and a
// whole header, and one that is not holds nothing; a known entry's colours
// are not negative and a line-drawing set is entered and left again; the
// program refuses the terminal exactly when the entry is a
// hardcopy or generic type or has no ANSI cursor address, in a line that
// names it; and nothing is read past the input's end: the same bytes read
// from inside a larger buffer give the same entry.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminfo_entry.h"

namespace {

using ostravander::terminal::TerminfoEntry;

constexpr std::size_t kHeaderSize = 12;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "terminfo fault: %s\n", what);
  std::abort();
}

bool HasMagic(std::string_view bytes) {
  return bytes.substr(0, 2) == std::string_view("\x1a\x01", 2) ||
         bytes.substr(0, 2) == std::string_view("\x1e\x02", 2);
}

bool SameEntry(const TerminfoEntry& a, const TerminfoEntry& b) {
  if (a.known != b.known || a.hardcopy != b.hardcopy || a.generic != b.generic ||
      a.cup != b.cup || a.colour_count != b.colour_count || a.direct_colour != b.direct_colour ||
      a.line_drawing.enter() != b.line_drawing.enter() ||
      a.line_drawing.exit() != b.line_drawing.exit() ||
      a.line_drawing.enable() != b.line_drawing.enable()) {
    return false;
  }
  for (int letter = 0; letter < 128; ++letter) {
    const char c = static_cast<char>(letter);
    if (a.line_drawing.CharacterFor(c) != b.line_drawing.CharacterFor(c)) return false;
  }
  return true;
}

void CheckRefusal(const TerminfoEntry& entry) {
  const std::string term = "t-fuzz";
  const auto refusal = ostravander::terminal::WhyNotDrivable(term, entry);
  const bool refused = entry.known && (entry.hardcopy || entry.generic ||
                                       !ostravander::terminal::IsAnsiCursorAddress(entry.cup));
  Require(refusal.has_value() == refused, "refused otherwise than its entry says");
  if (refusal) {
    Require(refusal->find("TERM=" + term) != std::string::npos, "a refusal not naming TERM");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TerminfoEntry entry = ostravander::terminal::TerminfoEntryFromCompiled(bytes);
  if (entry.known) {
    Require(size >= kHeaderSize && HasMagic(bytes), "known without a whole header");
    Require(entry.colour_count >= 0, "a negative number of colours");
    Require(entry.line_drawing.empty() == entry.line_drawing.exit().empty(),
            "a line-drawing set entered but not left");
  } else {
    Require(!entry.hardcopy && !entry.generic && entry.cup.empty() && entry.colour_count == 0 &&
                !entry.direct_colour && entry.line_drawing.empty(),
            "an entry that is not known but holds capabilities");
  }
  CheckRefusal(entry);
  // The same bytes with more after them, outside the view: a read past the
  // view's end would see them.
  std::string larger(bytes);
  larger.append(4096, '\x01');
  Require(SameEntry(entry, ostravander::terminal::TerminfoEntryFromCompiled(
                               std::string_view(larger.data(), size))),
          "the bytes after the entry changed it");
  return 0;
}
