#pragma once

namespace ostravander::terminal {

// How the terminal is asked to report the mouse. The normal encoding, a byte
// for each of the button, the column and the row (each 32 more), is the one
// every terminal and multiplexer that reports a mouse reads, but it cannot
// tell a column or row beyond 223. The SGR form (mode 1006) has no such
// limit, and a terminal that does not know it goes on sending the normal one.
enum class MouseEncoding { kNormal, kSgr };

}  // namespace ostravander::terminal
