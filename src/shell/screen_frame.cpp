#include "shell/screen_frame.h"

#include "product/product_facts.h"
#include "toolkit/surface.h"

namespace ostravander::shell {

namespace {
using enum toolkit::PcColour;
constexpr std::uint8_t kLightShade = 176;
constexpr char kBarSeparator = static_cast<char>(179);
constexpr toolkit::Attr kBar = Attribute(kBlack, kLightGrey);
constexpr toolkit::Attr kBarName = Attribute(kRed, kLightGrey);

void SetColourScheme(toolkit::ColourScheme& scheme) {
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
  scheme.entry_field = {.unfocused = Attribute(kBlack, kLightGrey),
                        .focused = Attribute(kBlack, kLightGrey),
                        .mask = Attribute(kBlack, kLightGrey),
                        .inactive = Attribute(kBlack, kLightGrey)};
  scheme.radio = {.text = Attribute(kWhite, kBlue),
                  .hotkey = Attribute(kYellow, kBlue),
                  .focus_text = Attribute(kLightGreen, kBlue),
                  .focus_hotkey = Attribute(kMagenta, kBlue)};
  scheme.shadow = {.position = toolkit::ShadowPosition::kLowerRight, .attr = Attribute(kDarkGrey), .ch = ' '};
}
}  // namespace

void DrawScreenFrame(toolkit::Toolkit& toolkit, ProgramFlags& flags) {
  flags.quit_requested = false;
  SetColourScheme(toolkit.Colours());

  toolkit.screen().HideCursor();
  toolkit::Surface screen(toolkit.screen());
  screen.Fill(toolkit::Screen::kWholeScreen, {kLightShade, Attribute(kWhite, kBlue)});
  screen.Fill({1, 1, 80, 1}, {' ', kBar});
  screen.WriteCentred(1, 80, 1, kBarName, product::kProductName);
  screen.Fill({1, 25, 80, 25}, {' ', kBar});
  screen.WritePlain(12, 25, std::string(1, kBarSeparator));
  screen.WriteAt(2, 25, kBarName, product::kProductTag);
  // The clock and the hints write straight into the bars: a window moved
  // over them would be written into.
  toolkit.SetDesktopArea({1, 2, 80, 24});
}

}  // namespace ostravander::shell
