#include "support/backdrop.h"

#include "toolkit/surface.h"

namespace ostravander::testing {

namespace {

using enum toolkit::PcColour;
using toolkit::Attribute;

constexpr std::uint8_t kLightShade = 176;
constexpr const char* kTitle = "Ostravander";
constexpr const char* kStatusTag = "OSTRAV";
constexpr toolkit::Attr kPattern = Attribute(kWhite, kBlue);
constexpr toolkit::Attr kBar = Attribute(kBlack, kLightGrey);
constexpr toolkit::Attr kBarText = Attribute(kRed, kLightGrey);

void SetProgramColourScheme(toolkit::ColourScheme& scheme) {
  scheme.menu = {.frame = Attribute(kLightCyan, kBlue),
                 .title = Attribute(kWhite, kBlue),
                 .close_icon = Attribute(kWhite, kBlue),
                 .highlighted_hotkey = Attribute(kBlack, kLightGrey),
                 .highlighted_text = Attribute(kBlack, kLightGrey),
                 .hotkey = Attribute(kLightCyan, kBlue),
                 .text = Attribute(kLightGreen, kBlue),
                 .unselectable = Attribute(kDarkGrey, kBlue)};
  scheme.window = {.border = Attribute(kLightBlue, kBlue),
                   .body = Attribute(kWhite, kBlue),
                   .title = Attribute(kLightGreen, kBlue),
                   .close_icon = Attribute(kLightGreen, kBlue)};
  scheme.entry_field = {.unfocused = kBar, .focused = kBar, .mask = kBar, .inactive = kBar};
  scheme.radio = {.text = Attribute(kWhite, kBlue),
                  .hotkey = Attribute(kYellow, kBlue),
                  .focus_text = Attribute(kLightGreen, kBlue),
                  .focus_hotkey = Attribute(kMagenta, kBlue)};
  scheme.shadow = {.position = toolkit::ShadowPosition::kLowerRight, .attr = Attribute(kDarkGrey), .ch = ' '};
}

}  // namespace

void DrawBackdrop(toolkit::Toolkit& toolkit) {
  SetProgramColourScheme(toolkit.Colours());
  toolkit.screen().HideCursor();
  toolkit::Surface screen(toolkit.screen());
  screen.Fill(toolkit::Screen::kWholeScreen, {kLightShade, kPattern});
  screen.Fill({1, 1, 80, 1}, {' ', kBar});
  screen.WriteCentred(1, 80, 1, kBarText, kTitle);
  screen.Fill({1, 25, 80, 25}, {' ', kBar});
  screen.WriteAt(2, 25, kBarText, kStatusTag);
  screen.WritePlain(12, 25, "\xB3");
  toolkit.SetDesktopArea({1, 2, 80, 24});
}

Golden ExpectedBackdrop() {
  Golden backdrop;
  backdrop.Fill({1, 1, 80, 25}, 176, 31);
  backdrop.Fill({1, 1, 80, 1}, ' ', 112);
  backdrop.Text(35, 1, "Ostravander", 116);
  backdrop.Fill({1, 25, 80, 25}, ' ', 112);
  backdrop.Text(2, 25, "OSTRAV", 116);
  backdrop.Text(12, 25, "\xB3", 112);
  return backdrop;
}

}  // namespace ostravander::testing
