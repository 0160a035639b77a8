/*
 * Draws the splash and catalog windows as they should look on top of a given screen. Each function
 * works on its own copy of that screen and returns it, so windows can be stacked by passing one
 * result to the next. Shadow and frame go first, and the text is laid over them.
 */
#include "support/screen_looks.h"

#include <string>

#include "screens/product_banner.h"
#include "support/cp437_text.h"

namespace ostravander::testing {

using enum platform::PcColour;
using platform::Attribute;

Golden ExpectedSplashOver(Golden g) {
  g.Shadow(kSplashArea)
      .Frame(kSplashArea, Attribute(kWhite), Attribute(kLightBlue))
      .CloseIcon(kSplashArea, Attribute(kWhite), Attribute(kLightGreen));
  // The banner comes from the program's own constant, so a change there changes this expectation
  // too; its three lines fill rows 5 to 7.
  for (int i = 0; i < 3; ++i) {
    g.Text(25, 5 + i, screens::kProductBanner[static_cast<std::size_t>(i)], Attribute(kYellow));
  }
  // These 35 characters run from column 23 to 57, centred on column 40 like the window from 20 to
  // 60.
  g.Text(23, 9, "Ombrevaldo's Master of Time Program", Attribute(kWhite));
  g.Text(35, 10, "Version 1.1", Attribute(kLightGrey));
  g.Text(25, 11, "Copyright (C) 1994 by Ombrevaldo", Attribute(kLightGrey));
  g.Text(23, 13, testing::Cp437Text("◄"), Attribute(kLightCyan))
      .Text(23, 14, testing::Cp437Text("◄"), Attribute(kCyan))
      .Text(23, 15, testing::Cp437Text("◄"), Attribute(kLightBlue));
  g.Text(25, 13, "The", Attribute(kWhite))
      .Text(25, 14, "Kelpstone", Attribute(kWhite))
      .Text(25, 15, "BBS", Attribute(kWhite));
  g.Text(36, 14, "Home of Ombrevaldo", Attribute(kLightGrey));
  g.Text(38, 15, "(555) 555-0142", Attribute(kLightCyan));
  return g;
}

Golden ExpectedCatalogOver(Golden g) {
  // The title sits on row 4, the frame's top side, so it must be written after the frame.
  g.Shadow(kCatalogArea)
      .Frame(kCatalogArea, Attribute(kLightBlue, kGreen), Attribute(kWhite, kGreen))
      .Text(27, 4, " Other Ombrevaldo Programs ", Attribute(kLightGreen, kGreen));
  // Names start in column 17 and descriptions in 27, two rows to a program with one between. The
  // longest description has 38 characters and ends in column 64, just inside the right side at 65.
  g.Text(17, 6, "TYPHOON", Attribute(kLightCyan, kGreen))
      .Text(27, 6, "Summons a mighty wind to sweep your", Attribute(kWhite, kGreen));
  g.Text(27, 7, "hard disk clean of unworthy files.", Attribute(kWhite, kGreen));
  g.Text(17, 9, "GOLIATH", Attribute(kLightCyan, kGreen))
      .Text(27, 9, "Makes a giant of your humble 640K and", Attribute(kWhite, kGreen));
  g.Text(27, 10, "bids lesser programs kneel before it.", Attribute(kWhite, kGreen));
  g.Text(17, 12, "SOOTHSAY", Attribute(kLightCyan, kGreen))
      .Text(27, 12, "Reads the entrails of your batch files", Attribute(kWhite, kGreen));
  g.Text(27, 13, "and foretells which will betray you.", Attribute(kWhite, kGreen));
  g.Text(30, 15, "The Kelpstone BBS", Attribute(kLightBlue, kGreen))
      .Text(31, 16, "Home of Ombrevaldo", Attribute(kLightBlue, kGreen));
  g.Text(33, 17, "(555) 555-0142", Attribute(kLightCyan, kGreen));
  return g;
}

}  // namespace ostravander::testing
