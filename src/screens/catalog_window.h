#pragma once

#include "toolkit/toolkit.h"

namespace ostravander::screens {

void CatalogWindow(toolkit::Toolkit& toolkit);

}  // namespace ostravander::screens
