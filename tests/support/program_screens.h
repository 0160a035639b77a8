#pragma once

#include "support/headless_platform.h"
#include "support/backdrop.h"
#include "support/golden_screen.h"
#include "toolkit/rect.h"

// What the tests of the program share: its screens as they should look and a
// way past its start-up.
namespace ostravander::testing {

// Closes the splash window at start-up with a key typed once it is up.
inline void PassSplash(platform::HeadlessPlatform& host) {
  host.Pause().Key(platform::keys::kEnter).Pause();
}

// The program's frame as it should look, built independently of the code
// that draws it: the backdrop of the tests below the program, which is the
// frame cell for cell.
inline Golden ExpectedFrame() { return ExpectedBackdrop(); }

// A line of the main menu that can be chosen, as the screen shows it.
struct MenuItemLook {
  const char* text;
  int row;
  const char* hint;
};
inline constexpr MenuItemLook kAboutItem{"About", 6, "About this Program."};
inline constexpr MenuItemLook kStoryItem{"Story", 7, "Even more about this program."};
inline constexpr MenuItemLook kCatalogItem{"Catalog", 8, "A Catalog of Fine Ombrevaldo Products"};
inline constexpr MenuItemLook kOstravanderItem{"Ostravander", 10, "Play with Time as if it were a toy."};
inline constexpr MenuItemLook kQuitItem{"Quit", 12, "Return to your girly-man operating system."};
inline constexpr MenuItemLook kMenuItems[] = {kAboutItem, kStoryItem, kCatalogItem,
                                              kOstravanderItem, kQuitItem};
inline constexpr toolkit::Rect kMainMenuArea{31, 4, 47, 13};

// The frame with the main menu waiting, the current item highlighted and its
// hint on the status bar; the clock field left blank.
Golden ExpectedMenu(const MenuItemLook& current);

}  // namespace ostravander::testing
