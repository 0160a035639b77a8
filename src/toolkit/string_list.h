#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostravander::toolkit {

enum class AddLineStatus {
  kStored = 0,
  kNoMemoryForLine = 1,  // the list is as it was
  kNoMemoryForText = 2,  // the line is there, but blank
};

// An ordered list of text lines, numbered from 1. Each line is a copy of at
// most kMaxLineLength characters; a longer text is cut.
class StringList {
 public:
  static constexpr std::size_t kMaxLineLength = 255;

  AddLineStatus AddLine(std::string_view text);

  int LineCount() const { return static_cast<int>(lines_.size()); }
  // An empty line for a number outside 1 to LineCount().
  const std::string& Line(int number) const;
  // The length of the longest line.
  std::size_t LongestLine() const { return longest_; }

 private:
  std::vector<std::string> lines_;
  std::size_t longest_ = 0;
};

}  // namespace ostravander::toolkit
