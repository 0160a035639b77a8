#include "timectl/time_entry_form.h"

namespace ostravander::timectl {

void TimeEntryForm(toolkit::Toolkit& /*toolkit*/) {}

}  // namespace ostravander::timectl
