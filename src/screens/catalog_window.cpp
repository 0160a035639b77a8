#include "screens/catalog_window.h"

namespace ostravander::screens {

// Not built yet: the menu item returns at once.
void CatalogWindow(toolkit::Toolkit& /*toolkit*/) {}

}  // namespace ostravander::screens
