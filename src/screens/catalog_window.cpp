/*
 * Shows a fixed list of programs and the board's details in a framed window until a key arrives.
 * The entries are laid out by row arithmetic on the window's interior, so the window's size and
 * the fixed columns depend on each other. Pending input is thrown away both before the window
 * opens and after it closes.
 */
#include "screens/catalog_window.h"

#include <array>
#include <string_view>

#include "screens/drain_keyboard.h"
#include "product/product_facts.h"
#include "toolkit/window.h"

namespace ostravander::screens {

namespace {

using enum toolkit::PcColour;
constexpr toolkit::Attr kLightBlueOnGreen = Attribute(kLightBlue, kGreen);
constexpr toolkit::Attr kWhiteOnGreen = Attribute(kWhite, kGreen);
constexpr toolkit::Attr kLightGreenOnGreen = Attribute(kLightGreen, kGreen);
constexpr toolkit::Attr kLightCyanOnGreen = Attribute(kLightCyan, kGreen);

struct CatalogEntry {
  std::string_view name;  // at most nine capitals, ending before column 11
  std::array<std::string_view, 2> description;  // 38 columns each at most
};

constexpr std::array<CatalogEntry, 3> kCatalog = {{
    {"TYPHOON", {"Summons a mighty wind to sweep your", "hard disk clean of unworthy files."}},
    {"GOLIATH",
     {"Makes a giant of your humble 640K and", "bids lesser programs kneel before it."}},
    {"SOOTHSAY",
     {"Reads the entrails of your batch files", "and foretells which will betray you."}},
}};

void WriteContents(toolkit::Surface interior) {
  // Each entry takes two rows and a blank one: the three start on rows 2, 5 and 8, and the last
  // text is on row 9. A fourth would start on row 11, where the board's name stands.
  int row = 2;
  for (const CatalogEntry& entry : kCatalog) {
    interior.WriteAt(2, row, kLightCyanOnGreen, entry.name);
    // A 38-column line from column 12 ends at 49, the last column inside a frame spanning 15 to
    // 65.
    interior.WritePlain(12, row, entry.description[0]);
    interior.WritePlain(12, row + 1, entry.description[1]);
    row += 3;
  }
  interior.WriteAt(15, 11, kLightBlueOnGreen, product::kBoardName);
  interior.WriteAt(16, 12, kLightBlueOnGreen, product::kBoardMotto);
  interior.WriteAt(18, 13, kLightCyanOnGreen, product::kBoardTelephone);
}

}  // namespace

void CatalogWindow(toolkit::Toolkit& toolkit, platform::Input& input) {
  // A key typed ahead could otherwise close the window at once.
  DrainKeyboard(input);
  {
    toolkit::Window window(toolkit);
    window.SetWindowArea(15, 4, 65, 19, toolkit::FrameStyle::kSingle);
    window.SetWindowColours({.border = kLightBlueOnGreen,
                             .body = kWhiteOnGreen,
                             .title = kLightGreenOnGreen,
                             .close_icon = kLightGreenOnGreen});
    window.SetCloseIcon(false);
    window.SetWindowTitle(" Other Ombrevaldo Programs ");
    window.DrawWindow();
    WriteContents(window.InteriorSurface());
    window.WaitForKey();
    window.DestroyWindow();
  }
  // The window is gone by now; leftover keys must not reach the main menu.
  DrainKeyboard(input);
}

}  // namespace ostravander::screens
