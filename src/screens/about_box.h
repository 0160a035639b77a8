#pragma once

#include <cstdint>

#include "toolkit/toolkit.h"

namespace ostravander::screens {

void AboutBox(toolkit::Toolkit& toolkit);

// Bytes as the box shows them: in thousands, 500 and more counting up.
std::uint64_t ThousandsRounded(std::uint64_t bytes);

}  // namespace ostravander::screens
