#pragma once

#include "toolkit/toolkit.h"

namespace ostravander::screens {

void AboutBox(toolkit::Toolkit& toolkit);

}  // namespace ostravander::screens
