/*
 * Builds readable names for key codes and input events. EventText picks the wording by the kind of
 * event, handing key events to KeyName and pasted text to PasteText. KeyName goes from the
 * particular to the general: the table of single keys, then printable characters and control
 * letters, then the ranges computed from a first code, and at last the bare number.
 */
#include "support/event_names.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace ostravander::testing {

namespace keys = platform::keys;

namespace {

// Quoted, its bytes outside printable ASCII as \xNN.
std::string PasteText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash and the quote are escaped too, so an escape or the closing quote can't be
    // confused with pasted text.
    if (byte >= 0x20 && byte < 0x7f && c != '\\' && c != '"') {
      quoted += c;
    } else {
      quoted += "\\x";
      // The unsigned byte keeps both indexes within 0 to 15; a newline, 0x0A, comes out as \x0a.
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xf];
    }
  }
  return quoted + "\"";
}

struct NamedKey {
  keys::KeyCode code;
  const char* name;
};

// The keys named one by one; the ranges of F keys and Alt letters are below.
constexpr NamedKey kNamedKeys[] = {
    {keys::kCtrlC, "Ctrl+C"},
    {keys::kBackspace, "Backspace"},
    {keys::kTab, "Tab"},
    {keys::kEnter, "Enter"},
    {keys::kEsc, "Esc"},
    {keys::kCtrlAt, "Ctrl+At"},
    {keys::kAltBackspace, "Alt+Backspace"},
    {keys::kShiftTab, "Shift+Tab"},
    {keys::kF11, "F11"},
    {keys::kF12, "F12"},
    {keys::kShiftF11, "Shift+F11"},
    {keys::kShiftF12, "Shift+F12"},
    {keys::kCtrlF11, "Ctrl+F11"},
    {keys::kCtrlF12, "Ctrl+F12"},
    {keys::kAltF11, "Alt+F11"},
    {keys::kAltF12, "Alt+F12"},
    {keys::kHome, "Home"},
    {keys::kUp, "Up"},
    {keys::kPgUp, "PgUp"},
    {keys::kLeft, "Left"},
    {keys::kRight, "Right"},
    {keys::kEnd, "End"},
    {keys::kDown, "Down"},
    {keys::kPgDn, "PgDn"},
    {keys::kIns, "Ins"},
    {keys::kDel, "Del"},
    {keys::kCtrlLeft, "Ctrl+Left"},
    {keys::kCtrlRight, "Ctrl+Right"},
    {keys::kCtrlEnd, "Ctrl+End"},
    {keys::kCtrlPgDn, "Ctrl+PgDn"},
    {keys::kCtrlHome, "Ctrl+Home"},
    {keys::kCtrlPgUp, "Ctrl+PgUp"},
    {keys::kCtrlUp, "Ctrl+Up"},
    {keys::kCtrlDown, "Ctrl+Down"},
    {keys::kCtrlIns, "Ctrl+Ins"},
    {keys::kCtrlDel, "Ctrl+Del"},
    {keys::kAltHome, "Alt+Home"},
    {keys::kAltUp, "Alt+Up"},
    {keys::kAltPgUp, "Alt+PgUp"},
    {keys::kAltLeft, "Alt+Left"},
    {keys::kAltRight, "Alt+Right"},
    {keys::kAltEnd, "Alt+End"},
    {keys::kAltDown, "Alt+Down"},
    {keys::kAltPgDn, "Alt+PgDn"},
    {keys::kAltIns, "Alt+Ins"},
    {keys::kAltDel, "Alt+Del"},
    {keys::kAltMinus, "Alt+Minus"},
    {keys::kAltEquals, "Alt+Equals"},
    {keys::kMouseLeft, "MouseLeft"},
    {keys::kCloseIcon, "CloseIcon"},
    {keys::kMouseOther, "MouseOther"},
};

// The letters of a keyboard row, whose Alt codes are consecutive.
struct AltRow {
  keys::KeyCode first;
  // A letter's position is its code's distance from first, so the order matters: 'R' in the top
  // row stands for first + 3.
  std::string_view letters;
};
constexpr AltRow kAltRows[] = {
    {keys::kAltQ, "QWERTYUIOP"}, {keys::kAltA, "ASDFGHJKL"}, {keys::kAltZ, "ZXCVBNM"}};

// F1 to F10 in each shift state.
struct FunctionKeys {
  // The codes f1 to f1 + 9 are taken as F1 to F10; F11 and F12 lie outside this run and have their
  // own entries in kNamedKeys.
  keys::KeyCode f1;
  const char* modifier;
};
constexpr FunctionKeys kFunctionKeys[] = {
    {keys::kF1, ""}, {keys::kShiftF1, "Shift+"}, {keys::kCtrlF1, "Ctrl+"}, {keys::kAltF1, "Alt+"}};

}  // namespace

std::string KeyName(keys::KeyCode code) {
  const auto named = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                  [code](const NamedKey& key) { return key.code == code; });
  // The table is asked first, so a key listed there keeps its own name even where its code also
  // falls in a range tested below.
  if (named != std::end(kNamedKeys)) return named->name;
  if (code == keys::kSpace) return "Space";
  if (code > ' ' && code < 127) return std::string("'") + static_cast<char>(code) + "'";
  // Code 1 gives Ctrl+A and code 26 gives Ctrl+Z.
  if (code >= 1 && code <= 26) return std::string("Ctrl+") + static_cast<char>('A' + code - 1);
  for (const FunctionKeys& keys : kFunctionKeys) {
    // The upper bound is exclusive: kCtrlF1 + 4 gives "Ctrl+F5", and kCtrlF1 + 10 is left to the
    // later checks.
    if (code >= keys.f1 && code < keys.f1 + 10) {
      return keys.modifier + std::string("F") + std::to_string(code - keys.f1 + 1);
    }
  }
  for (const AltRow& row : kAltRows) {
    if (code >= row.first && code < row.first + row.letters.size()) {
      return std::string("Alt+") + row.letters[code - row.first];
    }
  }
  if (code >= keys::kAlt1 && code < keys::kAlt1 + 9)
    return "Alt+" + std::to_string(code - keys::kAlt1 + 1);
  // Alt+0 is tested by itself because the run from kAlt1 covers only the digits 1 to 9.
  if (code == keys::kAlt0) return "Alt+0";
  return "key " + std::to_string(code);
}

std::string EventText(const platform::InputEvent& event) {
  using Kind = platform::InputEvent::Kind;
  // Built ahead of the switch for the mouse kinds that share it; the key, break, paste and
  // mouse-lost texts leave it out.
  const std::string cell = "(" + std::to_string(event.col) + "," + std::to_string(event.row) + ")";
  switch (event.kind) {
    case Kind::kKey:
      return "Key(" + KeyName(event.key) + ")";
    case Kind::kMousePress:
      return "Press" + cell;
    case Kind::kMouseRelease:
      return "Release" + cell;
    case Kind::kMouseMotion:
      return "Motion" + cell;
    case Kind::kOtherButton:
      return "OtherButton" + cell;
    case Kind::kWheelUp:
      return "WheelUp" + cell;
    case Kind::kWheelDown:
      return "WheelDown" + cell;
    case Kind::kMouseLost:
      return "MouseLost";
    case Kind::kBreak:
      return "Break";
    case Kind::kPaste:
      return "Paste(" + PasteText(event.text) + ")";
  }
  // Reached only when kind holds a value that none of the cases names, since each case returns.
  return "an event of no known kind";
}

}  // namespace ostravander::testing
