/*
 * Builds the sentence giving the needed and the present size, and has it wrapped to the terminal.
 */
#include "terminal/too_small_notice.h"

#include <cstddef>

#include "platform/text_screen.h"
#include "platform/wrapped_text.h"

namespace ostravander::terminal {

using platform::kScreenColumns;
using platform::kScreenRows;

std::vector<std::string> TooSmallNotice(int columns, int rows) {
  // Keeps zero and negative sizes from the casts below, where -1 would become a huge width.
  if (columns <= 0 || rows <= 0) return {};
  const std::string text = "Ostravander needs a terminal of at least " +
                           std::to_string(kScreenColumns) + "x" + std::to_string(kScreenRows) +
                           "; this one is " + std::to_string(columns) + "x" +
                           std::to_string(rows) + ".";
  return platform::WrapAtBlanks(text, static_cast<std::size_t>(columns),
                                static_cast<std::size_t>(rows));
}

}  // namespace ostravander::terminal
