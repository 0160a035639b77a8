#include "timectl/title_bar_clock.h"

#include "timectl/clock_text.h"
#include "toolkit/text.h"

namespace ostravander::timectl {

namespace {
constexpr toolkit::Attr kTitleBar =
    Attribute(toolkit::PcColour::kBlack, toolkit::PcColour::kLightGrey);
}  // namespace

void TitleBarClock(toolkit::Toolkit& toolkit) {
  toolkit::Screen& screen = toolkit.screen();
  screen.SetWholeScreenWrites(true);
  const std::string text = toolkit::RightAlignText(ClockText(toolkit.Host()), 12, ' ');
  screen.WriteAt(67, 1, kTitleBar, text);
  screen.SetWholeScreenWrites(false);
}

}  // namespace ostravander::timectl
