#include "terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "support/printers.h"

namespace ostravander::terminal {

using platform::InputEvent;
namespace keys = platform::keys;

namespace {

using std::chrono::milliseconds;
using Events = std::vector<InputEvent>;
using TimePoint = InputDecoder::Clock::time_point;

const TimePoint kStart = TimePoint{} + std::chrono::hours(1);
// Long after any pending byte: whatever waits for the Esc timeout is due.
constexpr auto kLongAfter = std::chrono::seconds(1);

InputEvent Key(keys::KeyCode code) { return InputEvent::Key(code); }
InputEvent Paste(std::string text) { return InputEvent::Paste(std::move(text)); }

// "\033[M" and the three offset bytes of a classic mouse report.
std::string ClassicMouse(int buttons, int col, int row) {
  return std::string("\033[M") + static_cast<char>(buttons + 32) + static_cast<char>(col + 32) +
         static_cast<char>(row + 32);
}

std::string Escaped(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      text += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      text += hex;
    }
  }
  return text;
}

std::string Described(const Events& events) {
  std::string text;
  for (const InputEvent& event : events) text += testing::EventText(event) + " ";
  return text;
}

void Append(Events& events, const Events& more) { events.insert(events.end(), more.begin(), more.end()); }

// Feeds the pieces 10 ms apart, inside the Esc timeout, then lets whatever is
// still pending time out.
Events DecodeInPieces(const std::vector<std::string_view>& pieces) {
  InputDecoder decoder;
  Events events;
  TimePoint now = kStart;
  for (std::string_view piece : pieces) {
    Append(events, decoder.Feed(piece, now));
    now += milliseconds(10);
  }
  Append(events, decoder.Expire(now + kLongAfter));
  return events;
}

struct Case {
  std::string bytes;
  Events events;
};

std::vector<Case> Cases() {
  return {
      // Plain and control keys.
      {"a", {Key('a')}},
      {"Z~ ", {Key('Z'), Key('~'), Key(' ')}},
      {"\t", {Key(keys::kTab)}},
      {"\r", {Key(keys::kEnter)}},
      {"\n", {Key(keys::kEnter)}},
      {"\x7f", {Key(keys::kBackspace)}},
      {"\b", {Key(keys::kBackspace)}},
      {"\x03", {Key(keys::kCtrlC)}},
      {"\x01\x1a", {Key(1), Key(26)}},
      {std::string(1, '\0'), {Key(keys::kCtrlAt)}},
      {"paste it\r",
       {Key('p'), Key('a'), Key('s'), Key('t'), Key('e'), Key(' '), Key('i'), Key('t'),
        Key(keys::kEnter)}},

      // Esc and Alt. A second Esc ends the first and starts anew.
      {"\033", {Key(keys::kEsc)}},
      {"\033\033", {Key(keys::kEsc), Key(keys::kEsc)}},
      {"\033\033[A", {Key(keys::kEsc), Key(keys::kUp)}},
      {"\033d", {Key(keys::kAltD)}},
      {"\033D", {Key(keys::kAltD)}},
      {"\033q", {Key(keys::kAltQ)}},
      {"\033a", {Key(keys::kAltA)}},
      {"\033z", {Key(keys::kAltZ)}},
      {"\033p\033l\033M", {Key(keys::kAltP), Key(keys::kAltL), Key(keys::kAltM)}},
      {"\033o", {Key(keys::kAltO)}},
      {"\0331\0330", {Key(keys::kAlt1), Key(keys::kAlt0)}},
      {"\0339", {Key(static_cast<keys::KeyCode>(keys::kAlt1 + 8))}},
      {"\033-\033=", {Key(keys::kAltMinus), Key(keys::kAltEquals)}},
      {"\033\x7f", {Key(keys::kAltBackspace)}},
      {"\033!", {Key(keys::kEsc), Key('!')}},
      {"\033\r", {Key(keys::kEsc), Key(keys::kEnter)}},
      // A bare "ESC O" that times out is what Alt+Shift+O sends.
      {"\033O", {Key(keys::kAltO)}},
      {"\033O\r", {Key(keys::kAltO), Key(keys::kEnter)}},

      // CSI and SS3 cursor and function keys.
      {"\033[Z", {Key(keys::kShiftTab)}},
      {"\033[A\033[B\033[C\033[D",
       {Key(keys::kUp), Key(keys::kDown), Key(keys::kRight), Key(keys::kLeft)}},
      {"\033[H\033[F", {Key(keys::kHome), Key(keys::kEnd)}},
      {"\033OA\033OB\033OC\033OD",
       {Key(keys::kUp), Key(keys::kDown), Key(keys::kRight), Key(keys::kLeft)}},
      {"\033OH\033OF", {Key(keys::kHome), Key(keys::kEnd)}},
      {"\033OP\033OQ\033OR\033OS",
       {Key(keys::kF1), Key(keys::kF2), Key(keys::kF3), Key(keys::kF4)}},
      {"\033[1;5A\033[1;5B\033[1;5C\033[1;5D",
       {Key(keys::kCtrlUp), Key(keys::kCtrlDown), Key(keys::kCtrlRight), Key(keys::kCtrlLeft)}},
      // A modifier parameter of 1 is no modifier at all.
      {"\033[1;1A\033[1;1P\033O1C", {Key(keys::kUp), Key(keys::kF1), Key(keys::kRight)}},
      // Nor is one of 0, or one left out.
      {"\033[1;0A\033[1;B", {Key(keys::kUp), Key(keys::kDown)}},
      {"\033[1;5H\033[1;5F", {Key(keys::kCtrlHome), Key(keys::kCtrlEnd)}},
      {"\033[1;2A", {Key(keys::kUp)}},
      {"\033[1;3A", {Key(keys::kAltUp)}},
      {"\033[1;2P\033[1;5S\033[1;3R", {Key(keys::kShiftF1), Key(keys::kCtrlF4), Key(keys::kAltF3)}},
      {"\033O5P\033O2Q", {Key(keys::kCtrlF1), Key(keys::kShiftF2)}},

      // CSI numbers and "~".
      {"\033[1~\033[7~", {Key(keys::kHome), Key(keys::kHome)}},
      {"\033[4~\033[8~", {Key(keys::kEnd), Key(keys::kEnd)}},
      {"\033[2~\033[3~", {Key(keys::kIns), Key(keys::kDel)}},
      {"\033[5~\033[6~", {Key(keys::kPgUp), Key(keys::kPgDn)}},
      {"\033[11~\033[12~\033[13~\033[14~\033[15~",
       {Key(keys::kF1), Key(keys::kF2), Key(keys::kF3), Key(keys::kF4), Key(keys::kF5)}},
      {"\033[17~\033[18~\033[19~\033[20~\033[21~",
       {Key(keys::kF6), Key(keys::kF7), Key(keys::kF8), Key(keys::kF9), Key(keys::kF10)}},
      {"\033[23~\033[24~", {Key(keys::kF11), Key(keys::kF12)}},
      {"\033[23;2~\033[24;2~\033[23;5~\033[23;3~",
       {Key(keys::kShiftF11), Key(keys::kShiftF12), Key(keys::kCtrlF11), Key(keys::kAltF11)}},
      {"\033[5;5~", {Key(keys::kCtrlPgUp)}},
      {"\033[6;5~", {Key(keys::kCtrlPgDn)}},
      {"\033[15;5~", {Key(keys::kCtrlF5)}},
      {"\033[15;2~\033[15;3~", {Key(keys::kShiftF5), Key(keys::kAltF5)}},
      {"\033[2;5~\033[3;5~\033[3;2~", {Key(keys::kCtrlIns), Key(keys::kCtrlDel), Key(keys::kDel)}},
      {"\033[24;5~\033[24;3~\033[5;3~",
       {Key(keys::kCtrlF12), Key(keys::kAltF12), Key(keys::kAltPgUp)}},
      // Several modifiers: Alt wins over Ctrl, Ctrl over Shift.
      {"\033[15;7~\033[15;6~", {Key(keys::kAltF5), Key(keys::kCtrlF5)}},

      // rxvt.
      {"\033[7$\033[7^\033[3^", {Key(keys::kHome), Key(keys::kCtrlHome), Key(keys::kCtrlDel)}},
      {"\033[5^\033[15^\033[15$\033[2@",
       {Key(keys::kCtrlPgUp), Key(keys::kCtrlF5), Key(keys::kShiftF5), Key(keys::kCtrlIns)}},
      {"\033[a\033[d", {Key(keys::kUp), Key(keys::kLeft)}},
      {"\033Oa\033Ob\033Oc\033Od",
       {Key(keys::kCtrlUp), Key(keys::kCtrlDown), Key(keys::kCtrlRight), Key(keys::kCtrlLeft)}},

      // The Linux console.
      {"\033[[A\033[[B\033[[C\033[[D\033[[E",
       {Key(keys::kF1), Key(keys::kF2), Key(keys::kF3), Key(keys::kF4), Key(keys::kF5)}},
      {"\033[[Zx", {Key('x')}},
      {"\033\t", {Key(keys::kShiftTab)}},

      // The keypad in application mode.
      {"\033OM\033Op\033Oy\033Ok\033Oo",
       {Key(keys::kEnter), Key('0'), Key('9'), Key('+'), Key('/')}},
      // Its first key and its last, and the letters either side of them.
      {"\033Oj\033Ox\033OX", {Key('*'), Key('8'), Key('=')}},
      {"\033Oi\033Oz", {}},

      // Unknown complete sequences leak nothing; what follows them still counts.
      {"\033[I\033[O\033[E\033OE", {}},
      {"\033[99~x\033[?1;2cy", {Key('x'), Key('y')}},
      {"\033[27;5;9~\033[9;5u\033[1:5A", {}},
      {"\033[99999999999999999999~x", {Key('x')}},
      // Cut short by a byte that belongs to no sequence: dropped, that byte counts.
      {"\033[1\033[A", {Key(keys::kUp)}},
      {"\033[\x03", {Key(keys::kCtrlC)}},
      {"\033[[\r", {Key(keys::kEnter)}},
      {"\033O5\r", {Key(keys::kEnter)}},
      // Cut short by the timeout: dropped.
      {"\033[", {}},
      {"\033[1;5", {}},
      {"\033[[", {}},
      // Far too long: skipped to its end without being kept.
      {"\033[" + std::string(200, '1') + "~x", {Key('x')}},
      // The longest sequence kept, 63 bytes before its final byte, and one
      // byte longer.
      {"\033[" + std::string(58, '0') + "1;5A", {Key(keys::kCtrlUp)}},
      {"\033[" + std::string(59, '0') + "1;5Ax", {Key('x')}},
      {"\033O" + std::string(100, ';') + "Py", {Key('y')}},

      // SGR mouse reports.
      {"\033[<0;10;5M", {InputEvent::Press(10, 5)}},
      {"\033[<32;11;5M", {InputEvent::Motion(11, 5)}},
      {"\033[<0;11;5m", {InputEvent::Release(11, 5)}},
      {"\033[<0;200;120M\033[<0;96;100m",
       {InputEvent::Press(200, 120), InputEvent::Release(96, 100)}},
      {"\033[<4;1;2M\033[<16;3;4M", {InputEvent::Press(1, 2), InputEvent::Press(3, 4)}},
      {"\033[<2;1;1M\033[<2;1;1m\033[<1;3;2M\033[<1;3;2m",
       {InputEvent::OtherButton(1, 1), InputEvent::OtherButton(3, 2)}},
      {"\033[<34;1;1M\033[<35;1;1M", {}},
      // The wheel, a notch up and one down, with Shift and Ctrl held too.
      {"\033[<64;3;3M\033[<65;4;5M\033[<68;1;1M\033[<81;2;2M",
       {InputEvent::WheelUp(3, 3), InputEvent::WheelDown(4, 5), InputEvent::WheelUp(1, 1),
        InputEvent::WheelDown(2, 2)}},
      {"\033[<64;3;3m\033[<66;3;3M\033[<96;3;3M", {}},
      {"\033[<0;99999999999;1M\033[<0;1M\033[<0;0;1M", {}},
      // The largest number a parameter may be, and one more.
      {"\033[<0;65535;65535M", {InputEvent::Press(65535, 65535)}},
      {"\033[<0;65536;1M\033[<0;1;65536M", {}},

      // Classic mouse reports.
      {ClassicMouse(0, 10, 5), {InputEvent::Press(10, 5)}},
      {ClassicMouse(32, 11, 5), {InputEvent::Motion(11, 5)}},
      {ClassicMouse(3, 12, 6), {InputEvent::Release(12, 6)}},
      {ClassicMouse(0, 150, 223), {InputEvent::Press(150, 223)}},
      {ClassicMouse(8, 1, 1) + "a", {InputEvent::Press(1, 1), Key('a')}},
      {ClassicMouse(2, 1, 1) + ClassicMouse(1, 4, 1),
       {InputEvent::OtherButton(1, 1), InputEvent::OtherButton(4, 1)}},
      {ClassicMouse(64, 1, 1) + ClassicMouse(65, 7, 2),
       {InputEvent::WheelUp(1, 1), InputEvent::WheelDown(7, 2)}},
      {ClassicMouse(35, 1, 1), {}},
      {ClassicMouse(0, 0, 5), {}},
      // Shift, Alt and Ctrl held with a press, a drag, a release and a notch.
      {ClassicMouse(4, 2, 3) + ClassicMouse(32 + 8, 3, 3) + ClassicMouse(3 + 16, 3, 3) +
           ClassicMouse(64 + 4, 3, 3),
       {InputEvent::Press(2, 3), InputEvent::Motion(3, 3), InputEvent::Release(3, 3),
        InputEvent::WheelUp(3, 3)}},
      // A drag of the middle or right button moves nothing.
      {ClassicMouse(33, 5, 5) + ClassicMouse(34, 6, 5), {}},
      // The last cell the encoding reaches, and xterm's 0 for a cell past it:
      // such a report is dropped whole, and what follows is read.
      {ClassicMouse(0, 223, 223), {InputEvent::Press(223, 223)}},
      {ClassicMouse(0, -32, 5) + ClassicMouse(3, 5, -32) + "b", {Key('b')}},
      // Inside a report, a byte that elsewhere starts a sequence (0x9b, the
      // eight-bit CSI) or a UTF-8 character (0xc3) is a cell: 123 and 163.
      {ClassicMouse(0, 123, 163) + "\033[A", {InputEvent::Press(123, 163), Key(keys::kUp)}},

      // Text beyond ASCII is swallowed, whole characters and stray bytes alike.
      {"a\xc3\xa9"
       "b",
       {Key('a'), Key('b')}},
      {"\xe2\x82\xac\xf0\x9f\x98\x80", {}},
      {"\x80\xff"
       "c",
       {Key('c')}},
      {"\xc3"
       "a",
       {Key('a')}},
      {"\xe2\x82", {}},
      {"\xe9\xe1\xc1\xfa\xc0\xfb", {}},

      // Alt as the eighth bit of a letter the program binds with Alt, in
      // UTF-8 (U+00E4 and U+00C4 are d and D) and as single bytes. Other
      // letters so made (i, a, A) stay text.
      {"\xc3\xa4", {Key(keys::kAltD)}},
      {"\xc3\x84"
       "1",
       {Key(keys::kAltD), Key('1')}},
      {"\xc3\xa9\xc3\xa1\xc3\x81", {}},
      {"\xe4", {Key(keys::kAltD)}},
      {"\xc4"
       "2",
       {Key(keys::kAltD), Key('2')}},
      {"\xe4\xe4\xc3\xa4", {Key(keys::kAltD), Key(keys::kAltD), Key(keys::kAltD)}},
      // No ill-formed UTF-8 is read as a character: an overlong U+00E4, a
      // surrogate, a code point past U+10FFFF.
      {"\xe0\x83\xa4", {}},
      {"\xc1\xa4", {}},
      {"\xed\xa0\x80"
       "d",
       {Key('d')}},
      {"\xf4\x90\x80\x80", {}},

      // Bracketed pastes: whatever lies between the markers is text, and
      // presses nothing.
      {"\033[200~1234\r56\033[201~", {Paste("1234\r56")}},
      {"a\033[200~\033\t\x03\033[A\xc3\xa4\033[201~\033[B",
       {Key('a'), Paste("\033\t\x03\033[A\xc3\xa4"), Key(keys::kDown)}},
      {"\033[200~\033[20\033[2011~\033[201~", {Paste("\033[20\033[2011~")}},
      {"\033[200~\033[200~x\033[201~", {Paste("\033[200~x")}},
      {"\033[200~\033[201~", {}},
      {"\033[201~x", {Key('x')}},
      // One that never ends ends when no more of it comes.
      {"\033[200~12\033[2", {Paste("12\033[2")}},
  };
}

TEST(InputDecoderTest, DecodesEveryCaseFedWhole) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE("bytes: " + Escaped(c.bytes));
    EXPECT_EQ(Described(DecodeInPieces({c.bytes})), Described(c.events));
  }
}

TEST(InputDecoderTest, DecodesEveryCaseTheSameSplitAnywhere) {
  for (const Case& c : Cases()) {
    const std::string_view bytes = c.bytes;
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      SCOPED_TRACE("bytes: " + Escaped(bytes.substr(0, split)) + " | " +
                   Escaped(bytes.substr(split)));
      EXPECT_EQ(Described(DecodeInPieces({bytes.substr(0, split), bytes.substr(split)})),
                Described(c.events));
    }
    std::vector<std::string_view> single_bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) single_bytes.push_back(bytes.substr(i, 1));
    SCOPED_TRACE("byte by byte: " + Escaped(bytes));
    EXPECT_EQ(Described(DecodeInPieces(single_bytes)), Described(c.events));
  }
}

// 0xE4 begins a UTF-8 character too: alone, it is taken for a single byte
// once the rest has not come in time.
TEST(InputDecoderTest, AFirstByteOfUtf8AloneIsASingleByteAfterTheTimeout) {
  InputDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\xe4", kStart).empty());
  EXPECT_EQ(decoder.Deadline(), kStart + InputDecoder::kDefaultEscTimeout);
  EXPECT_TRUE(decoder.Expire(kStart + milliseconds(24)).empty());
  EXPECT_EQ(Described(decoder.Expire(kStart + milliseconds(25))), Described({Key(keys::kAltD)}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);

  // With more of a character behind it, it was UTF-8 cut short.
  EXPECT_TRUE(decoder.Feed("\xe4\xb8", kStart + kLongAfter).empty());
  EXPECT_TRUE(decoder.Expire(kStart + kLongAfter * 2).empty());
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

// The first byte of a UTF-8 character, and the second at the edges of the
// range its first byte allows: the decoder waits for the rest of what may
// still be a character, and for nothing else.
TEST(InputDecoderTest, UndoneUtf8WaitsForTheRestOnlyWhereACharacterMayFollow) {
  const struct {
    std::string_view bytes;
    bool waits;
  } cases[] = {
      {"\x80", false},     {"\xc1", false},     {"\xc2", true},      {"\xdf", true},
      {"\xe0", true},      {"\xef", true},      {"\xf0", true},      {"\xf4", true},
      {"\xf5", false},     {"\xff", false},
      {"\xe0\xa0", true}, {"\xe0\xbf", true}, {"\xe0\x9f", false}, {"\xe0\xc0", false},
      {"\xed\x80", true}, {"\xed\x9f", true}, {"\xed\xa0", false}, {"\xe1\xbf", true},
      {"\xf0\x90", true}, {"\xf0\xbf", true}, {"\xf0\x8f", false}, {"\xf0\xc0", false},
      {"\xf4\x80", true}, {"\xf4\x8f", true}, {"\xf4\x90", false}, {"\xc2\xbf", false},
  };
  for (const auto& c : cases) {
    InputDecoder decoder;
    EXPECT_TRUE(decoder.Feed(c.bytes, kStart).empty()) << Escaped(c.bytes);
    EXPECT_EQ(decoder.Deadline().has_value(), c.waits) << Escaped(c.bytes);
  }
}

TEST(InputDecoderTest, LoneEscIsReportedOnceTheTimeoutHasPassed) {
  InputDecoder decoder;
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_TRUE(decoder.Feed("\033", kStart).empty());
  EXPECT_EQ(decoder.Deadline(), kStart + InputDecoder::kDefaultEscTimeout);
  EXPECT_TRUE(decoder.Expire(kStart + milliseconds(24)).empty());
  EXPECT_EQ(Described(decoder.Expire(kStart + milliseconds(25))), Described({Key(keys::kEsc)}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_TRUE(decoder.Expire(kStart + kLongAfter).empty());
}

TEST(InputDecoderTest, ALoneEscWaitsTheTimeoutItWasGiven) {
  for (const milliseconds timeout : {milliseconds(0), milliseconds(1), milliseconds(1000)}) {
    SCOPED_TRACE(timeout.count());
    InputDecoder alone(timeout);
    alone.Feed("\033", kStart);
    EXPECT_EQ(alone.Deadline(), kStart + timeout);
    EXPECT_EQ(Described(alone.Expire(kStart + timeout)), Described({Key(keys::kEsc)}));

    InputDecoder late(timeout);
    late.Feed("\033", kStart);
    EXPECT_EQ(Described(late.Feed("d", kStart + timeout)), Described({Key(keys::kEsc), Key('d')}));
    if (timeout == milliseconds(0)) continue;
    InputDecoder in_time(timeout);
    in_time.Feed("\033", kStart);
    EXPECT_EQ(Described(in_time.Feed("d", kStart + timeout - milliseconds(1))),
              Described({Key(keys::kAltD)}));
  }
}

TEST(InputDecoderTest, APasteWaitsForItsEndLongerThanAnEscAndThenKeysComeAgain) {
  InputDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\033[200~12", kStart).empty());
  EXPECT_EQ(decoder.Deadline(), kStart + InputDecoder::kPasteQuiet);
  EXPECT_TRUE(decoder.Feed("\r\033", kStart + milliseconds(900)).empty());
  EXPECT_TRUE(decoder.Expire(kStart + milliseconds(1899)).empty());
  EXPECT_EQ(Described(decoder.Expire(kStart + milliseconds(1900))),
            Described({Paste("12\r\033")}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_EQ(Described(decoder.Feed("\r", kStart + milliseconds(2000))),
            Described({Key(keys::kEnter)}));
}

TEST(InputDecoderTest, AVeryLongPasteKeepsItsBeginningAndEndsAtItsMarker) {
  InputDecoder decoder;
  Events events = decoder.Feed("\033[200~", kStart);
  const std::string chunk(4096, '7');
  for (int i = 0; i < 256; ++i) Append(events, decoder.Feed(chunk, kStart));
  Append(events, decoder.Feed("\033[201~\t", kStart));
  EXPECT_EQ(Described(events),
            Described({Paste(std::string(InputDecoder::kLongestPaste, '7')), Key(keys::kTab)}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(InputDecoderTest, AnAnswerToAStatusRequestIsNoKeyButIsTold) {
  for (const std::string_view answer : {"\033[0n", "\033[3n"}) {
    InputDecoder decoder;
    EXPECT_FALSE(decoder.TakeStatusAnswer());
    EXPECT_EQ(Described(decoder.Feed(std::string("a") + std::string(answer) + "b", kStart)),
              Described({Key('a'), Key('b')}));
    EXPECT_TRUE(decoder.TakeStatusAnswer()) << Escaped(answer);
    EXPECT_FALSE(decoder.TakeStatusAnswer());
  }
  InputDecoder decoder;
  decoder.Feed("\033[5n\033[200~\033[0n\033[201~", kStart);
  EXPECT_FALSE(decoder.TakeStatusAnswer()) << "a request, or an answer pasted, is no answer";
}

// Where the cursor stands, of any row but the first, whose form is F3's with
// modifiers: never a key, and told in order, also split across reads.
TEST(InputDecoderTest, ACursorReportOffTheFirstRowIsNoKeyButIsTold) {
  using Cursor = InputDecoder::CursorPosition;
  InputDecoder decoder;
  EXPECT_EQ(Described(decoder.Feed("a\033[2;3R\033[1;3Rb\033[25;8", kStart)),
            Described({Key('a'), Key(keys::kAltF3), Key('b')}));
  EXPECT_EQ(Described(decoder.Feed("0R\033[3;2R", kStart)), Described({}));
  EXPECT_EQ(decoder.TakeCursorReports(), (std::vector<Cursor>{{2, 3}, {25, 80}, {3, 2}}));
  EXPECT_TRUE(decoder.TakeCursorReports().empty());
  for (int row = 2; row < 12; ++row) decoder.Feed("\033[" + std::to_string(row) + ";1R", kStart);
  EXPECT_EQ(decoder.TakeCursorReports(),
            (std::vector<Cursor>{{8, 1}, {9, 1}, {10, 1}, {11, 1}}))
      << "only the latest are kept";
}

TEST(InputDecoderTest, LetterAfterEscIsAltOnlyWithinTheTimeout) {
  InputDecoder quick;
  quick.Feed("\033", kStart);
  EXPECT_EQ(Described(quick.Feed("d", kStart + milliseconds(24))), Described({Key(keys::kAltD)}));

  // No Expire call in between: the late byte itself ends the wait.
  InputDecoder late;
  late.Feed("\033", kStart);
  EXPECT_EQ(Described(late.Feed("d", kStart + milliseconds(25))),
            Described({Key(keys::kEsc), Key('d')}));
}

TEST(InputDecoderTest, TimeoutCountsFromTheLastByteOfAnIncompleteSequence) {
  InputDecoder decoder;
  decoder.Feed("\033[", kStart);
  decoder.Feed("1", kStart + milliseconds(20));
  EXPECT_EQ(decoder.Deadline(), kStart + milliseconds(45));
  EXPECT_TRUE(decoder.Expire(kStart + milliseconds(44)).empty());
  EXPECT_EQ(Described(decoder.Feed("5~", kStart + milliseconds(44))), Described({Key(keys::kF5)}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);

  decoder.Feed("\033[1", kStart + milliseconds(100));
  EXPECT_TRUE(decoder.Expire(kStart + milliseconds(125)).empty());
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_EQ(Described(decoder.Feed("5~", kStart + milliseconds(126))),
            Described({Key('5'), Key('~')}));
}

TEST(InputDecoderTest, OverlongSequenceCutShortByTheTimeoutIsForgotten) {
  InputDecoder decoder;
  decoder.Feed("\033[" + std::string(100, '1'), kStart);
  EXPECT_TRUE(decoder.Expire(kStart + InputDecoder::kDefaultEscTimeout).empty());
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_EQ(Described(decoder.Feed("1~", kStart + kLongAfter)), Described({Key('1'), Key('~')}));
}

TEST(InputDecoderTest, SecondEscReportsTheFirstAtOnce) {
  InputDecoder decoder;
  EXPECT_EQ(Described(decoder.Feed("\033\033", kStart)), Described({Key(keys::kEsc)}));
  EXPECT_EQ(decoder.Deadline(), kStart + InputDecoder::kDefaultEscTimeout);
}

}  // namespace
}  // namespace ostravander::terminal
