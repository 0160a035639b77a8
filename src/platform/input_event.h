#pragma once

#include <string>
#include <utility>

#include "platform/key_codes.h"

namespace ostravander::platform {

// One thing the user did. Mouse positions are screen cells, column 1 to 80
// and row 1 to 25 (the decoder reports terminal cells; the backend maps them).
struct InputEvent {
  enum class Kind {
    kKey,
    kMousePress,    // left button pressed; key is keys::kMouseLeft
    kMouseRelease,  // left button released
    kMouseMotion,   // pointer moved while the left button is held
    kOtherButton,   // the middle or right button pressed; key is keys::kMouseOther
    kWheelUp,       // the wheel turned a notch away from the user
    kWheelDown,     // the wheel turned a notch toward the user
    // The left button's press ends without its release, which the terminal
    // lost (it shrank under the screen, or was stopped): as if released
    // where the pointer last was, choosing nothing. It has no cell.
    kMouseLost,
    kBreak,         // Ctrl-Break: an interrupt from outside the program
    // Text the user pasted, in text: no key press. An entry field with the
    // focus takes its characters as typed, by the field's own rules, and
    // its control characters (a line end, an Esc) press nothing; everything
    // else throws it away.
    kPaste,
  };

  Kind kind = Kind::kKey;
  keys::KeyCode key = 0;
  int col = 0;
  int row = 0;
  // Of a paste: its bytes as the terminal sent them.
  std::string text;

  static InputEvent Key(keys::KeyCode code) { return {Kind::kKey, code, 0, 0, {}}; }
  static InputEvent Press(int col, int row) {
    return {Kind::kMousePress, keys::kMouseLeft, col, row, {}};
  }
  static InputEvent Release(int col, int row) {
    return {Kind::kMouseRelease, keys::kMouseLeft, col, row, {}};
  }
  static InputEvent Motion(int col, int row) {
    return {Kind::kMouseMotion, keys::kMouseLeft, col, row, {}};
  }
  static InputEvent OtherButton(int col, int row) {
    return {Kind::kOtherButton, keys::kMouseOther, col, row, {}};
  }
  static InputEvent WheelUp(int col, int row) { return {Kind::kWheelUp, 0, col, row, {}}; }
  static InputEvent WheelDown(int col, int row) { return {Kind::kWheelDown, 0, col, row, {}}; }
  static InputEvent MouseLost() { return {Kind::kMouseLost, 0, 0, 0, {}}; }
  static InputEvent Break() { return {Kind::kBreak, 0, 0, 0, {}}; }
  static InputEvent Paste(std::string text) {
    InputEvent event;
    event.kind = Kind::kPaste;
    event.text = std::move(text);
    return event;
  }

  bool IsKey() const { return kind == Kind::kKey; }
  // A report of the mouse at a cell.
  bool IsMouse() const {
    return kind == Kind::kMousePress || kind == Kind::kMouseRelease ||
           kind == Kind::kMouseMotion || kind == Kind::kOtherButton || kind == Kind::kWheelUp ||
           kind == Kind::kWheelDown;
  }

  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace ostravander::platform
