/*
 * Each call reads the host clock anew; no state is kept.
 */
#include "system/local_clock.h"

#include "system/host_clock.h"

namespace ostravander::system {

platform::TimeOfDay LocalClock::LocalTime() { return ReadLocalTime(); }

}  // namespace ostravander::system
