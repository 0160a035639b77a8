/*
 * Shows the opening screen: the banner, the program's title lines and a notice for the board. The
 * window grows into place before its interior is filled, then waits for a key and is destroyed.
 * Input is drained on both sides, so that keys typed ahead neither skip the screen nor carry over
 * to what follows.
 */
#include "screens/splash_screen.h"

#include "platform/glyphs.h"
#include "product/product_facts.h"
#include "screens/drain_keyboard.h"
#include "screens/product_banner.h"
#include "toolkit/window.h"

namespace ostravander::screens {

namespace {

// All on black.
constexpr toolkit::Attr kYellow = Attribute(toolkit::PcColour::kYellow);
constexpr toolkit::Attr kWhite = Attribute(toolkit::PcColour::kWhite);
constexpr toolkit::Attr kLightGrey = Attribute(toolkit::PcColour::kLightGrey);
constexpr toolkit::Attr kLightCyan = Attribute(toolkit::PcColour::kLightCyan);
constexpr toolkit::Attr kCyan = Attribute(toolkit::PcColour::kCyan);
constexpr toolkit::Attr kLightBlue = Attribute(toolkit::PcColour::kLightBlue);
constexpr toolkit::Attr kLightGreen = Attribute(toolkit::PcColour::kLightGreen);
constexpr int kCentreLeft = 1;
constexpr int kCentreRight = 40;

void WriteContents(toolkit::Surface interior, bool shows_line_drawing) {
  int row = 1;
  // Both banner forms have three rows, so they fill rows 1 to 3 and row 4 stays blank above the
  // title.
  for (std::string_view banner_row : ProductBannerFor(shows_line_drawing)) {
    interior.WriteCentred(kCentreLeft, kCentreRight, row++, kYellow, banner_row);
  }
  interior.WriteCentred(kCentreLeft, kCentreRight, 5, kWhite, product::kProgramTitle);
  interior.WriteCentred(kCentreLeft, kCentreRight, 6, kLightGrey, product::kVersionLine);
  interior.WriteCentred(kCentreLeft, kCentreRight, 7, kLightGrey, product::kCopyrightLine);
  // Three triangles shading from light cyan to light blue point at the
  // board's name, which reads down the rows beside them.
  interior.Put(3, 9, {platform::glyphs::kLeftTriangle, kLightCyan});
  interior.Put(3, 10, {platform::glyphs::kLeftTriangle, kCyan});
  interior.Put(3, 11, {platform::glyphs::kLeftTriangle, kLightBlue});
  // The name is split by hand over three rows, so a change to product::kBoardName must be repeated
  // here.
  interior.WriteAt(5, 9, kWhite, "The");
  interior.WriteAt(5, 10, kWhite, "Kelpstone");
  interior.WriteAt(5, 11, kWhite, "BBS");
  // The longest word to the left, nine letters from column 5, ends at column 13, which leaves two
  // blank columns before the motto.
  interior.WriteAt(16, 10, kLightGrey, product::kBoardMotto);
  interior.WriteAt(18, 11, kLightCyan, product::kBoardTelephone);
}

}  // namespace

void SplashScreen(toolkit::Toolkit& toolkit, platform::Input& input) {
  DrainKeyboard(input);
  {
    // The inner block ends the window's lifetime before the second drain.
    toolkit::Window window(toolkit);
    window.SetWindowArea(20, 4, 60, 18, toolkit::FrameStyle::kSingle);
    window.SetWindowColours(
        {.border = kWhite, .body = kLightBlue, .title = kLightGreen, .close_icon = kLightGreen});
    window.GrowWindow();
    WriteContents(window.InteriorSurface(), toolkit.ShowsLineDrawing());
    window.WaitForKey();
    window.DestroyWindow();
  }
  DrainKeyboard(input);
}

}  // namespace ostravander::screens
