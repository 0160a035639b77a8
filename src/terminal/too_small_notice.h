#pragma once

#include <string>
#include <vector>

namespace ostravander::terminal {

// The notice shown in place of the screen on a terminal smaller than it,
// naming the size it has, in lines that fit its columns and rows: wrapped at
// the blanks, whole wherever the terminal can hold it. A word longer than a
// line is broken into pieces, so every letter shows wherever the rows allow;
// the lines beyond the last row go.
std::vector<std::string> TooSmallNotice(int columns, int rows);

}  // namespace ostravander::terminal
