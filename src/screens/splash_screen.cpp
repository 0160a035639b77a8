#include "screens/splash_screen.h"

namespace ostravander::screens {

// Not built yet: start-up goes from the frame straight to the main menu.
void SplashScreen(toolkit::Toolkit& /*toolkit*/) {}

}  // namespace ostravander::screens
