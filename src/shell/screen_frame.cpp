/*
 * Clears the flag that ends the main menu's loop, then delegates the drawing.
 */
#include "shell/screen_frame.h"

#include "product/program_frame.h"

namespace ostravander::shell {

void DrawScreenFrame(toolkit::Toolkit& toolkit, ProgramFlags& flags) {
  flags.quit_requested = false;
  product::DrawProgramFrame(toolkit);
}

}  // namespace ostravander::shell
