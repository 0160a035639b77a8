#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/text_screen.h"

namespace ostravander::terminal {

enum class ColourDepth {
  kTrueColour,  // the PC's own sixteen colours, exactly, through SGR 38;2 and 48;2
  k256,         // the nearest of the 256-colour palette's cube and greys, through 38;5 and 48;5
  k88,          // the nearest of the 88-colour palette's cube and greys, the same way
  k16,          // bright colours through the aixterm codes 90-97 and 100-107
  k8,           // bright foregrounds drawn bold, bright backgrounds drawn normal
  // No colours: a light background (light grey and above) in reverse video,
  // a bright foreground (dark grey aside) in bold, everything else plain.
  kMonochrome,
};

// The ANSI colour number 0 to 7 of a PC colour's low three bits: the PC keeps
// blue in bit 0 and red in bit 2, ANSI the other way round.
constexpr int AnsiColour(int pc_colour) {
  return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
}

// The entry of the 256-colour palette nearest to a PC colour, from its
// colour cube (16 to 231) and grey ramp (232 to 255); not from 0 to 15,
// which are the terminal's own sixteen and may be far from the PC's.
int Nearest256Colour(int pc_colour);
// The same from the 88-colour palette's cube (16 to 79) and greys (80 to 87).
int Nearest88Colour(int pc_colour);

// The SGR sequence that draws a PC attribute on a terminal just reset, as
// the renderer draws it: foreground and background; without colours, the
// attribute's look (bold, reverse video), and nothing for the plain one.
std::string AttributeSgr(platform::Attr attr, ColourDepth depth);

// The attribute as a terminal of this depth can draw it, as an attribute
// byte: without the blink bit on 8 colours, as its look without colours.
std::uint8_t DrawableLook(ColourDepth depth, std::uint8_t byte);

// The SGR sequence that brings a terminal from the look was (nothing when
// it is not known) to the look now, both as DrawableLook gives them: only
// the parts that changed, all of them when the terminal's are unknown.
void AppendLookChange(std::string& out, ColourDepth depth, std::optional<std::uint8_t> was,
                      std::uint8_t now);

}  // namespace ostravander::terminal
