#include "terminal/terminal_capabilities.h"

#include <langinfo.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>

#include "terminal/input_decoder.h"

namespace ostravander::terminal {

namespace {

constexpr std::string_view kAsciiCodeset = "ANSI_X3.4-1968";
constexpr int kEightyEightColours = 88;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The DEC video terminals (vt52, vt100, vt220, ...), "dumb", and the
// terminfo convention of "-m" or "-mono" for a terminal's monochrome form.
bool IsMonochromeTerm(std::string_view term) {
  const bool dec_terminal = StartsWith(term, "vt") && term.size() > 2 &&
                            std::isdigit(static_cast<unsigned char>(term[2]));
  return dec_terminal || term == "dumb" || EndsWith(term, "-m") || EndsWith(term, "-mono");
}

// The consoles that do not take the aixterm codes of the bright colours: the
// Linux console takes 90-97 but draws 100-107 as the normal backgrounds, and
// the older consoles know neither.
bool IsEightColourConsole(std::string_view term) {
  constexpr std::array<std::string_view, 4> kPrefixes = {"linux", "cons25", "sun", "ansi"};
  return std::any_of(kPrefixes.begin(), kPrefixes.end(),
                     [term](std::string_view prefix) { return StartsWith(term, prefix); });
}

}  // namespace

Multiplexer MultiplexerOf(const char* tmux, const char* sty) {
  const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
  if (set(sty)) return Multiplexer::kScreen;
  return set(tmux) ? Multiplexer::kTmux : Multiplexer::kNone;
}

RendererCapabilities RendererCapabilitiesOf(const TerminfoEntry& terminfo, Multiplexer within) {
  RendererCapabilities capabilities;
  if (!terminfo.known) return capabilities;
  capabilities.repeat =
      terminfo.repeat == "%p1%c\x1b[%p2%{1}%-%db" && within != Multiplexer::kScreen;
  capabilities.repeat_ascii_only = capabilities.repeat && within == Multiplexer::kTmux;
  capabilities.column_address = terminfo.column_move == "\x1b[%i%p1%dG";
  capabilities.row_moves =
      terminfo.rows_up == "\x1b[%p1%dA" && terminfo.rows_down == "\x1b[%p1%dB";
  capabilities.backspace = terminfo.column_back == "\b";
  capabilities.carriage_return = terminfo.line_start == "\r";
  capabilities.line_feed = terminfo.index_down == "\n" || terminfo.row_down == "\n";
  capabilities.wraps_at_once = terminfo.auto_margins && !terminfo.deferred_wrap;
  capabilities.stays_on_row = !capabilities.wraps_at_once;
  if (!terminfo.insert_one.empty()) {
    capabilities.insert_character = terminfo.insert_one;
  } else if (terminfo.insert_some == "\x1b[%p1%d@") {
    capabilities.insert_character = "\x1b[1@";
  }
  if (!terminfo.enter_insert.empty() && !terminfo.exit_insert.empty()) {
    capabilities.enter_insert = terminfo.enter_insert;
    capabilities.exit_insert = terminfo.exit_insert;
  }
  // Where a region another program left cannot be reset, moves down and
  // line feeds could stop or scroll at its foot.
  if (terminfo.scroll_region == "\x1b[%i%p1%d;%p2%dr") {
    capabilities.reset_scroll_region = "\x1b[r";
  } else if (!terminfo.scroll_region.empty()) {
    capabilities.row_moves = capabilities.line_feed = false;
  }
  return capabilities;
}

RendererCapabilities WithOutputProcessing(RendererCapabilities capabilities,
                                          unsigned output_flags) {
  const bool processed = (output_flags & OPOST) != 0;
  if (processed && (output_flags & (OCRNL | ONOCR)) != 0) capabilities.carriage_return = false;
  capabilities.line_feed_returns = processed && (output_flags & ONLCR) != 0;
  return capabilities;
}

// Below 256 colours terminfo is no better guide than the name: it gives
// xterm, screen and tmux 8 colours, yet all of them show the 16 that the
// aixterm codes 90-97 and 100-107 select, as does nearly every emulator in
// use. With 8 colours the bright foregrounds come out through bold, which all
// of them draw bright. Those 16 are the terminal's own palette, though, often
// far from the PC's; where it takes 256 colours or 24-bit ones the PC's own
// are drawn, and the nearest of the 88 where terminfo gives exactly that
// many (rxvt-unicode, xterm built for 88), whose numbering no other count
// implies. COLORTERM is set by emulators that take 24-bit colours; a
// console that TERM names as one of fewer colours is believed over it, since
// COLORTERM is passed on to programs that run elsewhere (over ssh, under su)
// as well.
ColourDepth ColourDepthFor(std::string_view term, std::string_view colorterm,
                           TerminfoColours terminfo) {
  if (IsMonochromeTerm(term)) return ColourDepth::kMonochrome;
  if (IsEightColourConsole(term)) return ColourDepth::k8;
  // GNU screen passes the COLORTERM of the terminal outside on to the
  // programs inside, yet before version 5 draws no 24-bit colours itself.
  const bool colorterm_says_24_bit =
      !StartsWith(term, "screen") &&
      (EqualsIgnoringCase(colorterm, "truecolor") || EqualsIgnoringCase(colorterm, "24bit"));
  if (terminfo.direct || colorterm_says_24_bit) return ColourDepth::kTrueColour;
  if (terminfo.count >= 256) return ColourDepth::k256;
  if (terminfo.count == kEightyEightColours) return ColourDepth::k88;
  return ColourDepth::k16;
}

// Every frame is drawn with ANSI cursor moves. Driving a terminal of another
// kind (a VT52, say) through terminfo's strings would take a second renderer
// for terminals hardly anyone runs; a terminal that cannot move its cursor at
// all (dumb: an editor's shell buffer, a serial log) would show the escape
// sequences as text. A hardcopy terminal prints on paper, and a generic type
// ("unknown", "dialup") says only that the terminal is not known; libtinfo
// refuses both, whatever else their entries hold.
std::optional<std::string> WhyNotDrivable(std::string_view term, const TerminfoEntry& terminfo) {
  if (!terminfo.known) return std::nullopt;
  const std::string named = "needs a full-screen terminal; TERM=" + std::string(term);
  if (terminfo.hardcopy) return named + " is a printer";
  if (terminfo.generic) return named + " is a generic type";
  if (IsAnsiCursorAddress(terminfo.cup)) return std::nullopt;
  return named + (terminfo.cup.empty() ? " has no cursor moves" : " has no ANSI cursor moves");
}

MouseEncoding MouseEncodingOf(const TerminfoEntry& terminfo, std::string_view term,
                              Multiplexer within) {
  const bool in_screen = within == Multiplexer::kScreen || StartsWith(term, "screen");
  return terminfo.mouse_report == "\x1b[<" && !in_screen ? MouseEncoding::kSgr
                                                          : MouseEncoding::kNormal;
}

// UTF-8 only where the locale says so: a terminal whose locale names ASCII
// (as C and POSIX do, and as no locale set at all means) or another
// character set may show UTF-8's bytes as two or three characters each, or
// take some of them for control codes, and the screen would fall apart;
// ASCII and the line-drawing set read on any terminal.
TextEncoding EncodingOfCodeset(std::string_view codeset) {
  return EqualsIgnoringCase(codeset, "UTF-8") || EqualsIgnoringCase(codeset, "UTF8")
             ? TextEncoding::kUtf8
             : TextEncoding::kSingleByte;
}

bool IsLinuxConsole(std::string_view term) { return StartsWith(term, "linux"); }

// The console's keyboard and display are switched to UTF-8 together (by the
// kernel's default and by unicode_start), so the keyboard's mode tells. Any
// other terminal refuses the console's request.
bool IsUtf8Console(int tty_fd) {
  int mode = 0;
  return ::ioctl(tty_fd, KDGKBMODE, &mode) == 0 && mode == K_UNICODE;
}

bool F5StandsForCtrlF5(const TerminfoEntry& terminfo) {
  return terminfo.known && (terminfo.ctrl_f5_key.empty() || terminfo.ctrl_f5_key == terminfo.f5_key);
}

// ncurses reads it with strtol of base 0 and takes it only whole, not
// below 0 and within an int: so "0300" is octal, as there.
std::chrono::milliseconds EscTimeoutFrom(const char* escdelay) {
  if (escdelay == nullptr) return InputDecoder::kDefaultEscTimeout;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(escdelay, &end, 0);
  if (end == escdelay || *end != '\0' || errno == ERANGE || value < 0 ||
      value > std::numeric_limits<int>::max()) {
    return InputDecoder::kDefaultEscTimeout;
  }
  return std::min(std::chrono::milliseconds(value), kLongestEscDelay);
}

std::string_view CtypeLocaleName(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* name : {lc_all, lc_ctype, lang}) {
    if (name != nullptr && *name != '\0') return name;
  }
  return {};
}

std::string_view CodesetOfLocaleName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view rest = name.substr(dot + 1);
  return rest.substr(0, rest.find('@'));
}

// A locale the system does not have (a name passed on by ssh from another
// machine, say) still says what the user's terminal takes.
std::string EnvironmentCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    const std::string_view named = CodesetOfLocaleName(
        CtypeLocaleName(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")));
    return std::string(named.empty() ? kAsciiCodeset : named);
  }
  std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

}  // namespace ostravander::terminal
