#include "shell/screen_frame.h"

#include "product/product_facts.h"

namespace ostravander::shell {

namespace {
constexpr std::uint8_t kLightShade = 176;
constexpr char kBarSeparator = static_cast<char>(179);
}  // namespace

void DrawScreenFrame(toolkit::Toolkit& toolkit, ProgramFlags& flags) {
  flags.quit_requested = false;
  toolkit::ColourScheme& scheme = toolkit.Colours();
  scheme.SetMenuColours(27, 31, 31, 112, 112, 27, 26, 24);
  scheme.SetDefaultWindowColours(25, 31, 26, 26);
  scheme.SetEntryFieldColours(112, 112, 112, 112);
  scheme.SetRadioColours(31, 30, 26, 21);
  scheme.SetWindowShadow(3, 8, ' ');

  toolkit::Screen& screen = toolkit.screen();
  screen.HideCursor();
  screen.FillScreen(31, kLightShade);
  screen.DrawFilledBox(1, 1, 80, 1, 112, 0);
  screen.WriteCentred(1, 80, 1, 116, product::kProductName);
  screen.DrawFilledBox(1, 25, 80, 25, 112, 0);
  screen.WritePlain(12, 25, std::string(1, kBarSeparator));
  screen.WriteAt(2, 25, 116, product::kProductTag);
  // The clock and the hints write straight into the bars: a window moved
  // over them would be written into.
  toolkit.SetDesktopArea({1, 2, 80, 24});
}

}  // namespace ostravander::shell
