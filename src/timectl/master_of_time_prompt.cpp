/*
 * Shows the time in a modal box with two buttons and opens the entry form when the second one,
 * Refuse, is the answer. Any other ending leaves the clock alone.
 */
#include "timectl/master_of_time_prompt.h"

#include "timectl/clock_text.h"
#include "timectl/dialog_lines.h"
#include "timectl/time_entry_form.h"
#include "toolkit/prompt_box.h"

namespace ostravander::timectl {

void MasterOfTimePrompt(toolkit::Toolkit& toolkit, platform::Clock& clock,
                        platform::ClockSetter& clock_setter) {
  toolkit::PromptBox box(toolkit, toolkit::FrameStyle::kSingle, " Master of Time ");
  box.AppendLine(DialogLine("The Current Time, Oh Father, Is"));
  box.AppendLine("");
  // The time is read once, while the box is being filled, so this line stands still while the box
  // is open.
  box.AppendLine(DialogLine(ClockText(clock)));
  box.AppendLine("");
  box.AppendLine(DialogLine("Master, what is your decree?"));
  box.AppendLine("");
  box.AppendLine("");
  box.DefineButton(1, " Accept ", 0, toolkit::kEndFirstButton);
  box.DefineButton(2, " Refuse  ", 0, toolkit::kEndSecondButton);
  box.window().SetCloseIcon(false);
  // The box is off the screen once ShowModal returns.
  if (box.ShowModal() == toolkit::kEndSecondButton) TimeEntryForm(toolkit, clock_setter);
}

}  // namespace ostravander::timectl
