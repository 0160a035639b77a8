#pragma once

#include <string>
#include <string_view>

#include "toolkit/text.h"

namespace ostravander::timectl {

// Every line of the time-control dialogs is centred in 50 columns.
inline std::string DialogLine(std::string_view text) {
  return toolkit::CentreText(text, 50, ' ');
}

}  // namespace ostravander::timectl
