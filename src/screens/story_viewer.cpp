#include "screens/story_viewer.h"

namespace ostravander::screens {

// Not built yet: the menu item returns at once.
void StoryViewer(toolkit::Toolkit& /*toolkit*/) {}

}  // namespace ostravander::screens
