/*
 * Builds a message box line by line from the product's facts and the machine's memory figures,
 * then runs it modally. The text lines go through one centring helper, so they share a width, and
 * the figures are read once, while the box is being built.
 */
#include "screens/about_box.h"

#include <cstdint>
#include <string>

#include "product/product_facts.h"
#include "toolkit/message_box.h"
#include "toolkit/text.h"

namespace ostravander::screens {

namespace {

constexpr int kLineWidth = 40;

std::string Centred(const std::string& text) { return toolkit::CentreText(text, kLineWidth, ' '); }

// The 27 characters of the longest label and the K leave 12 of the 40 columns for digits.
std::string MemoryLine(const char* label, std::uint64_t kilobytes) {
  return Centred(std::string(label) + toolkit::NumberToText(static_cast<long long>(kilobytes)) +
                 "K");
}

// Bytes in thousands, 500 and more counting up. The sum is 64-bit, so no
// figure a host can report wraps.
std::uint64_t ThousandsRounded(std::uint64_t bytes) { return (bytes + 500) / 1000; }

}  // namespace

void AboutBox(toolkit::Toolkit& toolkit, platform::Machine& machine) {
  toolkit::MessageBox box(toolkit, toolkit::FrameStyle::kSingle, " About This Program ");
  using enum toolkit::PcColour;
  box.window().SetWindowColours({.border = Attribute(kLightBlue, kCyan),
                                 .body = Attribute(kWhite, kCyan),
                                 .title = Attribute(kLightCyan, kCyan),
                                 .close_icon = Attribute(kLightCyan, kCyan)});
  box.AppendLine("");
  box.AppendLine(Centred(product::kProductName));
  box.AppendLine(Centred(std::string(" ") + product::kProgramTitle + " "));
  box.AppendLine(Centred(product::kVersionLine));
  box.AppendLine("");
  box.AppendLine(Centred(product::kCopyrightLine));
  box.AppendLine(Centred(product::kRightsLine));
  box.AppendLine("");
  // The machine reports this figure in bytes: 655,360 becomes 655,860 / 1000 = 655. The two below
  // come in kilobytes already.
  box.AppendLine(MemoryLine("Memory Available: ", ThousandsRounded(machine.FreeMemoryBytes())));
  // Without an expanded memory manager both lines are left out, the extended memory figure
  // included.
  if (machine.ExpandedMemoryManagerPresent()) {
    box.AppendLine(MemoryLine("Extended Memory Available: ", machine.ExtendedMemoryKb()));
    box.AppendLine(MemoryLine("Expanded Memory Available: ", machine.FreeExpandedMemoryKb()));
  }
  box.AppendLine("");
  box.ShowModal();
}

}  // namespace ostravander::screens
