#pragma once

#include <string>
#include <vector>

#include "toolkit/form_item.h"

namespace ostravander::toolkit {

// An entry field shaped by a mask: each "#" is a position the user types
// into, every other character stands fixed. Positions not yet typed show a
// middle dot. Typing overtypes until Ins switches to inserting; the cursor
// never goes past the first position not yet typed, so the typed characters
// have no gaps. Digits, "-" and "." are taken; other characters are refused
// with a tone. Pasted text is typed character by character, with one tone
// for all it refuses; its control characters and the mask's own fixed
// characters (the colons of a pasted time) are passed over.
class PictureField : public FormItem {
 public:
  PictureField(int col, int row, std::string mask);

  void SetFieldLabel(std::string label) { label_ = std::move(label); }
  // The characters typed, in order, without the mask's fixed characters.
  const std::string& ReadFieldValue() const { return value_; }
  bool Inserting() const { return inserting_; }

  void Draw(FormSurface& surface, bool focused) const override;
  void PlaceCursor(FormSurface& surface) const override;
  FormAction OnKey(FormSurface& surface, platform::keys::KeyCode key) override;
  void OnPaste(FormSurface& surface, std::string_view text) override;
  bool Covers(int col, int row) const override;
  FormAction OnClick(FormSurface& surface, int col, int row) override;

 private:
  static bool Accepts(platform::keys::KeyCode key);
  int Positions() const { return static_cast<int>(slots_.size()); }
  int LastReachable() const;
  bool IsFixed(char c) const;
  // Whether there was room for it.
  bool Type(char c);

  int col_;
  int row_;
  std::string mask_;
  std::vector<int> slots_;  // offsets of the typing positions in the mask
  std::string label_;
  std::string value_;
  int cursor_ = 0;  // index into slots_
  bool inserting_ = false;
};

}  // namespace ostravander::toolkit
