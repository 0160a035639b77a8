#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostravander::toolkit {

// Where a text of the length starts when centred in the room, counted from
// the room's start: (room - length) div 2, or 0 if it does not fit.
int CentringOffset(int room, int length);
// CentringOffset fill characters, the text, then fill up to width; a text
// longer than width comes back unchanged.
std::string CentreText(std::string_view text, int width, char fill);
// Fill, then the text ending at width; a longer text is cut to its first
// width characters.
std::string RightAlignText(std::string_view text, int width, char fill);
std::string NumberToText(long long number);
// The text's value as a 16-bit number: "-1" reads as 65535. An empty text, or
// one that is not a whole number (such as "5."), reads as 0.
std::uint16_t TextToNumber(std::string_view text);

}  // namespace ostravander::toolkit
