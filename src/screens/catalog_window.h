/*
 * Declares the catalog window, which returns once a key is pressed.
 */
#pragma once

#include "platform/input.h"
#include "toolkit/toolkit.h"

namespace ostravander::screens {

void CatalogWindow(toolkit::Toolkit& toolkit, platform::Input& input);

}  // namespace ostravander::screens
