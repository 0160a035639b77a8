#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/form_item.h"
#include "toolkit/window.h"

namespace ostravander::toolkit {

// A form of items in a movable window. The items belong to the caller and
// must outlive the form. Tab order is the order they were added; clicks are
// tested against the items in the same order, the first that covers the cell
// taking it.
class EntryForm {
 public:
  explicit EntryForm(Toolkit& toolkit) : toolkit_(toolkit), window_(toolkit) {}

  Window& window() { return window_; }
  void AddFormItem(FormItem& item) { items_.push_back(&item); }

  // Draws every item and lets the user work until an item or a key of the
  // form ends the run; returns its end code. The focus stays where it was
  // from one run to the next. A click on the close icon removes the window
  // and ends the run with kEndCancel.
  EndCode RunForm();

 private:
  FormSurface Surface();
  void DrawItems();
  void FocusFirst();
  void MoveFocus(int step);
  void FocusOn(std::size_t index);
  FormAction ActionFor(const InputEvent& event);
  FormAction ClickAt(int col, int row);

  Toolkit& toolkit_;
  Window window_;
  std::vector<FormItem*> items_;
  std::optional<std::size_t> focus_;
};

}  // namespace ostravander::toolkit
