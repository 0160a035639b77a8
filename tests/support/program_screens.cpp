#include "support/program_screens.h"

#include <string>

namespace ostravander::testing {

Golden ExpectedMenu(const MenuItemLook& current) {
  const std::string separator = "\xC3" + std::string(15, '\xC4') + "\xB4";
  Golden g = ExpectedFrame();
  g.Shadow(kMainMenuArea).Frame(kMainMenuArea, 27, 26).Text(34, 4, " Main Menu ", 31);
  g.Text(31, 9, separator, 27).Text(31, 11, separator, 27);
  for (const MenuItemLook& item : kMenuItems) g.Text(34, item.row, item.text, 26);
  g.Text(34, current.row, current.text, 112);
  g.Text(13, 25, current.hint);
  return g;
}

}  // namespace ostravander::testing
