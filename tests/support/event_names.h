#pragma once

#include <string>

#include "platform/input_event.h"
#include "platform/key_codes.h"

// Keys and events by name, for what a failing test or an unused script step
// shows.
namespace ostravander::testing {

// "F10", "Ctrl+PgDn", "Alt+D", "'a'", "Ctrl+A"; the number of a code that
// names no key.
std::string KeyName(platform::keys::KeyCode code);
// "Key(Ctrl+F5)", "Press(10,5)", "Break"
std::string EventText(const platform::InputEvent& event);

}  // namespace ostravander::testing
