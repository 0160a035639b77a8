#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/colour_depth.h"
#include "terminal/mouse_encoding.h"
#include "terminal/renderer_capabilities.h"
#include "terminal/terminfo_entry.h"
#include "terminal/text_encoding.h"

namespace ostravander::terminal {

// What the terminfo entry of a terminal says of its colours.
struct TerminfoColours {
  int count = 0;        // colors
  bool direct = false;  // the RGB or Tc flag
};

// How many colours a terminal shows, from its TERM name, the COLORTERM value
// its emulator sets and its terminfo entry.
ColourDepth ColourDepthFor(std::string_view term, std::string_view colorterm,
                           TerminfoColours terminfo = {});

// The terminal multiplexer that takes the program's output, whatever TERM
// names: tmux, which repeats only an ASCII glyph, or GNU screen, which
// repeats none.
enum class Multiplexer { kNone, kTmux, kScreen };

// The multiplexer from the variables each sets for the programs it runs:
// TMUX for tmux, STY for GNU screen. Where both are set, the one inside the
// other is not known, and screen's rule is the one safe in both.
Multiplexer MultiplexerOf(const char* tmux, const char* sty);

// What the renderer may use of a terminal's entry: each string only in the
// ANSI form the renderer writes it in. An entry that is not known gives
// nothing beyond what every terminal takes. A multiplexer's output is
// repeated only as far as it repeats, whatever the entry says. The repeat
// is only claimed here: the terminal is asked before it is used
// (repeat_probe.h); TMUX and STY only narrow what it is asked.
RendererCapabilities RendererCapabilitiesOf(const TerminfoEntry& terminfo,
                                            Multiplexer within = Multiplexer::kNone);

// The capabilities as the tty's output processing leaves them (its c_oflag):
// CR only where it reaches the terminal as CR, LF known to return where the
// tty sends it as CR LF.
RendererCapabilities WithOutputProcessing(RendererCapabilities capabilities,
                                          unsigned output_flags);

// Why the program cannot draw on a terminal of this type, in words fit for
// the user; nothing where it can. The screen is drawn with ANSI cursor moves,
// which a type terminfo does not know is taken to take. A hardcopy or a
// generic type is refused whatever its entry holds, as libtinfo refuses it.
std::optional<std::string> WhyNotDrivable(std::string_view term, const TerminfoEntry& terminfo);

// The mouse reports in the SGR form only where the entry says the terminal
// sends them so (its kmous) and GNU screen is not in between: screen reads
// the reports of the terminal outside it in the normal encoding alone, and
// passes what follows an SGR report's "ESC [ <" on as typed text. An entry
// with no kmous gets the normal encoding too: every terminal that reports a
// mouse at all sends it, and a program in between that passes modes on
// without reading SGR reports is left nothing to misread.
MouseEncoding MouseEncodingOf(const TerminfoEntry& terminfo, std::string_view term,
                              Multiplexer within);

// Whether F5 stands for Ctrl+F5: where the entry gives Ctrl+F5 (kf29) no
// sequence of its own beside F5's, the terminal cannot tell the two apart.
// The Linux console's keymap sends both as F5, and the console has no
// mouse: F5 is then the one way to move a window. F5 means nothing else to
// the program. An entry that is not known says nothing.
bool F5StandsForCtrlF5(const TerminfoEntry& terminfo);

// The terminal's encoding for a locale of this codeset name.
TextEncoding EncodingOfCodeset(std::string_view codeset);

// The longest lone-Esc timeout ESCDELAY may ask for: a second already makes
// every Esc feel lost.
inline constexpr std::chrono::milliseconds kLongestEscDelay{1000};

// The lone-Esc timeout ESCDELAY asks for, in milliseconds as ncurses reads
// it: a whole number after any white space and sign, in hex after 0x and in
// octal after a leading 0, kLongestEscDelay where it is more. Unset, empty,
// negative, beyond an int or not such a number, it is the decoder's default.
std::chrono::milliseconds EscTimeoutFrom(const char* escdelay);

// The Linux virtual console, which has its own bell and no alternate screen.
bool IsLinuxConsole(std::string_view term);

// Whether the terminal is a Linux virtual console in UTF-8 mode. Such a
// console reads UTF-8 whatever the locale of the programs on it, and then
// ignores its line-drawing set.
bool IsUtf8Console(int tty_fd);

// The locale name that decides the character type: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty; empty when none is.
std::string_view CtypeLocaleName(const char* lc_all, const char* lc_ctype, const char* lang);

// The codeset a locale name asks for ("UTF-8" of "de_DE.UTF-8@euro"); empty
// when the name gives none.
std::string_view CodesetOfLocaleName(std::string_view name);

// The codeset of the character-type locale the environment asks for, found
// without changing the program's own locale.
std::string EnvironmentCodeset();

}  // namespace ostravander::terminal
