#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostravander::platform {

// A text wrapped at blanks into lines of at most width characters (width at
// least 1). A word longer than a line is broken into pieces a line wide, and
// what is left of it starts the next line, where the following word joins it
// if it fits. At most max_lines lines; the last cut short where the text runs
// on.
std::vector<std::string> WrapAtBlanks(std::string_view text, std::size_t width,
                                      std::size_t max_lines);

}  // namespace ostravander::platform
