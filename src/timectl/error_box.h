#pragma once

#include <string_view>

#include "toolkit/toolkit.h"

namespace ostravander::timectl {

// A red box titled " Error " with the two lines, until the user dismisses it.
void ErrorBox(toolkit::Toolkit& toolkit, std::string_view first_line, std::string_view second_line);

}  // namespace ostravander::timectl
