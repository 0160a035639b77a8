#include "support/harness.h"

namespace ostravander::testing {

Golden ExpectedFrame() {
  Golden frame;
  frame.Fill({1, 1, 80, 25}, 176, 31);
  frame.Fill({1, 1, 80, 1}, ' ', 112);
  frame.Text(35, 1, "Ostravander", 116);
  frame.Fill({1, 25, 80, 25}, ' ', 112);
  frame.Text(2, 25, "OSTRAV", 116);
  frame.Text(12, 25, "\xB3", 112);
  return frame;
}

}  // namespace ostravander::testing
