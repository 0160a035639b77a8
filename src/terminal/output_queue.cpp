/*
 * Append tries to write at once and leaves the rest in queued_, which the loop's POLLOUT watch
 * finishes through WriteQueued. Written out, discarded or dropped, the queue ends in Settled,
 * which lets go of the watch, the timer and the signals before it runs the WhenOut callbacks.
 */
#include "terminal/output_queue.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ostravander::terminal {

OutputQueue::OutputQueue(int fd, loop::EventLoop& loop, std::chrono::milliseconds patience)
    : fd_(fd), loop_(loop), patience_(patience) {}

void OutputQueue::Hold() {
  if (!held_) held_.emplace();
}

void OutputQueue::Append(std::string_view bytes) {
  Hold();
  if (bytes.empty()) {
    if (queued_.empty()) held_.reset();
    return;
  }
  const bool was_empty = queued_.empty();
  queued_ += bytes;
  if (!was_empty) return;  // the loop is writing already
  WriteQueued();
  // Settled has already run if the queue is empty here, so a watch set up now would have nothing
  // to end it.
  if (queued_.empty()) return;
  room_ = loop_.Watch(fd_, POLLOUT, [this](short revents) {
    if ((revents & (POLLERR | POLLNVAL)) != 0) {
      Discard();
    } else {
      WriteQueued();
    }
  });
  ArmPatience();
}

// The patience runs from the last byte the terminal took: one that reads
// slowly, a serial line's pace, is not one that has stopped.
void OutputQueue::ArmPatience() {
  stalled_ = loop_.At(loop::EventLoop::Clock::now() + patience_, [this] { Discard(); });
}

void OutputQueue::WriteQueued() {
  std::size_t written_in_all = 0;
  while (written_in_all < queued_.size()) {
    const ssize_t written =
        ::write(fd_, queued_.data() + written_in_all, queued_.size() - written_in_all);
    if (written > 0) {
      written_in_all += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      break;
    } else {
      Discard();
      return;
    }
  }
  queued_.erase(0, written_in_all);
  // With 10 bytes queued and 4 taken before EAGAIN, 6 stay and the patience starts afresh; on
  // Append's first try room_ is unset, and Append arms it.
  if (queued_.empty()) {
    Settled(true);
  } else if (written_in_all > 0 && room_.Registered()) {
    ArmPatience();
  }
}

void OutputQueue::Discard() {
  queued_.clear();
  discarded_ = true;
  Settled(false);
}

void OutputQueue::Settled(bool all_out) {
  room_ = {};
  stalled_ = {};
  held_.reset();
  // Swapped out first, so that a callback that adds another does not change the list being run.
  std::vector<Out> waiting;
  waiting.swap(when_out_);
  for (Out& out : waiting) out(all_out);
}

void OutputQueue::WhenOut(Out out) {
  if (queued_.empty()) {
    out(true);
    return;
  }
  when_out_.push_back(std::move(out));
}

bool OutputQueue::Flush() {
  bool all_out = true;
  // The reference to a local holds because Settled runs this callback before RunUntil can see the
  // queue empty.
  WhenOut([&all_out](bool out) { all_out = out; });
  loop_.RunUntil([this] { return queued_.empty(); });
  return all_out;
}

void OutputQueue::Drop() {
  const bool queued = !queued_.empty();
  queued_.clear();
  if (queued) discarded_ = true;
  ::tcflush(fd_, TCOFLUSH);
  Settled(!queued);
}

}  // namespace ostravander::terminal
