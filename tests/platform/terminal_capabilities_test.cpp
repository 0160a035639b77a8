/*
 * Checks, by direct calls with literal names, how the terminal type decides the colour depth and
 * the Linux console test, and how the locale's codeset decides between UTF-8 and ASCII glyphs.
 */
#include "platform/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string>

namespace ostravander::platform {
namespace {

TEST(TerminalCapabilitiesTest, ColourDepthByTermName) {
  // The number in linux-16color does not lift it to k16, and an empty name gets k16, not the
  // smaller depth.
  const struct {
    std::string term;
    ColourDepth depth;
  } cases[] = {
      {"xterm", ColourDepth::k16},       {"xterm-256color", ColourDepth::k16},
      {"screen", ColourDepth::k16},      {"tmux-256color", ColourDepth::k16},
      {"rxvt-unicode", ColourDepth::k16}, {"", ColourDepth::k16},
      {"linux", ColourDepth::k8},        {"linux-16color", ColourDepth::k8},
      {"cons25", ColourDepth::k8},       {"ansi", ColourDepth::k8},
  };
  for (const auto& c : cases) EXPECT_EQ(ColourDepthForTerm(c.term), c.depth) << "TERM=" << c.term;
}

TEST(TerminalCapabilitiesTest, GlyphsAreUtf8UnlessTheLocaleNamesAnotherCharacterSet) {
  // ANSI_X3.4-1968 is glibc's codeset name for the plain C locale; it counts as no choice of
  // character set, so UTF-8 is still expected.
  const struct {
    std::string codeset;
    GlyphMode mode;
  } cases[] = {
      {"UTF-8", GlyphMode::kUtf8},       {"utf8", GlyphMode::kUtf8},
      {"ANSI_X3.4-1968", GlyphMode::kUtf8}, {"ISO-8859-1", GlyphMode::kAscii},
      {"ISO-8859-15", GlyphMode::kAscii}, {"KOI8-R", GlyphMode::kAscii},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GlyphModeForCodeset(c.codeset), c.mode) << "codeset " << c.codeset;
  }
}

TEST(TerminalCapabilitiesTest, LinuxConsoleByTermName) {
  EXPECT_TRUE(IsLinuxConsole("linux"));
  EXPECT_FALSE(IsLinuxConsole("xterm"));
  EXPECT_FALSE(IsLinuxConsole(""));
}

}  // namespace
}  // namespace ostravander::platform
