/*
 * Keeps text lines and reports a failed allocation as a status.
 */
#include "toolkit/string_list.h"

#include <algorithm>
#include <new>

namespace ostravander::toolkit {

AddLineStatus StringList::AddLine(std::string_view text) {
  try {
    // Adding the blank line apart from its text lets the caller tell the two failures apart.
    lines_.emplace_back();
  } catch (const std::bad_alloc&) {
    return AddLineStatus::kNoMemoryForLine;
  }
  try {
    lines_.back().assign(text.substr(0, kMaxLineLength));
  } catch (const std::bad_alloc&) {
    return AddLineStatus::kNoMemoryForText;
  }
  longest_ = std::max(longest_, lines_.back().size());
  return AddLineStatus::kStored;
}

const std::string& StringList::Line(int number) const {
  // Static, so the returned reference outlives the call.
  static const std::string kNoLine;
  if (number < 1 || number > LineCount()) return kNoLine;
  return lines_[static_cast<std::size_t>(number - 1)];
}

}  // namespace ostravander::toolkit
