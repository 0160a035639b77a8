#pragma once

#include "platform/host.h"
#include "shell/program_flags.h"
#include "toolkit/toolkit.h"

namespace ostravander::shell {

// The program's central loop: the main menu, with the live clock on the title
// bar, until the exit confirmation sets quit_requested.
void MainMenu(toolkit::Toolkit& toolkit, const platform::Host& host, ProgramFlags& flags);

}  // namespace ostravander::shell
