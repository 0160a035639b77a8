#pragma once

#include "shell/program_flags.h"
#include "toolkit/toolkit.h"

namespace ostravander::shell {

// Sets the program's colour scheme and draws the permanent frame: the
// patterned background, the title bar and the status bar.
void DrawScreenFrame(toolkit::Toolkit& toolkit, ProgramFlags& flags);

}  // namespace ostravander::shell
