/*
 * Runs a message box against a scripted headless host, comparing the whole screen with an expected
 * one and then trying several ways of closing the box. Input and checks are queued first and
 * ShowModal works through them, so a check queued with Then runs while the box is still open.
 */
#include "toolkit/message_box.h"

#include <gtest/gtest.h>

#include "support/backdrop.h"
#include "support/harness.h"
#include "toolkit/text.h"

namespace ostravander::toolkit {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using platform::InputEvent;
using testing::Golden;
using testing::SameScreen;
namespace keys = ostravander::platform::keys;

// Lines padded to 50 columns, plus one column of frame on each side, give the width of 52 that the
// layout test expects: columns 14 to 65.
std::unique_ptr<MessageBox> FourLineBox(testing::Harness& h) {
  auto box = std::make_unique<MessageBox>(h.toolkit, FrameStyle::kSingle, " Error ");
  box->window().SetWindowColours({.border = Attribute(kLightRed, kRed),
                                  .body = Attribute(kWhite, kRed),
                                  .title = Attribute(kLightCyan, kRed),
                                  .close_icon = Attribute(kLightCyan, kRed)});
  box->AppendLine("");
  box->AppendLine(CentreText("That is not a valid time, my Lord.", 50, ' '));
  box->AppendLine(CentreText("The Hour must fall between 1 and 12", 50, ' '));
  box->AppendLine("");
  return box;
}

TEST(MessageBoxTest, LaysOutFourLinesOfFiftyInTheMiddleOfTheScreen) {
  testing::Harness h;
  testing::DrawBackdrop(h.toolkit);
  h.toolkit.Present();
  // Serves twice: as the ground the expected box is painted on, and as the screen that must be
  // back afterwards.
  const platform::ScreenCells start = h.Shown();
  const Rect box_area{14, 8, 65, 15};
  Golden g(start);
  g.Shadow(box_area)
      .Frame(box_area, Attribute(kLightRed, kRed), Attribute(kWhite, kRed))
      .CloseIcon(box_area, Attribute(kLightRed, kRed), Attribute(kLightCyan, kRed));
  g.Text(36, 8, " Error ", Attribute(kLightCyan, kRed));
  g.Text(15, 10, CentreText("That is not a valid time, my Lord.", 50, ' '));
  g.Text(15, 11, CentreText("The Hour must fall between 1 and 12", 50, ' '));
  // "  OK  " centred in the 50 columns, focused, with its shadow.
  g.Button(36, 13, "  OK  ", Attribute(kWhite, kGreen), Attribute(kBlack, kRed))
      .Text(38, 13, "O", Attribute(kYellow, kGreen));
  h.host.Then([&] { EXPECT_TRUE(SameScreen(g, h.Shown())); });
  h.host.Key(keys::kEnter);
  // The box is a temporary, destroyed at the end of this statement, before the last Present.
  FourLineBox(h)->ShowModal();
  h.toolkit.Present();
  EXPECT_TRUE(SameScreen(start, h.Shown()));
}

TEST(MessageBoxTest, DismissedByEnterEscTheLetterOAndClicks) {
  // (39, 13) lies on the button, columns 36 to 41; (17, 8) is on the close icon in the top border.
  const std::vector<InputEvent> dismissals = {
      InputEvent::Key(keys::kEnter), InputEvent::Key(keys::kEsc), InputEvent::Key('o'),
      InputEvent::Key('O'),          InputEvent::Press(39, 13),   InputEvent::Press(17, 8),
  };
  for (const InputEvent& dismissal : dismissals) {
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    // Keys that do not dismiss it come first.
    h.host.Keys({keys::kF10, 'x', keys::kTab}).Event(InputEvent::Press(20, 10)).Event(dismissal);
    FourLineBox(h)->ShowModal();
    // Had an earlier key or the press at (20, 10) closed the box, events would be left in the
    // script.
    EXPECT_TRUE(h.host.ScriptDone()) << "dismissal key " << dismissal.key << " at " << dismissal.col;
  }
}

}  // namespace
}  // namespace ostravander::toolkit
