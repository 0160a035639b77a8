#include "terminal/input_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace ostravander::terminal {

using platform::InputEvent;
namespace keys = platform::keys;

namespace {

using keys::KeyCode;

constexpr unsigned char kEscByte = 0x1b;
constexpr unsigned char kDelByte = 0x7f;

// No key or mouse report comes near this length; longer sequences are skipped
// rather than stored, so a stream of parameters cannot grow the buffer.
constexpr std::size_t kMaxSequence = 64;
// A larger parameter is no key, modifier or cell: the sequence is unknown.
constexpr int kMaxParam = 65535;

// Modifier bits of the xterm ";m" parameter, which carries 1 + these bits.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// Mouse report button bits.
constexpr int kMouseModifiers = 4 | 8 | 16;
constexpr int kMouseMotion = 32;
constexpr int kMouseButtonsUp = 3;
constexpr int kWheelUp = 64;
constexpr int kWheelDown = 65;
constexpr int kMiddleButton = 1;
constexpr int kRightButton = 2;
constexpr int kClassicMouseOffset = 32;

// The bracketed paste's markers, and the answers to a status request.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr std::string_view kStatusGood = "\x1b[0n";
constexpr std::string_view kStatusBad = "\x1b[3n";

// What the sequence at the front of the pending bytes comes to.
struct Step {
  enum class Status {
    kNeedMore,  // it may still complete
    kDone,      // used bytes are consumed, giving event if any
    kOverlong,  // used bytes are consumed; the rest of it is to be skipped
  };
  // A sequence that is no key but tells the decoder something.
  enum class Marker { kNone, kPasteStart, kStatusAnswer, kCursorReport };
  Status status = Status::kNeedMore;
  std::size_t used = 0;
  std::optional<InputEvent> event;
  Marker marker = Marker::kNone;
  InputDecoder::CursorPosition cursor{0, 0};  // of a cursor report
};

Step NeedMore() { return {}; }
Step Done(std::size_t used, std::optional<InputEvent> event = std::nullopt) {
  return {Step::Status::kDone, used, event};
}
Step Overlong(std::size_t used) { return {Step::Status::kOverlong, used, std::nullopt}; }

unsigned char ByteAt(std::string_view bytes, std::size_t index) {
  return static_cast<unsigned char>(bytes[index]);
}

// One key's PC codes, plain and with Shift, Ctrl or Alt held.
struct ModdedKey {
  KeyCode plain;
  KeyCode shift;
  KeyCode ctrl;
  KeyCode alt;
};

constexpr ModdedKey kHomeKey{keys::kHome, keys::kHome, keys::kCtrlHome, keys::kAltHome};
constexpr ModdedKey kUpKey{keys::kUp, keys::kUp, keys::kCtrlUp, keys::kAltUp};
constexpr ModdedKey kPgUpKey{keys::kPgUp, keys::kPgUp, keys::kCtrlPgUp, keys::kAltPgUp};
constexpr ModdedKey kLeftKey{keys::kLeft, keys::kLeft, keys::kCtrlLeft, keys::kAltLeft};
constexpr ModdedKey kRightKey{keys::kRight, keys::kRight, keys::kCtrlRight, keys::kAltRight};
constexpr ModdedKey kEndKey{keys::kEnd, keys::kEnd, keys::kCtrlEnd, keys::kAltEnd};
constexpr ModdedKey kDownKey{keys::kDown, keys::kDown, keys::kCtrlDown, keys::kAltDown};
constexpr ModdedKey kPgDnKey{keys::kPgDn, keys::kPgDn, keys::kCtrlPgDn, keys::kAltPgDn};
constexpr ModdedKey kInsKey{keys::kIns, keys::kIns, keys::kCtrlIns, keys::kAltIns};
constexpr ModdedKey kDelKey{keys::kDel, keys::kDel, keys::kCtrlDel, keys::kAltDel};

// F1 to F10 have consecutive codes in each shift state; F11 and F12 came later
// and sit apart.
ModdedKey FunctionKey(int number) {
  const bool early = number <= 10;
  const int offset = number - (early ? 1 : 11);
  const auto code = [offset](KeyCode first) { return static_cast<KeyCode>(first + offset); };
  if (early) {
    return {code(keys::kF1), code(keys::kShiftF1), code(keys::kCtrlF1), code(keys::kAltF1)};
  }
  return {code(keys::kF11), code(keys::kShiftF11), code(keys::kCtrlF11), code(keys::kAltF11)};
}

// Alt wins over Ctrl, Ctrl over Shift, as on the PC keyboard.
KeyCode WithModifiers(const ModdedKey& key, int modifiers) {
  if (modifiers & kAlt) return key.alt;
  if (modifiers & kCtrl) return key.ctrl;
  if (modifiers & kShift) return key.shift;
  return key.plain;
}

std::optional<InputEvent> KeyEvent(std::optional<ModdedKey> key, int modifiers) {
  if (!key) return std::nullopt;
  return InputEvent::Key(WithModifiers(*key, modifiers));
}

int ModifierBits(int param) { return param > 1 ? param - 1 : 0; }

// Keys named by a CSI or SS3 final letter.
std::optional<ModdedKey> LetterKey(char final) {
  switch (final) {
    case 'A': return kUpKey;
    case 'B': return kDownKey;
    case 'C': return kRightKey;
    case 'D': return kLeftKey;
    case 'H': return kHomeKey;
    case 'F': return kEndKey;
    case 'P': return FunctionKey(1);
    case 'Q': return FunctionKey(2);
    case 'R': return FunctionKey(3);
    case 'S': return FunctionKey(4);
    default: return std::nullopt;
  }
}

// Keys named by the number of a CSI "~" sequence (and rxvt's "$", "^", "@").
std::optional<ModdedKey> NumberedKey(int number) {
  switch (number) {
    case 1:
    case 7: return kHomeKey;
    case 2: return kInsKey;
    case 3: return kDelKey;
    case 4:
    case 8: return kEndKey;
    case 5: return kPgUpKey;
    case 6: return kPgDnKey;
    default: break;
  }
  if (number >= 11 && number <= 15) return FunctionKey(number - 10);
  if (number >= 17 && number <= 21) return FunctionKey(number - 11);
  if (number == 23 || number == 24) return FunctionKey(number - 12);
  return std::nullopt;
}

// The numeric keypad in application mode sends SS3 and a letter.
std::optional<KeyCode> KeypadKey(char final) {
  constexpr std::string_view kFromJ = "*+,-./0123456789";
  if (final == 'M') return keys::kEnter;
  if (final == 'X') return '=';
  if (final >= 'j' && final <= 'y') return static_cast<KeyCode>(kFromJ[final - 'j']);
  return std::nullopt;
}

// "1;5" gives {1, 5}; an empty field is 0. Nothing for any other character or
// for an oversized number.
std::optional<std::vector<int>> ParseParams(std::string_view text) {
  std::vector<int> params{0};
  for (char c : text) {
    if (c == ';') {
      params.push_back(0);
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    params.back() = params.back() * 10 + (c - '0');
    if (params.back() > kMaxParam) return std::nullopt;
  }
  return params;
}

// The left button is reported whole; of the middle and right buttons only a
// press, which ends a wait for any key or button; the wheel by its notches.
// Modifier keys held with a button do not matter.
std::optional<InputEvent> MouseEvent(int buttons, bool released, int col, int row) {
  if (col < 1 || row < 1) return std::nullopt;
  const int button = buttons & ~kMouseModifiers;
  if (released) {
    if (button == 0) return InputEvent::Release(col, row);
    return std::nullopt;
  }
  if (button == 0) return InputEvent::Press(col, row);
  if (button == kMiddleButton || button == kRightButton) return InputEvent::OtherButton(col, row);
  if (button == kMouseMotion) return InputEvent::Motion(col, row);
  if (button == kMouseButtonsUp) return InputEvent::Release(col, row);
  if (button == kWheelUp) return InputEvent::WheelUp(col, row);
  if (button == kWheelDown) return InputEvent::WheelDown(col, row);
  return std::nullopt;
}

// "ESC [ < b ; x ; y" and M for press or motion, m for release.
std::optional<InputEvent> SgrMouseEvent(std::string_view params_text, char final) {
  const auto params = ParseParams(params_text);
  if (!params || params->size() != 3 || (final != 'M' && final != 'm')) return std::nullopt;
  const std::vector<int>& p = *params;
  return MouseEvent(p[0], final == 'm', p[1], p[2]);
}

std::optional<InputEvent> CsiEvent(std::string_view params_text, char final) {
  if (params_text.starts_with('<')) return SgrMouseEvent(params_text.substr(1), final);
  const auto params = ParseParams(params_text);
  if (!params) return std::nullopt;
  const std::vector<int>& p = *params;
  const int modifiers = p.size() > 1 ? ModifierBits(p[1]) : 0;
  switch (final) {
    case '~': return KeyEvent(NumberedKey(p[0]), modifiers);
    case '$': return KeyEvent(NumberedKey(p[0]), kShift);
    case '^': return KeyEvent(NumberedKey(p[0]), kCtrl);
    case '@': return KeyEvent(NumberedKey(p[0]), kCtrl | kShift);
    case 'Z': return InputEvent::Key(keys::kShiftTab);
    case 'a':
    case 'b':
    case 'c':
    case 'd': return KeyEvent(LetterKey(static_cast<char>(final - 'a' + 'A')), kShift);
    default: return KeyEvent(LetterKey(final), modifiers);
  }
}

// Some terminals put the modifier straight after "ESC O" ("ESC O 5 P").
std::optional<InputEvent> Ss3Event(std::string_view params_text, char final) {
  const auto params = ParseParams(params_text);
  if (!params) return std::nullopt;
  if (final >= 'a' && final <= 'd') {
    return KeyEvent(LetterKey(static_cast<char>(final - 'a' + 'A')), kCtrl);
  }
  if (const auto keypad = KeypadKey(final)) return InputEvent::Key(*keypad);
  return KeyEvent(LetterKey(final), ModifierBits(params->back()));
}

// Esc followed by a key the terminal sends for Alt with that key.
std::optional<KeyCode> AltKey(unsigned char c) {
  constexpr std::array<std::string_view, 3> kLetterRows{"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::array<KeyCode, 3> kRowFirstKey{keys::kAltQ, keys::kAltA, keys::kAltZ};
  const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (std::size_t row = 0; row < kLetterRows.size(); ++row) {
    const std::size_t column = kLetterRows[row].find(lower);
    if (column != std::string_view::npos) {
      return static_cast<KeyCode>(kRowFirstKey[row] + column);
    }
  }
  if (c >= '1' && c <= '9') return static_cast<KeyCode>(keys::kAlt1 + (c - '1'));
  if (c == '0') return keys::kAlt0;
  if (c == '-') return keys::kAltMinus;
  if (c == '=') return keys::kAltEquals;
  if (c == kDelByte || c == '\b') return keys::kAltBackspace;
  return std::nullopt;
}

bool IsParamByte(unsigned char c) { return c >= 0x20 && c <= 0x3f && c != '$'; }
// rxvt ends shifted keys with '$', which is otherwise an intermediate byte.
bool IsFinalByte(unsigned char c) { return (c >= 0x40 && c <= 0x7e) || c == '$'; }

// Index of the first byte from start on that is no parameter byte.
std::size_t ParamsEnd(std::string_view bytes, std::size_t start) {
  std::size_t end = start;
  while (end < bytes.size() && IsParamByte(ByteAt(bytes, end))) ++end;
  return end;
}

// "ESC [ [ A" to "ESC [ [ E": the Linux console's F1 to F5.
Step ParseConsoleFunctionKey(std::string_view bytes) {
  if (bytes.size() < 4) return NeedMore();
  const unsigned char final = ByteAt(bytes, 3);
  if (final >= 'A' && final <= 'E') {
    return Done(4, InputEvent::Key(FunctionKey(final - 'A' + 1).plain));
  }
  return IsFinalByte(final) ? Done(4) : Done(3);
}

// "ESC [ M" and three bytes, each 32 more than the button bits and the cell.
Step ParseClassicMouse(std::string_view bytes) {
  if (bytes.size() < 6) return NeedMore();
  const auto field = [bytes](std::size_t index) {
    return static_cast<int>(ByteAt(bytes, index)) - kClassicMouseOffset;
  };
  return Done(6, MouseEvent(field(3), false, field(4), field(5)));
}

using SequenceEvent = std::optional<InputEvent> (*)(std::string_view params_text, char final);

// Parameters and a final byte after the two introducer bytes. A byte that
// belongs to no sequence cuts it short: what came before is dropped and that
// byte is decoded anew; cut_short_event is reported for a bare introducer.
Step ParseParamsAndFinal(std::string_view bytes, SequenceEvent event,
                         std::optional<InputEvent> cut_short_event) {
  const std::size_t end = ParamsEnd(bytes, 2);
  if (end >= kMaxSequence) return Overlong(end);
  if (end == bytes.size()) return NeedMore();
  const unsigned char final = ByteAt(bytes, end);
  if (!IsFinalByte(final)) return Done(end, end == 2 ? cut_short_event : std::nullopt);
  return Done(end + 1, event(bytes.substr(2, end - 2), static_cast<char>(final)));
}

Step::Marker MarkerOf(std::string_view sequence) {
  if (sequence == kPasteStart) return Step::Marker::kPasteStart;
  if (sequence == kStatusGood || sequence == kStatusBad) return Step::Marker::kStatusAnswer;
  return Step::Marker::kNone;
}

// "ESC [ row ; col R" of any row but the first, which is F3's with its
// modifiers.
std::optional<InputDecoder::CursorPosition> CursorReportOf(std::string_view sequence) {
  if (sequence.size() < 3 || sequence.back() != 'R') return std::nullopt;
  const auto params = ParseParams(sequence.substr(2, sequence.size() - 3));
  if (!params || params->size() != 2 || (*params)[0] <= 1 || (*params)[1] < 1) {
    return std::nullopt;
  }
  return InputDecoder::CursorPosition{(*params)[0], (*params)[1]};
}

Step ParseCsi(std::string_view bytes) {
  if (bytes.size() < 3) return NeedMore();
  if (bytes[2] == '[') return ParseConsoleFunctionKey(bytes);
  if (bytes[2] == 'M') return ParseClassicMouse(bytes);
  Step step = ParseParamsAndFinal(bytes, CsiEvent, std::nullopt);
  if (step.status != Step::Status::kDone) return step;
  const std::string_view sequence = bytes.substr(0, step.used);
  step.marker = MarkerOf(sequence);
  if (const auto cursor = CursorReportOf(sequence)) {
    step.event.reset();
    step.marker = Step::Marker::kCursorReport;
    step.cursor = *cursor;
  }
  return step;
}

InputEvent AltO() { return InputEvent::Key(keys::kAltO); }

Step ParseEscape(std::string_view bytes) {
  if (bytes.size() < 2) return NeedMore();
  const unsigned char next = ByteAt(bytes, 1);
  if (next == '[') return ParseCsi(bytes);
  if (next == 'O') return ParseParamsAndFinal(bytes, Ss3Event, AltO());
  // The Linux console's Shift+Tab.
  if (next == '\t') return Done(2, InputEvent::Key(keys::kShiftTab));
  if (const auto alt = AltKey(next)) return Done(2, InputEvent::Key(*alt));
  // Esc on its own; the byte after it (a second Esc too) is decoded anew.
  return Done(1, InputEvent::Key(keys::kEsc));
}

// The letters the program binds with Alt, which an eight-bit Alt may carry.
constexpr std::string_view kEightBitAltLetters = "d";

// A character whose eighth bit stands for Alt: 0xC1 to 0xDA and 0xE1 to
// 0xFA hide the letters A to Z and a to z.
std::optional<InputEvent> EightBitAlt(char32_t character) {
  if (character < 0xC1 || character > 0xFA) return std::nullopt;
  const auto hidden = static_cast<unsigned char>(character & 0x7F);
  const auto lower = static_cast<char>(hidden >= 'A' && hidden <= 'Z' ? hidden - 'A' + 'a' : hidden);
  if (kEightBitAltLetters.find(lower) == std::string_view::npos) return std::nullopt;
  return InputEvent::Key(*AltKey(static_cast<unsigned char>(lower)));
}

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The number of bytes a UTF-8 character with this first byte takes; 0 for
// a byte no character starts with.
std::size_t Utf8Length(unsigned char first) {
  if (first >= 0xC2 && first <= 0xDF) return 2;
  if (first >= 0xE0 && first <= 0xEF) return 3;
  if (first >= 0xF0 && first <= 0xF4) return 4;
  return 0;
}

// Whether the byte after the first may follow it in well-formed UTF-8:
// some first bytes narrow the range, which rules out overlong forms, the
// surrogates and code points past U+10FFFF.
bool MayFollow(unsigned char first, unsigned char second) {
  switch (first) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return IsContinuationByte(second);
  }
}

// Text beyond ASCII: a whole UTF-8 character, or else one byte of a
// single-byte set. Either may be a letter with Alt in its eighth bit; any
// other such character has no key the program uses and is dropped.
Step ParseBeyondAscii(std::string_view bytes) {
  const unsigned char first = ByteAt(bytes, 0);
  const std::size_t length = Utf8Length(first);
  if (length == 0) return Done(1, EightBitAlt(first));
  char32_t character = first & (0x7F >> length);
  for (std::size_t at = 1; at < length; ++at) {
    if (at == bytes.size()) return NeedMore();
    const unsigned char next = ByteAt(bytes, at);
    const bool follows = at == 1 ? MayFollow(first, next) : IsContinuationByte(next);
    if (!follows) return Done(1, EightBitAlt(first));
    character = (character << 6) | (next & 0x3F);
  }
  return Done(length, EightBitAlt(character));
}

KeyCode PlainKey(unsigned char c) {
  if (c == kDelByte) return keys::kBackspace;
  if (c == '\n') return keys::kEnter;
  if (c == 0) return keys::kCtrlAt;
  return c;
}

Step Parse(std::string_view bytes) {
  const unsigned char first = ByteAt(bytes, 0);
  if (first == kEscByte) return ParseEscape(bytes);
  if (first >= 0x80) return ParseBeyondAscii(bytes);
  return Done(1, InputEvent::Key(PlainKey(first)));
}

// An incomplete sequence that saw no more bytes in time.
std::optional<InputEvent> TimedOut(std::string_view incomplete) {
  if (incomplete == "\x1b") return InputEvent::Key(keys::kEsc);
  if (incomplete == "\x1bO") return AltO();
  // A first byte alone: no UTF-8 character after all, but a byte of a
  // single-byte set. One with more of a character behind it was UTF-8 cut
  // short, and is dropped.
  if (incomplete.size() == 1 && ByteAt(incomplete, 0) >= 0x80) {
    return EightBitAlt(ByteAt(incomplete, 0));
  }
  return std::nullopt;
}

// How many bytes at the end of the text may begin the paste's end marker.
std::size_t EndMarkerBegun(std::string_view text) {
  for (std::size_t length = std::min(text.size(), kPasteEnd.size() - 1); length > 0; --length) {
    if (kPasteEnd.starts_with(text.substr(text.size() - length))) return length;
  }
  return 0;
}

}  // namespace

std::vector<InputEvent> InputDecoder::Feed(std::string_view bytes, Clock::time_point now) {
  std::vector<InputEvent> events = Expire(now);
  if (bytes.empty()) return events;
  pending_.append(bytes);
  last_byte_ = now;
  DecodePending(events);
  return events;
}

std::vector<InputEvent> InputDecoder::Expire(Clock::time_point now) {
  const auto deadline = Deadline();
  if (!deadline || now < *deadline) return {};
  std::vector<InputEvent> events;
  if (in_paste_) {
    KeepPasted(pending_);
    EndPaste(events);
  } else if (const auto event = TimedOut(pending_)) {
    events.push_back(*event);
  }
  pending_.clear();
  skipping_overlong_ = false;
  return events;
}

std::optional<InputDecoder::Clock::time_point> InputDecoder::Deadline() const {
  if (in_paste_) return last_byte_ + kPasteQuiet;
  if (pending_.empty() && !skipping_overlong_) return std::nullopt;
  return last_byte_ + esc_timeout_;
}

bool InputDecoder::TakeStatusAnswer() { return std::exchange(status_answered_, false); }

void InputDecoder::KeepCursorReport(CursorPosition cursor) {
  if (cursor_reports_.size() == kKeptCursorReports) cursor_reports_.erase(cursor_reports_.begin());
  cursor_reports_.push_back(cursor);
}

bool InputDecoder::TakePasted(std::string_view& rest, std::vector<InputEvent>& events) {
  const std::size_t end = rest.find(kPasteEnd);
  if (end != std::string_view::npos) {
    KeepPasted(rest.substr(0, end));
    rest.remove_prefix(end + kPasteEnd.size());
    EndPaste(events);
    return true;
  }
  const std::size_t taken = rest.size() - EndMarkerBegun(rest);
  KeepPasted(rest.substr(0, taken));
  rest.remove_prefix(taken);
  return false;
}

void InputDecoder::KeepPasted(std::string_view bytes) {
  pasted_.append(bytes.substr(0, kLongestPaste - pasted_.size()));
}

void InputDecoder::EndPaste(std::vector<InputEvent>& events) {
  if (!pasted_.empty()) events.push_back(InputEvent::Paste(std::move(pasted_)));
  pasted_.clear();
  in_paste_ = false;
}

void InputDecoder::DecodePending(std::vector<InputEvent>& events) {
  std::string_view rest = pending_;
  while (!rest.empty()) {
    if (in_paste_) {
      if (TakePasted(rest, events)) continue;
      break;
    }
    if (skipping_overlong_) {
      const std::size_t end = ParamsEnd(rest, 0);
      if (end == rest.size()) {
        rest = {};
        break;
      }
      skipping_overlong_ = false;
      rest.remove_prefix(IsFinalByte(ByteAt(rest, end)) ? end + 1 : end);
      continue;
    }
    const Step step = Parse(rest);
    if (step.status == Step::Status::kNeedMore) break;
    if (step.event) events.push_back(*step.event);
    skipping_overlong_ = step.status == Step::Status::kOverlong;
    in_paste_ = step.marker == Step::Marker::kPasteStart;
    if (step.marker == Step::Marker::kStatusAnswer) status_answered_ = true;
    if (step.marker == Step::Marker::kCursorReport) KeepCursorReport(step.cursor);
    rest.remove_prefix(step.used);
  }
  pending_.erase(0, pending_.size() - rest.size());
}

}  // namespace ostravander::terminal
