/*
 * Sets the toolkit's colours and paints the fixed frame once; after that, text reaches the bars
 * through their BarPlace positions. The bars and the desktop area share out the rows between them,
 * 1 and 25 for the bars and 2 to 24 for the desktop, so a change to one has to be matched in the
 * other.
 */
#include "product/program_frame.h"

#include <string>

#include "platform/glyphs.h"
#include "product/product_facts.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/surface.h"

namespace ostravander::product {

namespace {
using enum toolkit::PcColour;
using toolkit::Attribute;
constexpr toolkit::Attr kPattern = Attribute(kWhite, kBlue);
constexpr toolkit::Attr kBarName = Attribute(kRed, kLightGrey);

// The program's colour scheme in place of the toolkit's defaults.
void SetProgramColourScheme(toolkit::ColourScheme& scheme) {
  // Each group is assigned whole, so a member left unnamed takes its declared default, not the
  // value the scheme held before.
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
  // All four states look alike, so colour does not tell a focused field from the others.
  scheme.entry_field = {.unfocused = kBarColours, .focused = kBarColours, .mask = kBarColours, .inactive = kBarColours};
  scheme.radio = {.text = Attribute(kWhite, kBlue),
                  .hotkey = Attribute(kYellow, kBlue),
                  .focus_text = Attribute(kLightGreen, kBlue),
                  .focus_hotkey = Attribute(kMagenta, kBlue)};
  scheme.shadow = {
      .position = toolkit::ShadowPosition::kLowerRight, .attr = Attribute(kDarkGrey), .ch = ' '};
}

}  // namespace

void DrawProgramFrame(toolkit::Toolkit& toolkit) {
  SetProgramColourScheme(toolkit.Colours());
  toolkit.screen().HideCursor();
  toolkit::Surface screen(toolkit.screen());
  // The pattern covers the whole screen, so it has to come before the bars painted over it.
  screen.Fill(toolkit::Screen::kWholeScreen, {platform::glyphs::kLightShade, kPattern});
  screen.Fill({1, 1, 80, 1}, {' ', kBarColours});
  screen.WriteCentred(1, 80, 1, kBarName, kProductName);
  const int status_row = kStatusHint.row;
  screen.Fill({1, status_row, 80, status_row}, {' ', kBarColours});
  // The divider takes column 12, just before the hints at 13; the tag written at column 2 ends at
  // 7, clear of it.
  screen.WritePlain(kStatusHint.col - 1, status_row,
                    std::string(1, static_cast<char>(platform::glyphs::kVerticalLine)));
  screen.WriteAt(2, status_row, kBarName, kProductTag);
  // The clock and the hints write straight into the bars: a window moved
  // over them would be written into.
  toolkit.SetDesktopArea({1, 2, 80, 24});
}

void WriteInBar(toolkit::Toolkit& toolkit, const BarPlace& place, std::string_view text) {
  // Cut first, then padded, so the text always covers the whole place and a shorter one leaves
  // nothing of its predecessor behind. For the clock's 12 columns, a 5-character text gains 7
  // blanks. A negative width would turn into a huge size in the cast.
  std::string shown(text.substr(0, static_cast<std::size_t>(place.width)));
  shown.resize(static_cast<std::size_t>(place.width), ' ');
  toolkit::Surface(toolkit.screen()).WriteAt(place.col, place.row, place.colours, shown);
}

}  // namespace ostravander::product
