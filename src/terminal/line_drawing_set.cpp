#include "terminal/line_drawing_set.h"

#include <algorithm>

#include "terminal/terminfo_entry.h"

namespace ostravander::terminal {

namespace {
// The lines, corners, tees and cross.
constexpr std::string_view kLineLetters = "jklmnqtuvwx";
}  // namespace

LineDrawingSet LineDrawingSet::FromTerminfo(std::string_view acsc, std::string_view smacs,
                                            std::string_view rmacs, std::string_view enacs) {
  LineDrawingSet set;
  if (acsc.empty() || smacs.empty() || rmacs.empty()) return set;
  for (std::size_t at = 0; at + 1 < acsc.size(); at += 2) {
    const auto letter = static_cast<unsigned char>(acsc[at]);
    if (letter < set.characters_.size()) set.characters_[letter] = acsc[at + 1];
  }
  set.enable_ = WithoutTerminfoPadding(enacs);
  set.enter_ = WithoutTerminfoPadding(smacs);
  set.exit_ = WithoutTerminfoPadding(rmacs);
  if (set.enter_.empty() || set.exit_.empty()) return {};
  // A set with some of the lines and not all (the VT52's has a horizontal
  // and no corners) draws none of them: a box all in ASCII reads better than
  // lines from the set between ASCII corners.
  if (!set.HasEveryLine()) {
    for (char letter : kLineLetters) set.characters_[static_cast<unsigned char>(letter)] = '\0';
  }
  return set;
}

bool LineDrawingSet::HasEveryLine() const {
  return std::all_of(kLineLetters.begin(), kLineLetters.end(),
                     [this](char letter) { return CharacterFor(letter) != '\0'; });
}

bool LineDrawingSet::DrawsLines() const { return !empty() && HasEveryLine(); }

char LineDrawingSet::CharacterFor(char letter) const {
  const auto index = static_cast<unsigned char>(letter);
  return index < characters_.size() ? characters_[index] : '\0';
}

}  // namespace ostravander::terminal
