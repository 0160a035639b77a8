/*
 * Hands each request on to StartSettingSystemClock together with the terminal, starting signals
 * and loop the setter refers to.
 */
#include "system/system_clock_setter.h"

#include "system/system_clock.h"

namespace ostravander::system {

std::unique_ptr<platform::ClockRequest> SystemClockSetter::StartSetting(
    const platform::TimeOfDay& time, platform::NetworkTime network_time) {
  return StartSettingSystemClock(time, network_time, {terminal_, starting_, loop_});
}

}  // namespace ostravander::system
