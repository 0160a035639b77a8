#include "screens/about_box.h"

namespace ostravander::screens {

// Not built yet: the menu item returns at once.
void AboutBox(toolkit::Toolkit& /*toolkit*/) {}

}  // namespace ostravander::screens
