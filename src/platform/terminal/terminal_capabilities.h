#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/screen_renderer.h"

namespace ostravander::platform {

// How many colours a terminal of this TERM name shows.
ColourDepth ColourDepthForTerm(std::string_view term);

// Whether the glyphs can go out as UTF-8 for a locale of this codeset name.
GlyphMode GlyphModeForCodeset(std::string_view codeset);

// The Linux virtual console, which has its own bell and no alternate screen.
bool IsLinuxConsole(std::string_view term);

// The codeset of the character-type locale the environment asks for, found
// without changing the program's own locale.
std::string EnvironmentCodeset();

}  // namespace ostravander::platform
