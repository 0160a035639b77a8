#include "platform/terminal/terminal_capabilities.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>

namespace ostravander::platform {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

// Terminfo is no better guide here than the name: it gives xterm, screen and
// tmux 8 colours, yet all of them show the 16 that the aixterm codes 90-97 and
// 100-107 select, as does nearly every emulator in use. The consoles below do
// not: the Linux console takes 90-97 but draws 100-107 as the normal
// backgrounds, and the older consoles know neither. With 8 colours the bright
// foregrounds come out through bold, which all of them draw bright.
ColourDepth ColourDepthForTerm(std::string_view term) {
  constexpr std::array<std::string_view, 4> kEightColourPrefixes = {"linux", "cons25", "sun",
                                                                    "ansi"};
  for (std::string_view prefix : kEightColourPrefixes) {
    if (StartsWith(term, prefix)) return ColourDepth::k8;
  }
  return ColourDepth::k16;
}

// The C and POSIX locales name ASCII, but a terminal behind them nearly
// always takes UTF-8, and the glyphs have no ASCII form; only a locale that
// names some other character set asks for the stand-ins.
GlyphMode GlyphModeForCodeset(std::string_view codeset) {
  constexpr std::array<std::string_view, 5> kUtf8Codesets = {"UTF-8", "UTF8", "ANSI_X3.4-1968",
                                                             "ASCII", "US-ASCII"};
  for (std::string_view name : kUtf8Codesets) {
    if (EqualsIgnoringCase(codeset, name)) return GlyphMode::kUtf8;
  }
  return GlyphMode::kAscii;
}

bool IsLinuxConsole(std::string_view term) { return StartsWith(term, "linux"); }

std::string EnvironmentCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) return "ANSI_X3.4-1968";
  std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

}  // namespace ostravander::platform
