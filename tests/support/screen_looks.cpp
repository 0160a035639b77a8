#include "support/screen_looks.h"

#include <string>

#include "screens/product_banner.h"

namespace ostravander::testing {

Golden ExpectedSplashOver(Golden g) {
  g.Shadow(kSplashArea).Frame(kSplashArea, 15, 9).CloseIcon(kSplashArea, 15, 10);
  for (int i = 0; i < 3; ++i) {
    g.Text(25, 5 + i, screens::kProductBanner[static_cast<std::size_t>(i)], 14);
  }
  g.Text(23, 9, "Ombrevaldo's Master of Time Program", 15);
  g.Text(35, 10, "Version 1.1", 7);
  g.Text(25, 11, "Copyright (C) 1994 by Ombrevaldo", 7);
  g.Text(23, 13, "\x11", 11).Text(23, 14, "\x11", 3).Text(23, 15, "\x11", 9);
  g.Text(25, 13, "The", 15).Text(25, 14, "Kelpstone", 15).Text(25, 15, "BBS", 15);
  g.Text(36, 14, "Home of Ombrevaldo", 7);
  g.Text(38, 15, "(555) 555-0142", 11);
  return g;
}

Golden ExpectedCatalogOver(Golden g) {
  g.Shadow(kCatalogArea).Frame(kCatalogArea, 41, 47).Text(27, 4, " Other Ombrevaldo Programs ", 42);
  g.Text(17, 6, "TYPHOON", 43).Text(27, 6, "Summons a mighty wind to sweep your", 47);
  g.Text(27, 7, "hard disk clean of unworthy files.", 47);
  g.Text(17, 9, "GOLIATH", 43).Text(27, 9, "Makes a giant of your humble 640K and", 47);
  g.Text(27, 10, "bids lesser programs kneel before it.", 47);
  g.Text(17, 12, "SOOTHSAY", 43).Text(27, 12, "Reads the entrails of your batch files", 47);
  g.Text(27, 13, "and foretells which will betray you.", 47);
  g.Text(30, 15, "The Kelpstone BBS", 41).Text(31, 16, "Home of Ombrevaldo", 41);
  g.Text(33, 17, "(555) 555-0142", 43);
  return g;
}

}  // namespace ostravander::testing
