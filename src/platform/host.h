#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/sound.h"

namespace ostravander::platform {

// The host's services role by role, as the program hands them on: each
// screen and the toolkit take only the roles they use.
struct Host {
  Display& display;
  Input& input;
  Clock& clock;
  ClockSetter& clock_setter;
  Machine& machine;
  Sound& sound;
  Console& console;
};

// The roles of a backend that plays them all.
template <typename Backend>
Host HostOf(Backend& backend) {
  return {backend, backend, backend, backend, backend, backend, backend};
}

}  // namespace ostravander::platform
