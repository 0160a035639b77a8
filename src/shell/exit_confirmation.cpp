/*
 * Puts a two-button question on the screen and turns the answer into the flag that ends the menu
 * loop.
 */
#include "shell/exit_confirmation.h"

#include "toolkit/prompt_box.h"
#include "toolkit/text.h"

namespace ostravander::shell {

void ExitConfirmation(toolkit::Toolkit& toolkit, ProgramFlags& flags) {
  toolkit::PromptBox box(toolkit, toolkit::FrameStyle::kSingle, " Exit Ostravander ");
  box.AppendLine("");
  box.AppendLine(toolkit::CentreText(" Are you sure you want to exit? ", 40, ' '));
  box.AppendLine("");
  box.DefineButton(1, "  Exit  ", 0, toolkit::kEndFirstButton);
  box.DefineButton(2, " Cancel ", 0, toolkit::kEndSecondButton);
  box.window().SetCloseIcon(false);
  // Any other result leaves the flag as it was, so the menu comes back.
  if (box.ShowModal() == toolkit::kEndFirstButton) flags.quit_requested = true;
}

}  // namespace ostravander::shell
