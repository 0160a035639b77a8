/*
 * Pads, centres and converts text, counting one column for each char.
 */
#include "toolkit/text.h"

#include <charconv>

namespace ostravander::toolkit {

int CentringOffset(int room, int length) { return length > room ? 0 : (room - length) / 2; }

std::string CentreText(std::string_view text, int width, char fill) {
  const int length = static_cast<int>(text.size());
  if (length >= width) return std::string(text);
  std::string result(static_cast<std::size_t>(CentringOffset(width, length)), fill);
  result += text;
  // The right side takes the odd cell: 5 characters in width 10 get 2 fills before and 3 after.
  result.resize(static_cast<std::size_t>(width), fill);
  return result;
}

std::string RightAlignText(std::string_view text, int width, char fill) {
  if (width <= 0) return {};
  const auto wanted = static_cast<std::size_t>(width);
  // Comes before the unsigned subtraction below, which would wrap for a longer text.
  if (text.size() >= wanted) return std::string(text.substr(0, wanted));
  return std::string(wanted - text.size(), fill) + std::string(text);
}

std::string NumberToText(long long number) { return std::to_string(number); }

std::uint16_t TextToNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    // from_chars takes no sign for an unsigned type, so it is removed here; a second sign makes
    // the parse fail and gives 0.
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  unsigned long long magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc{} || end != text.data() + text.size()) return 0;
  // Wraps to 16 bits as the original word arithmetic did.
  const auto value = static_cast<std::uint16_t>(magnitude);
  // "65541" gives 65541 - 65536 = 5, and "-65541" gives 65536 - 5 = 65531.
  return negative ? static_cast<std::uint16_t>(-value) : value;
}

}  // namespace ostravander::toolkit
