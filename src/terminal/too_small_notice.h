#pragma once

#include <string>
#include <vector>

namespace ostravander::terminal {

// The notice shown in place of the screen on a terminal smaller than it,
// naming the size it has, in lines that fit its columns and rows: wrapped at
// the blanks, whole wherever the terminal can hold it. Below that, as much
// as fits: the lines beyond the last row go, and a word longer than a line
// is cut at its edge, never carried on to the next.
std::vector<std::string> TooSmallNotice(int columns, int rows);

}  // namespace ostravander::terminal
