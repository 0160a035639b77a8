/*
 * Builds the main menu's expected screen in layers over the program's frame, later drawing
 * covering earlier.
 */
#include "support/program_screens.h"

#include <string>

#include "support/cp437_text.h"

namespace ostravander::testing {

using enum platform::PcColour;
using platform::Attribute;

Golden ExpectedMenu(const MenuItemLook& current) {
  const std::string separator = testing::Cp437Text("├───────────────┤");
  Golden g = ExpectedFrame();
  g.Shadow(kMainMenuArea)
      .Frame(kMainMenuArea, Attribute(kLightCyan, kBlue), Attribute(kLightGreen, kBlue))
      .Text(34, 4, " Main Menu ", Attribute(kWhite, kBlue));
  // The separators start in column 31, the frame's own left side, so they must follow Frame.
  g.Text(31, 9, separator, Attribute(kLightCyan, kBlue))
      .Text(31, 11, separator, Attribute(kLightCyan, kBlue));
  for (const MenuItemLook& item : kMenuItems)
    g.Text(34, item.row, item.text, Attribute(kLightGreen, kBlue));
  // Drawn again after the loop, so that the highlight replaces the item's ordinary colours.
  g.Text(34, current.row, current.text, Attribute(kBlack, kLightGrey));
  g.Text(13, 25, current.hint);
  return g;
}

}  // namespace ostravander::testing
