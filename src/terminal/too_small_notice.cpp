#include "terminal/too_small_notice.h"

#include <cstddef>
#include <sstream>

#include "platform/text_screen.h"

namespace ostravander::terminal {

using platform::kScreenColumns;
using platform::kScreenRows;

std::vector<std::string> TooSmallNotice(int columns, int rows) {
  std::vector<std::string> lines;
  if (columns <= 0 || rows <= 0) return lines;
  const auto width = static_cast<std::size_t>(columns);
  std::istringstream words("Ostravander needs a terminal of at least " +
                           std::to_string(kScreenColumns) + "x" + std::to_string(kScreenRows) +
                           "; this one is " + std::to_string(columns) + "x" +
                           std::to_string(rows) + ".");
  std::string line;
  for (std::string word; words >> word;) {
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = word.substr(0, width);
  }
  if (!line.empty()) lines.push_back(line);
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
  return lines;
}

}  // namespace ostravander::terminal
