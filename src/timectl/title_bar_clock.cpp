/*
 * Writes the time of day over a fixed stretch of the screen's top row, in the title bar's colours.
 */
#include "timectl/title_bar_clock.h"

#include "timectl/clock_text.h"
#include "toolkit/surface.h"
#include "toolkit/text.h"

namespace ostravander::timectl {

namespace {
constexpr toolkit::Attr kTitleBar =
    Attribute(toolkit::PcColour::kBlack, toolkit::PcColour::kLightGrey);
}  // namespace

void TitleBarClock(toolkit::Toolkit& toolkit, platform::Clock& clock) {
  // The clock text changes length, 12 characters at 9:05:07 a.m. and 13 at 10:05:07 a.m. A fixed
  // width covers the same cells each time.
  const std::string text = toolkit::RightAlignText(ClockText(clock), 12, ' ');
  toolkit::Surface(toolkit.screen()).WriteAt(67, 1, kTitleBar, text);
}

}  // namespace ostravander::timectl
