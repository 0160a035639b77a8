/*
 * Greedy word wrap: each pass takes one word off the front of the text, and a line is stored only
 * once the next word no longer fits or the text ends.
 */
#include "platform/wrapped_text.h"

#include <algorithm>

namespace ostravander::platform {

std::vector<std::string> WrapAtBlanks(std::string_view text, std::size_t width,
                                      std::size_t max_lines) {
  std::vector<std::string> lines;
  std::string line;
  const auto full = [&] { return lines.size() == max_lines; };
  const auto finish_line = [&] {
    if (!full()) lines.push_back(line);
    line.clear();
  };
  while (!text.empty() && !full()) {
    const std::size_t blanks = text.find_first_not_of(' ');
    if (blanks == std::string_view::npos) break;
    text.remove_prefix(blanks);
    std::string_view word = text.substr(0, text.find(' '));
    text.remove_prefix(word.size());
    // The +1 is the blank before the word: with width 10 and "hello" in line, room is 4. The min
    // keeps a full line at 0, as the unsigned subtraction would wrap.
    const std::size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
    if (word.size() > room && !line.empty()) finish_line();
    while (word.size() > width && !full()) {
      line = word.substr(0, width);
      word.remove_prefix(width);
      finish_line();
    }
    if (full()) break;
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) finish_line();
  return lines;
}

}  // namespace ostravander::platform
