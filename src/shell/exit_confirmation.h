#pragma once

#include "shell/program_flags.h"
#include "toolkit/toolkit.h"

namespace ostravander::shell {

// Asks whether to leave the program; sets quit_requested on Exit only.
void ExitConfirmation(toolkit::Toolkit& toolkit, ProgramFlags& flags);

}  // namespace ostravander::shell
