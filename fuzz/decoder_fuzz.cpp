// Arbitrary terminal bytes, read at arbitrary moments, through the input
// decoder. Each input is a list of reads:
//
//   op byte: bits 0-5 the number of bytes read (0 to 63), bits 6-7 the time
//            before the read:
//            0 none,
//            1 a short gap of (next byte) x 100 us, then a wake-up (Expire),
//            2 the backend's wake-up at the decoder's own deadline,
//            3 a long gap of (next byte + 1) x 100 ms with no wake-up;
//   then the bytes read.
//
// The same reads go to a second decoder one byte at a time. Checked: the
// events do not depend on how the bytes were split into reads; every event
// uses up at least one byte of its own and is a key, a mouse report, with
// its button's code, on a cell, or a paste of some text and no more than the
// longest kept; a byte outside any sequence ends at once in one key (or is
// dropped, beyond ASCII), a lone Esc and a lone first byte of a UTF-8
// character wait for exactly the timeout; whatever is pending waits for the
// timeout (a paste for its quiet) after the last byte and nothing is pending
// after the wake-up at that deadline.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "terminal/input_decoder.h"

namespace {

using ostravander::fuzz::ByteReader;
using ostravander::terminal::InputDecoder;
using ostravander::platform::InputEvent;
using Events = std::vector<InputEvent>;
using TimePoint = InputDecoder::Clock::time_point;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr unsigned char kEscByte = 0x1b;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "decoder fault: %s\n", what);
  std::abort();
}

void RequireWellFormed(const Events& events) {
  for (const InputEvent& event : events) {
    if (event.IsKey()) {
      Require(event.key != 0 && event.key < ostravander::platform::keys::kMouseLeft,
              "a key without a code");
      continue;
    }
    if (event.kind == InputEvent::Kind::kPaste) {
      Require(!event.text.empty() && event.text.size() <= InputDecoder::kLongestPaste,
              "a paste of no text or of more than is kept");
      continue;
    }
    Require(event.IsMouse(), "an event that is neither a key nor a mouse report");
    const bool other = event.kind == InputEvent::Kind::kOtherButton;
    const bool wheel =
        event.kind == InputEvent::Kind::kWheelUp || event.kind == InputEvent::Kind::kWheelDown;
    Require(event.key == (wheel   ? 0
                          : other ? ostravander::platform::keys::kMouseOther
                                  : ostravander::platform::keys::kMouseLeft),
            "a mouse report with the code of another button");
    Require(event.col >= 1 && event.row >= 1, "a mouse report outside the cells");
  }
}

// After a read at time now, whatever is pending is due one Esc timeout
// later, a paste begun its quiet later.
void RequireDeadlineAfterRead(const InputDecoder& decoder, TimePoint now) {
  const auto deadline = decoder.Deadline();
  Require(!deadline || *deadline == now + InputDecoder::kDefaultEscTimeout ||
              *deadline == now + InputDecoder::kPasteQuiet,
          "a pending sequence not due one timeout after its last byte");
}

class Run {
 public:
  void Play(ByteReader& input) {
    while (!input.AtEnd()) {
      const std::uint8_t op = input.Byte();
      PassTime(op >> 6, input);
      if (const std::string bytes = input.Bytes(op & 0x3f); !bytes.empty()) Read(bytes);
      Require(whole_.size() <= bytes_read_, "more events than bytes");
    }
    WakeAtDeadline();
  }

 private:
  void PassTime(int kind, ByteReader& input) {
    switch (kind) {
      case 1:
        now_ += microseconds(100 * input.Byte());
        Append(whole_, whole_reads_.Expire(now_));
        Append(split_, byte_reads_.Expire(now_));
        break;
      case 2: WakeAtDeadline(); break;
      case 3: now_ += milliseconds(100) * (input.Byte() + 1); break;
      default: break;
    }
  }

  // The backend's poll times out at the deadline and reports what was pending.
  void WakeAtDeadline() {
    const auto deadline = whole_reads_.Deadline();
    Require(deadline == byte_reads_.Deadline(), "the deadline depends on how bytes were read");
    if (!deadline) return;
    if (const TimePoint early = *deadline - microseconds(1); early >= now_) {
      Require(whole_reads_.Expire(early).empty() && whole_reads_.Deadline() == deadline,
              "a wake-up before the deadline reported or dropped something");
    }
    now_ = *deadline;
    const Events whole = whole_reads_.Expire(now_);
    const Events split = byte_reads_.Expire(now_);
    Require(whole.size() <= 1, "more than one event from a timed-out sequence");
    Append(whole_, whole);
    Append(split_, split);
    Require(!whole_reads_.Deadline() && !byte_reads_.Deadline(),
            "bytes still pending after the timeout");
    RequireSame();
  }

  void Read(const std::string& bytes) {
    bytes_read_ += bytes.size();
    Append(whole_, whole_reads_.Feed(bytes, now_));
    RequireDeadlineAfterRead(whole_reads_, now_);
    for (const char byte : bytes) ReadOneByte(static_cast<unsigned char>(byte));
    RequireSame();
  }

  void ReadOneByte(unsigned char byte) {
    const bool idle = !byte_reads_.Deadline();
    const Events events = byte_reads_.Feed(std::string(1, static_cast<char>(byte)), now_);
    RequireDeadlineAfterRead(byte_reads_, now_);
    Append(split_, events);
    if (!idle) return;
    if (byte == kEscByte || StartsUtf8Character(byte)) {
      Require(events.empty() && byte_reads_.Deadline(),
              "a lone Esc or a first byte not held for the timeout");
      return;
    }
    Require(!byte_reads_.Deadline(), "a byte outside any sequence left pending");
    Require(events.size() == (byte < 0x80 ? 1u : 0u),
            "a byte outside any sequence not ending in exactly one key");
  }

  static bool StartsUtf8Character(unsigned char byte) { return byte >= 0xC2 && byte <= 0xF4; }

  static void Append(Events& to, const Events& events) {
    RequireWellFormed(events);
    to.insert(to.end(), events.begin(), events.end());
  }

  void RequireSame() const {
    Require(whole_ == split_, "the events depend on how the bytes were split into reads");
  }

  InputDecoder whole_reads_;
  InputDecoder byte_reads_;
  Events whole_;
  Events split_;
  std::size_t bytes_read_ = 0;
  TimePoint now_ = TimePoint{} + std::chrono::hours(1);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader input(data, size);
  Run().Play(input);
  return 0;
}
