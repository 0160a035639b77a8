#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loop/event_loop.h"
#include "terminal/held_signals.h"

namespace ostravander::terminal {

// What the program writes to the terminal, in order: appending writes what
// the terminal takes at once and never waits; the loop writes the rest as
// room comes. A terminal that takes no byte for the patience (a hung ssh
// session) has what is queued thrown away. The handled signals are held back
// while bytes are queued, so that no handler writes its restore into the
// middle of an escape sequence.
class OutputQueue {
 public:
  using Out = std::function<void(bool all_out)>;

  OutputQueue(int fd, loop::EventLoop& loop, std::chrono::milliseconds patience);
  OutputQueue(const OutputQueue&) = delete;
  OutputQueue& operator=(const OutputQueue&) = delete;

  void Append(std::string_view bytes);
  // Holds the signals back from now until what is appended next is out:
  // for a change that is due before its bytes are written.
  void Hold();
  bool Empty() const { return queued_.empty(); }
  // Whether bytes were thrown away since the last call: what the terminal
  // shows is then not known.
  bool TakeDiscarded() { return std::exchange(discarded_, false); }
  // Runs out once everything queued now has gone out, or been thrown away
  // (all_out false); at once when nothing is queued. It runs from the loop,
  // or from here, and may only record.
  void WhenOut(Out out);
  // For straight-line code alone: waits in the loop until everything queued
  // is out or thrown away; whether it all got out.
  bool Flush();
  // Throws away what is queued, and what the terminal has not sent on yet.
  void Drop();

 private:
  void WriteQueued();
  void Discard();
  void Settled(bool all_out);
  void ArmPatience();

  int fd_;
  loop::EventLoop& loop_;
  std::chrono::milliseconds patience_;
  std::string queued_;
  bool discarded_ = false;
  std::vector<Out> when_out_;
  std::optional<signals::HeldSignals> held_;
  loop::EventLoop::Registration room_;
  loop::EventLoop::Registration stalled_;
};

}  // namespace ostravander::terminal
