#pragma once

#include <string>
#include <vector>

#include "toolkit/form_item.h"

namespace ostravander::toolkit {

// A group of choices of which one is selected, each on its own row as
// "(∙) text". Up and Down move the cursor bar with wrap, Space selects the
// choice under it, a click selects the clicked choice, Enter moves on.
class RadioField : public FormItem {
 public:
  RadioField(int col, int row, int width, int height, std::string title);

  void AddChoice(std::string text, platform::keys::KeyCode hotkey, bool selected);
  // The selected choice, from 1; 0 while there is none.
  int ReadChoice() const { return selected_; }

  void Draw(FormSurface& surface, bool focused) const override;
  void PlaceCursor(FormSurface& surface) const override;
  void GainFocus() override;
  FormAction OnKey(FormSurface& surface, platform::keys::KeyCode key) override;
  bool Covers(int col, int row) const override;
  FormAction OnClick(FormSurface& surface, int col, int row) override;

 private:
  struct Choice {
    std::string text;
    platform::keys::KeyCode hotkey;
  };

  int FirstChoiceRow() const { return title_.empty() ? row_ : row_ + 1; }
  int Count() const { return static_cast<int>(choices_.size()); }

  int col_;
  int row_;
  int width_;
  int height_;
  std::string title_;
  std::vector<Choice> choices_;
  int selected_ = 0;
  int bar_ = 1;
};

}  // namespace ostravander::toolkit
