#pragma once

#include <span>
#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

namespace ostravander::timectl {

// A red box titled " Error " with the two lines, until the user dismisses it.
void ErrorBox(toolkit::Toolkit& toolkit, std::string_view first_line, std::string_view second_line);
// The same with as many lines after the first as are given.
void ErrorBox(toolkit::Toolkit& toolkit, std::string_view first_line,
              std::span<const std::string> more_lines);

}  // namespace ostravander::timectl
