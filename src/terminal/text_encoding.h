#pragma once

namespace ostravander::terminal {

// How the terminal's characters are encoded, as its locale says.
enum class TextEncoding {
  kUtf8,
  // One byte a character, of a set that cannot be relied on beyond ASCII:
  // the screen is drawn in ASCII and the terminal's line-drawing set.
  kSingleByte,
};

}  // namespace ostravander::terminal
