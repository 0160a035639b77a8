#pragma once

namespace ostravander::shell {

// The program-wide flags, all in one place.
struct ProgramFlags {
  // Set only by the exit confirmation; the main menu's loop ends on it.
  bool quit_requested = false;
};

}  // namespace ostravander::shell
