/*
 * Passes the request straight to the input role, which does the work.
 */
#include "screens/drain_keyboard.h"

namespace ostravander::screens {

void DrainKeyboard(platform::Input& input) { input.DrainInput(); }

}  // namespace ostravander::screens
