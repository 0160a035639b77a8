/*
 * Hands each tone on to the terminal with its values unchanged.
 */
#include "terminal/terminal_sound.h"

#include "terminal/terminal.h"

namespace ostravander::terminal {

void TerminalSound::Tone(int frequency_hz, int duration_ms) {
  terminal_.Tone(frequency_hz, duration_ms);
}

}  // namespace ostravander::terminal
