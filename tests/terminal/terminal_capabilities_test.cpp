#include "terminal/terminal_capabilities.h"

#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/terminal_fixture.h"
#include "terminal/terminfo_entry.h"

namespace ostravander::terminal {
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
      {"sun", "", ColourDepth::k8},
      {"sun-color", "", ColourDepth::k8},
      {"vt52", "", ColourDepth::kMonochrome},
      {"vt100", "", ColourDepth::kMonochrome},
      {"vt220", "", ColourDepth::kMonochrome},
      {"vt320-w", "", ColourDepth::kMonochrome},
      {"dumb", "", ColourDepth::kMonochrome},
      {"xterm-mono", "", ColourDepth::kMonochrome},
      {"linux-m", "", ColourDepth::kMonochrome},
      {"xterm-256color", "truecolor", ColourDepth::kTrueColour},
      {"tmux-256color", "24bit", ColourDepth::kTrueColour},
      {"xterm", "TrueColor", ColourDepth::kTrueColour},
      {"xterm", "24BIT", ColourDepth::kTrueColour},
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

// The palette of 16 is the terminal's own; 256 colours or 24-bit ones, where
// terminfo gives them, draw the PC's, and 88 the nearest of that palette.
TEST(TerminalCapabilitiesTest, ColourDepthByTerminfoColours) {
  const TerminfoColours k256Colours{256, false};
  const struct {
    std::string term;
    std::string colorterm;
    TerminfoColours terminfo;
    ColourDepth depth;
  } cases[] = {
      {"xterm-256color", "", k256Colours, ColourDepth::k256},
      {"rxvt-unicode-256color", "", k256Colours, ColourDepth::k256},
      {"screen-256color", "", k256Colours, ColourDepth::k256},
      {"screen-256color", "truecolor", k256Colours, ColourDepth::k256},
      // Exactly 88: that palette's cube and greys; 24-bit still wins.
      {"rxvt-unicode", "", {88, false}, ColourDepth::k88},
      {"xterm-88color", "", {88, false}, ColourDepth::k88},
      {"rxvt-unicode", "truecolor", {88, false}, ColourDepth::kTrueColour},
      {"rxvt-unicode", "", {88, true}, ColourDepth::kTrueColour},
      {"screen", "truecolor", {88, false}, ColourDepth::k88},
      {"xterm-16color", "", {16, false}, ColourDepth::k16},
      {"xterm", "", {8, false}, ColourDepth::k16},
      {"xterm-256color", "truecolor", k256Colours, ColourDepth::kTrueColour},
      {"xterm-direct", "", {0x1000000, true}, ColourDepth::kTrueColour},
      {"tmux-256color", "", {256, true}, ColourDepth::kTrueColour},  // Tc
      {"screen-direct", "", {0x1000000, true}, ColourDepth::kTrueColour},
      // The consoles and monochrome terminals named stay as they are.
      {"linux", "", k256Colours, ColourDepth::k8},
      {"linux", "", {8, true}, ColourDepth::k8},
      {"vt220", "", k256Colours, ColourDepth::kMonochrome},
      {"linux", "", {88, false}, ColourDepth::k8},
      {"vt220", "", {88, false}, ColourDepth::kMonochrome},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColourDepthFor(c.term, c.colorterm, c.terminfo), c.depth)
        << "TERM=" << c.term << " COLORTERM=" << c.colorterm << " colors#" << c.terminfo.count
        << (c.terminfo.direct ? " RGB" : "");
  }
}

// The system's terminfo database: what each entry gives, and whether the
// program draws on that terminal.
TEST(TerminalCapabilitiesTest, DrivesTerminalsWithAnsiCursorMovesAndThoseTerminfoDoesNotKnow) {
  const struct {
    std::string term;
    bool known;
    int colours;
    bool drivable;
  } cases[] = {
      {"xterm-256color", true, 256, true},
      {"screen-256color", true, 256, true},
      {"rxvt-unicode", true, 88, true},
      {"xterm", true, 8, true},
      {"linux", true, 8, true},
      {"vt100", true, 0, true},  // its cup has padding
      {"vt52", true, 0, false},  // ESC Y and the position in two bytes
      {"dumb", true, 0, false},  // no cup at all
      {"no-such-terminal", false, 0, true},
      {"", false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("TERM=" + c.term);
    const TerminfoEntry entry = testing::SystemTerminfoEntry(c.term);
    EXPECT_EQ(entry.known, c.known);
    EXPECT_EQ(entry.colour_count, c.colours);
    EXPECT_FALSE(entry.direct_colour);
    const auto refusal = WhyNotDrivable(c.term, entry);
    EXPECT_EQ(!refusal, c.drivable) << refusal.value_or("");
    if (refusal) {
      EXPECT_NE(refusal->find("full-screen terminal"), std::string::npos) << *refusal;
      EXPECT_NE(refusal->find("TERM=" + c.term), std::string::npos) << *refusal;
    }
  }
}

// A hardcopy terminal (hc) and a generic type (gn) are refused as libtinfo
// refuses them, even with the ANSI cursor moves that would draw elsewhere.
TEST(TerminalCapabilitiesTest, HardcopyAndGenericTypesAreRefusedWhateverTheirCursorMoves) {
  const std::string ansi_cup = "\x1b[%i%p1%d;%p2%dH";
  const struct {
    const char* term;
    bool hardcopy;
    bool generic;
    std::string cup;
    const char* reason;  // nullptr: drivable
  } cases[] = {
      {"ansi-like", false, false, ansi_cup, nullptr},
      {"printer-ansi", true, false, ansi_cup, "is a printer"},
      {"printer", true, false, "", "is a printer"},
      {"dialup-ansi", false, true, ansi_cup, "is a generic type"},
      {"unknown", false, true, "", "is a generic type"},
      {"both", true, true, ansi_cup, "is a printer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    TerminfoEntry entry;
    entry.known = true;
    entry.hardcopy = c.hardcopy;
    entry.generic = c.generic;
    entry.cup = c.cup;
    const auto refusal = WhyNotDrivable(c.term, entry);
    ASSERT_EQ(refusal.has_value(), c.reason != nullptr) << refusal.value_or("");
    if (refusal) {
      EXPECT_EQ(*refusal, "needs a full-screen terminal; TERM=" + std::string(c.term) + " " + c.reason);
    }
  }
  // Debian's hardcopy and generic entries (ncurses-term has most of them).
  for (const char* term : {"tty33", "diablo1740-lm", "unknown"}) {
    const TerminfoEntry entry = testing::SystemTerminfoEntry(term);
    if (!entry.known) continue;
    EXPECT_TRUE(entry.hardcopy || entry.generic) << term;
    EXPECT_TRUE(WhyNotDrivable(term, entry)) << term;
  }
}

// The renderer's capabilities of entries as Debian's database has them: the
// repeat only where it is listed, moves only in their ANSI forms, and the
// bottom-right cell by what each terminal has to insert with.
TEST(TerminalCapabilitiesTest, RendererCapabilitiesFromTheEntries) {
  const struct {
    const char* term;
    bool repeat, column, rows, bs, cr, lf, wraps_at_once;
    const char* insert_character;
    const char* enter_insert;
  } cases[] = {
      {"xterm-256color", true, true, true, true, true, true, false, "\x1b[1@", "\x1b[4h"},
      {"tmux-256color", false, true, true, true, true, true, false, "\x1b[1@", "\x1b[4h"},
      {"linux", false, true, true, true, true, true, false, "\x1b[@", "\x1b[4h"},
      {"ansi", true, true, true, false, true, true, true, "\x1b[1@", ""},
      {"pcansi", false, false, false, false, true, true, true, "", ""},
      {"scoansi", false, false, true, true, false, false, true, "\x1b[@", ""},
      {"cons25", false, false, true, true, true, false, true, "\x1b[@", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const TerminfoEntry entry = testing::SystemTerminfoEntry(c.term);
    ASSERT_TRUE(entry.known);
    const RendererCapabilities got = RendererCapabilitiesOf(entry);
    EXPECT_EQ(got.repeat, c.repeat);
    EXPECT_FALSE(got.repeat_ascii_only);
    EXPECT_EQ(got.column_address, c.column);
    EXPECT_EQ(got.row_moves, c.rows);
    EXPECT_EQ(got.backspace, c.bs);
    EXPECT_EQ(got.carriage_return, c.cr);
    EXPECT_EQ(got.line_feed, c.lf);
    EXPECT_EQ(got.wraps_at_once, c.wraps_at_once);
    EXPECT_EQ(got.stays_on_row, !c.wraps_at_once);
    EXPECT_EQ(got.insert_character, c.insert_character);
    EXPECT_EQ(got.enter_insert, c.enter_insert);
    EXPECT_EQ(got.exit_insert, *c.enter_insert ? "\x1b[4l" : "");
  }
  // Each clear resets the scroll region where the terminal has the ANSI one;
  // with a region it cannot reset, nothing moves down but CUP.
  EXPECT_EQ(RendererCapabilitiesOf(testing::SystemTerminfoEntry("xterm-256color"))
                .reset_scroll_region,
            "\x1b[r");
  EXPECT_EQ(RendererCapabilitiesOf(testing::SystemTerminfoEntry("pcansi")).reset_scroll_region,
            "");
  TerminfoEntry other_region = testing::SystemTerminfoEntry("xterm-256color");
  other_region.scroll_region = "\x1b[%i%p1%d;%p2%d%%v";
  const RendererCapabilities without_reset = RendererCapabilitiesOf(other_region);
  EXPECT_EQ(without_reset.reset_scroll_region, "");
  EXPECT_FALSE(without_reset.row_moves || without_reset.line_feed);
  EXPECT_TRUE(without_reset.carriage_return && without_reset.column_address);
  // A multiplexer takes the program's output whatever TERM names.
  const struct {
    const char* tmux;
    const char* sty;
    bool repeat, ascii_only;
  } within[] = {
      {nullptr, nullptr, true, false},
      {"", "", true, false},
      {"/tmp/tmux-0/default,1,0", nullptr, true, true},
      // GNU screen ignores a repeat, of any glyph.
      {nullptr, "1.pts-0.host", false, false},
      // Which one runs in the other is not known: the screen's rule holds.
      {"/tmp/tmux-0/default,1,0", "1.pts-0.host", false, false},
  };
  for (const auto& c : within) {
    SCOPED_TRACE(std::string("TMUX=") + (c.tmux ? c.tmux : "(unset)") +
                 " STY=" + (c.sty ? c.sty : "(unset)"));
    const RendererCapabilities got = RendererCapabilitiesOf(
        testing::SystemTerminfoEntry("xterm-256color"), MultiplexerOf(c.tmux, c.sty));
    EXPECT_EQ(got.repeat, c.repeat);
    EXPECT_EQ(got.repeat_ascii_only, c.ascii_only);
  }
  // A type terminfo does not know: only what every terminal takes.
  const RendererCapabilities unknown = RendererCapabilitiesOf(TerminfoEntry{});
  EXPECT_FALSE(unknown.repeat || unknown.carriage_return || unknown.stays_on_row ||
               unknown.wraps_at_once);
}

TEST(TerminalCapabilitiesTest, CrAndLfAsTheTtysOutputProcessingSendsThem) {
  RendererCapabilities both;
  both.carriage_return = both.line_feed = true;
  const struct {
    tcflag_t flags;
    bool cr, lf_returns;
  } cases[] = {
      {OPOST | ONLCR, true, true},
      {OPOST, true, false},
      {ONLCR, true, false},  // no processing at all
      {OPOST | ONLCR | OCRNL, false, true},
      {OPOST | ONOCR, false, false},
      {OCRNL | ONOCR, true, false},
  };
  for (const auto& c : cases) {
    const RendererCapabilities got = WithOutputProcessing(both, c.flags);
    EXPECT_EQ(got.carriage_return, c.cr) << c.flags;
    EXPECT_EQ(got.line_feed_returns, c.lf_returns) << c.flags;
    EXPECT_TRUE(got.line_feed) << c.flags;
  }
}

// The SGR form only where the entry's kmous is "\E[<" and no GNU screen
// takes the reports in between, by STY or by a TERM of screen's.
TEST(TerminalCapabilitiesTest, MouseReportsInTheSgrFormOnlyWhereTheEntrySaysAndScreenIsNotBetween) {
  constexpr MouseEncoding kSgr = MouseEncoding::kSgr;
  constexpr MouseEncoding kNormal = MouseEncoding::kNormal;
  const char* const kSty = "4242.pts-3.host";
  const struct {
    const char* entry;  // whose kmous is read
    const char* term;
    const char* sty;
    MouseEncoding expected;
  } cases[] = {
      // kmous=\E[<
      {"xterm-256color", "xterm-256color", nullptr, kSgr},
      {"xterm-256color", "xterm-256color", "", kSgr},
      {"alacritty", "alacritty", nullptr, kSgr},
      {"xterm-256color", "xterm-256color", kSty, kNormal},
      {"xterm-256color", "screen-256color", nullptr, kNormal},
      {"xterm-256color", "screen.xterm-256color", nullptr, kNormal},
      // kmous=\E[M
      {"tmux-256color", "tmux-256color", nullptr, kNormal},
      {"screen", "screen", nullptr, kNormal},
      {"screen-256color", "screen-256color", kSty, kNormal},
      {"linux", "linux", nullptr, kNormal},
      {"rxvt-unicode", "rxvt-unicode", nullptr, kNormal},
      // No kmous at all, or no entry.
      {"vt100", "vt100", nullptr, kNormal},
      {"pcansi", "pcansi", nullptr, kNormal},
      {"no-such-terminal", "no-such-terminal", nullptr, kNormal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("entry ") + c.entry + ", TERM=" + c.term +
                 " STY=" + (c.sty ? c.sty : "(unset)"));
    const TerminfoEntry entry = testing::SystemTerminfoEntry(c.entry);
    EXPECT_EQ(MouseEncodingOf(entry, c.term, MultiplexerOf(nullptr, c.sty)), c.expected);
  }
  // The entry is read as it is, not guessed from its name.
  TerminfoEntry sgr_entry = testing::SystemTerminfoEntry("rxvt-unicode");
  sgr_entry.mouse_report = "\x1b[<";
  EXPECT_EQ(MouseEncodingOf(sgr_entry, "rxvt-unicode", Multiplexer::kTmux), kSgr);
}

// Both spellings, "UTF-8" and "utf8", must count. The empty codeset, which a locale name without
// one yields, means single-byte.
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

// The first argument that is neither null nor empty wins, so a variable set to "" counts as unset.
TEST(TerminalCapabilitiesTest, CtypeLocaleNameFollowsThePrecedenceOfTheVariables) {
  EXPECT_EQ(CtypeLocaleName("de_DE.UTF-8", "C", "C"), "de_DE.UTF-8");
  EXPECT_EQ(CtypeLocaleName("", "C.UTF-8", "C"), "C.UTF-8");
  EXPECT_EQ(CtypeLocaleName(nullptr, nullptr, "en_GB.ISO-8859-1"), "en_GB.ISO-8859-1");
  EXPECT_EQ(CtypeLocaleName(nullptr, "", ""), "");
  EXPECT_EQ(CtypeLocaleName(nullptr, nullptr, nullptr), "");
}

// The codeset is what stands between the dot and any "@" modifier, its spelling kept:
// "de_DE.utf8@euro" gives "utf8". Without a dot it is empty.
TEST(TerminalCapabilitiesTest, CodesetOfLocaleName) {
  EXPECT_EQ(CodesetOfLocaleName("en_US.UTF-8"), "UTF-8");
  EXPECT_EQ(CodesetOfLocaleName("de_DE.utf8@euro"), "utf8");
  EXPECT_EQ(CodesetOfLocaleName("ru_RU.KOI8-R"), "KOI8-R");
  EXPECT_EQ(CodesetOfLocaleName("en_US"), "");
  EXPECT_EQ(CodesetOfLocaleName("C"), "");
  EXPECT_EQ(CodesetOfLocaleName(""), "");
}

// Each case as libncurses 6.4 takes ESCDELAY (get_escdelay after initscr),
// but for its default of a second and the bound.
TEST(TerminalCapabilitiesTest, EscTimeoutFromEscdelayAsNcursesReadsItWithinBounds) {
  using std::chrono::milliseconds;
  const auto kDefault = InputDecoder::kDefaultEscTimeout;
  const struct {
    const char* escdelay;
    milliseconds timeout;
  } cases[] = {
      {"100", milliseconds(100)},
      {"0", milliseconds(0)},
      {"1000", milliseconds(1000)},
      {"+300", milliseconds(300)},
      {" 50", milliseconds(50)},
      {"\t300", milliseconds(300)},
      {"-0", milliseconds(0)},
      {"00", milliseconds(0)},
      {"0300", milliseconds(192)},  // octal
      {"+0300", milliseconds(192)},
      {"0x10", milliseconds(16)},
      {"0X1f", milliseconds(31)},
      {nullptr, kDefault},
      {"", kDefault},
      {"1001", milliseconds(1000)},
      {"2147483647", milliseconds(1000)},
      {"2147483648", kDefault},  // beyond an int
      {"99999999999999999999", kDefault},
      {"-5", kDefault},
      {"+", kDefault},
      {"++3", kDefault},
      {"300 ", kDefault},
      {"50ms", kDefault},
      {"2.5", kDefault},
      {"3e2", kDefault},
      {"08", kDefault},
      {"0x", kDefault},
      {"fast", kDefault},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscTimeoutFrom(c.escdelay), c.timeout)
        << "ESCDELAY=" << (c.escdelay ? c.escdelay : "(unset)");
  }
}

using testing::ScopedVariable;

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
  // The program's own locale is left as it was.
  const std::string own = std::setlocale(LC_CTYPE, nullptr);
  for (const auto& c : cases) {
    ScopedVariable lc_all("LC_ALL", c.lc_all);
    EXPECT_EQ(EnvironmentCodeset(), c.codeset) << "LC_ALL=" << c.lc_all;
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), own) << "LC_ALL=" << c.lc_all;
  }
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides.
TEST(TerminalCapabilitiesTest, EnvironmentCodesetIsThatOfTheFirstLocaleVariableSet) {
  const struct {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    std::string codeset;
  } cases[] = {
      {"C.UTF-8", "C", "C", "UTF-8"},
      {"C", "C.UTF-8", "C.UTF-8", "ANSI_X3.4-1968"},
      {"", "C.UTF-8", "C", "UTF-8"},
      {"", "C", "C.UTF-8", "ANSI_X3.4-1968"},
      {"", "", "C.UTF-8", "UTF-8"},
      {"", "", "xx_YY.ISO-8859-2", "ISO-8859-2"},
      // Locales the system lacks count by their names, in the same order.
      {"", "xx_YY.ISO-8859-2", "C.UTF-8", "ISO-8859-2"},
      {"xx_YY.UTF-8", "xx_YY.ISO-8859-2", "", "UTF-8"},
      {"", "", "", "ANSI_X3.4-1968"},
  };
  for (const auto& c : cases) {
    ScopedVariable lc_all("LC_ALL", c.lc_all);
    ScopedVariable lc_ctype("LC_CTYPE", c.lc_ctype);
    ScopedVariable lang("LANG", c.lang);
    EXPECT_EQ(EnvironmentCodeset(), c.codeset)
        << "LC_ALL=" << c.lc_all << " LC_CTYPE=" << c.lc_ctype << " LANG=" << c.lang;
  }
}

// Only a console answers the console's request; a pseudo-terminal (every
// emulator, tmux, ssh) keeps the locale's say.
TEST(TerminalCapabilitiesTest, APseudoTerminalIsNoUtf8Console) {
  int master = -1;
  int terminal = -1;
  // ASSERT, because without the pair the checks below would run on -1.
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(IsUtf8Console(terminal));
  close(master);
  close(terminal);
  // A descriptor that is not open must simply give false.
  EXPECT_FALSE(IsUtf8Console(-1));
}

// F5 starts a move where the entry gives Ctrl+F5 nothing of its own: the
// Linux console's keymap sends both as ESC [ [ E.
TEST(TerminalCapabilitiesTest, F5StandsForCtrlF5WhereTheEntryCannotTellThemApart) {
  const struct {
    const char* term;
    bool f5_stands_for_ctrl_f5;
  } cases[] = {
      {"linux", true},           {"screen", true},          {"xterm-256color", false},
      {"tmux-256color", false},  {"no-such-terminal", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(F5StandsForCtrlF5(testing::SystemTerminfoEntry(c.term)), c.f5_stands_for_ctrl_f5)
        << c.term;
  }
  TerminfoEntry same;
  same.known = true;
  same.f5_key = same.ctrl_f5_key = "\x1b[15~";
  EXPECT_TRUE(F5StandsForCtrlF5(same));
  same.ctrl_f5_key = "\x1b[15;5~";
  EXPECT_FALSE(F5StandsForCtrlF5(same));
}

TEST(TerminalCapabilitiesTest, LinuxConsoleByTermName) {
  EXPECT_TRUE(IsLinuxConsole("linux"));
  EXPECT_FALSE(IsLinuxConsole("xterm"));
  EXPECT_FALSE(IsLinuxConsole(""));
}

}  // namespace
}  // namespace ostravander::terminal
