/*
 * Runs a form by redrawing its items, waiting for one event and acting on the answer until
 * something ends the run. A key is offered to each item's FormKey in turn, and goes to the focused
 * item's OnKey only if none takes it. Items answer with a FormAction, and RunForm alone turns that
 * into a focus change or an end code. Ending through an action leaves the window up, so the form
 * can be run again.
 */
#include "toolkit/entry_form.h"

#include "toolkit/end_codes.h"

namespace ostravander::toolkit {

// Made anew for each use from the present interior, so that items follow the window after a move.
FormSurface EntryForm::Surface() { return FormSurface(toolkit_, window_.Interior()); }

void EntryForm::DrawItems() {
  FormSurface surface = Surface();
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->Draw(surface, focus_ == i);
}

void EntryForm::FocusOn(std::size_t index) {
  focus_ = index;
  items_[index]->GainFocus();
}

// If no item takes the focus, focus_ stays empty and only FormKey can answer keys.
void EntryForm::FocusFirst() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->TakesFocus()) return FocusOn(i);
  }
}

void EntryForm::MoveFocus(int step) {
  if (!focus_) return FocusFirst();
  const auto count = static_cast<int>(items_.size());
  int index = static_cast<int>(*focus_);
  for (int tried = 0; tried < count; ++tried) {
    // Adding count keeps the index from going negative: from item 0 of 4, a step of -1 gives 3.
    // The last try comes back to the starting item.
    index = (index + step + count) % count;
    if (items_[static_cast<std::size_t>(index)]->TakesFocus()) {
      return FocusOn(static_cast<std::size_t>(index));
    }
  }
}

FormAction EntryForm::ClickAt(int col, int row) {
  const Rect interior = window_.Interior();
  const int item_col = col - interior.x1 + 1;
  const int item_row = row - interior.y1 + 1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    FormItem& item = *items_[i];
    if (!item.TakesFocus() || !item.Covers(item_col, item_row)) continue;
    // The focus moves before the item handles the click; GainFocus is not repeated for an item
    // that already has it.
    if (focus_ != i) FocusOn(i);
    FormSurface surface = Surface();
    return item.OnClick(surface, item_col, item_row);
  }
  return FormAction::None();
}

FormAction EntryForm::ActionFor(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::kMousePress) return ClickAt(event.col, event.row);
  if (event.kind == InputEvent::Kind::kPaste && focus_) {
    FormSurface surface = Surface();
    items_[*focus_]->OnPaste(surface, event.text);
  }
  if (!event.IsKey()) return FormAction::None();
  for (const FormItem* item : items_) {
    if (auto action = item->FormKey(event.key)) return *action;
  }
  if (!focus_) return FormAction::None();
  FormSurface surface = Surface();
  return items_[*focus_]->OnKey(surface, event.key);
}

EndCode EntryForm::RunForm() {
  if (!window_.IsShown()) window_.DrawWindow();
  if (!focus_) FocusFirst();
  for (;;) {
    DrawItems();
    Screen& screen = toolkit_.screen();
    screen.HideCursor();
    if (focus_) {
      FormSurface surface = Surface();
      items_[*focus_]->PlaceCursor(surface);
    }
    const InputEvent event = toolkit_.WaitForEvent();
    if (event.kind == InputEvent::Kind::kMousePress && window_.OnCloseIcon(event.col, event.row)) {
      window_.DestroyWindow();
      return kEndCancel;
    }
    if (window_.HandleMove(event)) continue;
    const FormAction action = ActionFor(event);
    switch (action.kind) {
      case FormAction::Kind::kNextItem: MoveFocus(1); break;
      case FormAction::Kind::kPreviousItem: MoveFocus(-1); break;
      case FormAction::Kind::kEnd: return action.end_code;
      case FormAction::Kind::kNone: break;
    }
  }
}

}  // namespace ostravander::toolkit
