#include "screens/drain_keyboard.h"

namespace ostravander::screens {

void DrainKeyboard(toolkit::Toolkit& toolkit) { toolkit.Host().DrainInput(); }

}  // namespace ostravander::screens
