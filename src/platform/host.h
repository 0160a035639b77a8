#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/sound.h"

namespace ostravander::platform {

// The host's services role by role, as the program hands them on: each
// screen and the toolkit take only the roles they use. Each role is an
// object of its own: the terminal plays the display, the input, the sound
// and the console, the system services the clock, its setting and the
// machine.
struct Host {
  Display& display;
  Input& input;
  Clock& clock;
  ClockSetter& clock_setter;
  Machine& machine;
  Sound& sound;
  Console& console;
};

}  // namespace ostravander::platform
