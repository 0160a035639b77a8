/*
 * Paints the program's frame for tests and, separately, builds the cells that painting should
 * give.
 */
#include "support/backdrop.h"

#include "platform/glyphs.h"
#include "product/program_frame.h"

namespace ostravander::testing {

void DrawBackdrop(toolkit::Toolkit& toolkit) { product::DrawProgramFrame(toolkit); }

Golden ExpectedBackdrop() {
  using enum platform::PcColour;
  using platform::Attribute;
  Golden backdrop;
  // Later calls overwrite earlier ones, so the patterned fill of the whole screen comes first and
  // the bars and their texts go over it.
  backdrop.Fill({1, 1, 80, 25}, platform::glyphs::kLightShade, Attribute(kWhite, kBlue));
  backdrop.Fill({1, 1, 80, 1}, ' ', Attribute(kBlack, kLightGrey));
  backdrop.Text(35, 1, "Ostravander", Attribute(kRed, kLightGrey));
  backdrop.Fill({1, 25, 80, 25}, ' ', Attribute(kBlack, kLightGrey));
  backdrop.Text(2, 25, "OSTRAV", Attribute(kRed, kLightGrey));
  backdrop.Rows(12, 25, {"│"}, Attribute(kBlack, kLightGrey));
  return backdrop;
}

}  // namespace ostravander::testing
