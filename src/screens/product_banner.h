#pragma once

#include <array>
#include <string_view>

namespace ostravander::screens {

// The product's name three rows high, in code page 437's box-drawing
// characters:
//   ╔═╗╔═╔╦╗╦═╗╔═╗╦ ╦╔═╗╔╗╦╦═╗╔═╦═╗
//   ║ ║╚╗ ║ ╠╦╝╠═╣╚╗║╠═╣║║║║ ║╠═╠╦╝
//   ╚═╝═╝ ╩ ╩╚═╩ ╩ ╚╝╩ ╩╩╚╝╩═╝╚═╩╚═
inline constexpr std::array<std::string_view, 3> kProductBanner = {
    "\xC9\xCD\xBB\xC9\xCD\xC9\xCB\xBB\xCB\xCD\xBB\xC9\xCD\xBB\xCB \xCB\xC9\xCD\xBB\xC9\xBB\xCB"
    "\xCB\xCD\xBB\xC9\xCD\xCB\xCD\xBB",
    "\xBA \xBA\xC8\xBB \xBA \xCC\xCB\xBC\xCC\xCD\xB9\xC8\xBB\xBA\xCC\xCD\xB9\xBA\xBA\xBA\xBA \xBA"
    "\xCC\xCD\xCC\xCB\xBC",
    "\xC8\xCD\xBC\xCD\xBC \xCA \xCA\xC8\xCD\xCA \xCA \xC8\xBC\xCA \xCA\xCA\xC8\xBC\xCA\xCD\xBC\xC8"
    "\xCD\xCA\xC8\xCD",
};

// The same name for a display without line drawing, where the box-drawing
// letters would come out as a row of ASCII stand-ins: plain capitals,
// spaced, centred in the banner's width.
inline constexpr std::array<std::string_view, 3> kPlainProductBanner = {
    "                               ",
    "     O S T R A V A N D E R     ",
    "                               ",
};

inline const std::array<std::string_view, 3>& ProductBannerFor(bool shows_line_drawing) {
  return shows_line_drawing ? kProductBanner : kPlainProductBanner;
}

}  // namespace ostravander::screens
