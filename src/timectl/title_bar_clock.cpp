/*
 * Puts the current clock text into its place in the title bar, right-aligned with blanks so
 * shorter text overwrites longer.
 */
#include "timectl/title_bar_clock.h"

#include "product/program_frame.h"
#include "timectl/clock_text.h"
#include "toolkit/text.h"

namespace ostravander::timectl {

void TitleBarClock(toolkit::Toolkit& toolkit, platform::Clock& clock) {
  const product::BarPlace& place = product::kTitleBarClock;
  product::WriteInBar(toolkit, place, toolkit::RightAlignText(ClockText(clock), place.width, ' '));
}

}  // namespace ostravander::timectl
