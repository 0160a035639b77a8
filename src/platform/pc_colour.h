#pragma once

#include <cstdint>

namespace ostravander::platform {

// The sixteen colours of the PC text screen, by their numbers.
enum class PcColour : std::uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

// A cell's attribute: background * 16 + foreground. A background of 8 or
// more sets bit 7, the bright background.
using Attr = std::uint8_t;

constexpr Attr Attribute(PcColour foreground, PcColour background = PcColour::kBlack) {
  return static_cast<Attr>(static_cast<int>(background) * 16 + static_cast<int>(foreground));
}

// The attribute with its foreground dropped: what a shadow cast on the cell
// keeps of it.
constexpr Attr BackgroundOnly(Attr attr) { return static_cast<Attr>(attr & 0xF0); }

}  // namespace ostravander::platform
