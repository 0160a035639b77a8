#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/text.h"

namespace ostravander::timectl {

// The width of every line of the time-control dialogs.
inline constexpr std::size_t kDialogWidth = 50;

// A line of the time-control dialogs, centred in their width.
inline std::string DialogLine(std::string_view text) {
  return toolkit::CentreText(text, kDialogWidth, ' ');
}

}  // namespace ostravander::timectl
