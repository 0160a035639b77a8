#include "terminal/terminal_capabilities.h"

#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ostravander::platform {
namespace {

TEST(TerminalCapabilitiesTest, ColourDepthByTermNameAndColorterm) {
  const struct {
    std::string term;
    std::string colorterm;
    ColourDepth depth;
  } cases[] = {
      {"xterm", "", ColourDepth::k16},
      {"xterm-256color", "", ColourDepth::k16},
      {"screen", "", ColourDepth::k16},
      {"tmux-256color", "", ColourDepth::k16},
      {"rxvt-unicode", "", ColourDepth::k16},
      {"", "", ColourDepth::k16},
      {"vte-256color", "", ColourDepth::k16},
      {"linux", "", ColourDepth::k8},
      {"linux-16color", "", ColourDepth::k8},
      {"cons25", "", ColourDepth::k8},
      {"ansi", "", ColourDepth::k8},
      {"vt52", "", ColourDepth::kMonochrome},
      {"vt100", "", ColourDepth::kMonochrome},
      {"vt220", "", ColourDepth::kMonochrome},
      {"vt320-w", "", ColourDepth::kMonochrome},
      {"dumb", "", ColourDepth::kMonochrome},
      {"xterm-mono", "", ColourDepth::kMonochrome},
      {"linux-m", "", ColourDepth::kMonochrome},
      {"xterm-256color", "truecolor", ColourDepth::kTrueColour},
      {"tmux-256color", "24bit", ColourDepth::kTrueColour},
      {"xterm", "yes", ColourDepth::k16},
      {"xterm", "256", ColourDepth::k16},
      // COLORTERM travels with the environment; these terminals are named.
      {"linux", "truecolor", ColourDepth::k8},
      {"vt220", "truecolor", ColourDepth::kMonochrome},
      // GNU screen passes on the COLORTERM of the terminal outside it.
      {"screen-256color", "truecolor", ColourDepth::k16},
      {"screen", "24bit", ColourDepth::k16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColourDepthFor(c.term, c.colorterm), c.depth)
        << "TERM=" << c.term << " COLORTERM=" << c.colorterm;
  }
}

TEST(TerminalCapabilitiesTest, GlyphsAreUtf8OnlyWhereTheLocaleNamesUtf8) {
  const struct {
    std::string codeset;
    TextEncoding mode;
  } cases[] = {
      {"UTF-8", TextEncoding::kUtf8},           {"utf8", TextEncoding::kUtf8},
      {"ANSI_X3.4-1968", TextEncoding::kSingleByte}, {"ISO-8859-1", TextEncoding::kSingleByte},
      {"ISO-8859-15", TextEncoding::kSingleByte},    {"KOI8-R", TextEncoding::kSingleByte},
      {"", TextEncoding::kSingleByte},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodingOfCodeset(c.codeset), c.mode) << "codeset " << c.codeset;
  }
}

TEST(TerminalCapabilitiesTest, CtypeLocaleNameFollowsThePrecedenceOfTheVariables) {
  EXPECT_EQ(CtypeLocaleName("de_DE.UTF-8", "C", "C"), "de_DE.UTF-8");
  EXPECT_EQ(CtypeLocaleName("", "C.UTF-8", "C"), "C.UTF-8");
  EXPECT_EQ(CtypeLocaleName(nullptr, nullptr, "en_GB.ISO-8859-1"), "en_GB.ISO-8859-1");
  EXPECT_EQ(CtypeLocaleName(nullptr, "", ""), "");
  EXPECT_EQ(CtypeLocaleName(nullptr, nullptr, nullptr), "");
}

TEST(TerminalCapabilitiesTest, CodesetOfLocaleName) {
  EXPECT_EQ(CodesetOfLocaleName("en_US.UTF-8"), "UTF-8");
  EXPECT_EQ(CodesetOfLocaleName("de_DE.utf8@euro"), "utf8");
  EXPECT_EQ(CodesetOfLocaleName("ru_RU.KOI8-R"), "KOI8-R");
  EXPECT_EQ(CodesetOfLocaleName("en_US"), "");
  EXPECT_EQ(CodesetOfLocaleName("C"), "");
  EXPECT_EQ(CodesetOfLocaleName(""), "");
}

// Sets an environment variable for its lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(TerminalCapabilitiesTest, EnvironmentCodesetAlsoOfALocaleTheSystemLacks) {
  const struct {
    const char* lc_all;
    std::string codeset;
  } cases[] = {
      {"C", "ANSI_X3.4-1968"},
      {"POSIX", "ANSI_X3.4-1968"},
      {"C.UTF-8", "UTF-8"},
      {"xx_YY.UTF-8", "UTF-8"},  // no such locale anywhere
      {"xx_YY.ISO-8859-2", "ISO-8859-2"},
      {"xx_YY", "ANSI_X3.4-1968"},
  };
  for (const auto& c : cases) {
    ScopedVariable lc_all("LC_ALL", c.lc_all);
    EXPECT_EQ(EnvironmentCodeset(), c.codeset) << "LC_ALL=" << c.lc_all;
  }
}

// Only a console answers the console's request; a pseudo-terminal (every
// emulator, tmux, ssh) keeps the locale's say.
TEST(TerminalCapabilitiesTest, APseudoTerminalIsNoUtf8Console) {
  int master = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(IsUtf8Console(terminal));
  close(master);
  close(terminal);
  EXPECT_FALSE(IsUtf8Console(-1));
}

TEST(TerminalCapabilitiesTest, LinuxConsoleByTermName) {
  EXPECT_TRUE(IsLinuxConsole("linux"));
  EXPECT_FALSE(IsLinuxConsole("xterm"));
  EXPECT_FALSE(IsLinuxConsole(""));
}

}  // namespace
}  // namespace ostravander::platform
