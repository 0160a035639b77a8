#pragma once

#include "shell/program_flags.h"
#include "toolkit/toolkit.h"

namespace ostravander::shell {

// Clears the quit flag, sets the program's colour scheme and draws the
// permanent frame: the patterned background, the title bar and the status
// bar. The scheme and the frame's drawing are the product's look
// (product/program_frame.h), which the tests below the shell draw too.
void DrawScreenFrame(toolkit::Toolkit& toolkit, ProgramFlags& flags);

}  // namespace ostravander::shell
