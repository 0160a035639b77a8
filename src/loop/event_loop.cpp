#include "loop/event_loop.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <utility>

namespace ostravander::loop {

namespace {

// Where a child has no pidfd, how often its end is looked for.
constexpr std::chrono::milliseconds kLookForEndEvery{10};

// The wait's timeout from a deadline; none for no deadline.
std::optional<timespec> TimeoutUntil(EventLoop::Clock::time_point until) {
  if (until == EventLoop::Clock::time_point::max()) return std::nullopt;
  const auto left = std::max(until - EventLoop::Clock::now(), EventLoop::Clock::duration::zero());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
  return timespec{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

}  // namespace

EventLoop::Registration::Registration(Registration&& other) noexcept
    : loop_(std::exchange(other.loop_, nullptr)), id_(std::exchange(other.id_, 0)) {}

EventLoop::Registration& EventLoop::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    if (loop_ != nullptr) loop_->Remove(id_);
    loop_ = std::exchange(other.loop_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

EventLoop::Registration::~Registration() {
  if (loop_ != nullptr) loop_->Remove(id_);
}

void EventLoop::Registration::SetEvents(short events) {
  if (loop_ == nullptr) return;
  if (const auto found = loop_->entries_.find(id_); found != loop_->entries_.end()) {
    found->second.events = events;
  }
}

EventLoop::EventLoop() {
  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    wake_read_fd_ = wake[0];
    wake_write_fd_ = wake[1];
  }
}

EventLoop::~EventLoop() {
  for (int fd : {wake_read_fd_, wake_write_fd_}) {
    if (fd >= 0) ::close(fd);
  }
}

EventLoop::Entry EventLoop::Descriptor(int fd, short events, Ready ready) {
  Entry entry;
  entry.fd = fd;
  entry.events = events;
  entry.ready = std::move(ready);
  return entry;
}

EventLoop::Entry EventLoop::Deadline(Clock::time_point when, Work due) {
  Entry entry;
  entry.timed = true;
  entry.when = when;
  entry.work = std::move(due);
  return entry;
}

EventLoop::Registration EventLoop::Watch(int fd, short events, Ready ready) {
  return {this, Add(Descriptor(fd, events, std::move(ready)))};
}

EventLoop::Registration EventLoop::At(Clock::time_point when, Work due) {
  return {this, Add(Deadline(when, std::move(due)))};
}

EventLoop::Registration EventLoop::OnWake(Work woken) {
  Entry entry = Descriptor(wake_read_fd_, POLLIN, nullptr);
  entry.work = std::move(woken);
  return {this, Add(std::move(entry))};
}

void EventLoop::Soon(Work work) { soon_.push_back(std::move(work)); }

void EventLoop::Reap(pid_t pid, int pidfd) {
  if (pidfd < 0) {
    LookForEnd(pid);
    return;
  }
  const std::uint64_t id = Add(Descriptor(pidfd, POLLIN, nullptr));
  entries_[id].ready = [this, pid, pidfd, id](short) {
    ::waitpid(pid, nullptr, WNOHANG);
    ::close(pidfd);
    Remove(id);
  };
}

void EventLoop::LookForEnd(pid_t pid) {
  const std::uint64_t id = Add(Deadline(Clock::now() + kLookForEndEvery, nullptr));
  entries_[id].work = [this, pid] {
    if (::waitpid(pid, nullptr, WNOHANG) == 0) LookForEnd(pid);
  };
}

std::uint64_t EventLoop::Add(Entry entry) {
  const std::uint64_t id = next_id_++;
  entries_.emplace(id, std::move(entry));
  return id;
}

void EventLoop::Remove(std::uint64_t id) { entries_.erase(id); }

void EventLoop::RunSoon() {
  std::vector<Work> now;
  now.swap(soon_);
  for (Work& work : now) work();
}

// What is run may add and drop registrations: each is looked up again
// before it runs, and what it runs is a copy. A round allocates nothing of
// its own once its lists have grown to what the program watches.
void EventLoop::RunDue(Round& round) {
  round.due.clear();
  const auto now = Clock::now();
  for (const auto& [id, entry] : entries_) {
    if (entry.timed && entry.when <= now) round.due.push_back(id);
  }
  for (std::size_t i = 0; i < round.due.size(); ++i) {
    const auto found = entries_.find(round.due[i]);
    if (found == entries_.end()) continue;
    Work work = std::move(found->second.work);
    entries_.erase(found);
    work();
  }
}

void EventLoop::DrainWake() {
  std::array<char, 64> drained;
  while (::read(wake_read_fd_, drained.data(), drained.size()) > 0) {
  }
}

void EventLoop::RunWoken(Round& round) {
  round.due.clear();
  for (const auto& [id, entry] : entries_) {
    if (!entry.timed && entry.fd == wake_read_fd_) round.due.push_back(id);
  }
  for (std::size_t i = 0; i < round.due.size(); ++i) {
    if (const auto found = entries_.find(round.due[i]); found != entries_.end()) {
      Work work = found->second.work;
      work();
    }
  }
}

// The one place the program waits: ppoll, with the signals as they are, so
// that one that comes during the wait ends it through the wake-up.
void EventLoop::RunOnce(Clock::time_point until) {
  if (!soon_.empty()) {
    RunSoon();
    return;
  }
  // Taken for this round, so that a round run from inside it has lists of
  // its own.
  Round round;
  std::swap(round, round_);
  round.watched.clear();
  round.ids.clear();
  for (const auto& [id, entry] : entries_) {
    if (entry.timed) {
      until = std::min(until, entry.when);
    } else if (entry.fd != wake_read_fd_) {
      round.watched.push_back({entry.events != 0 ? entry.fd : -1, entry.events, 0});
      round.ids.push_back(id);
    }
  }
  // The wake-up is always watched: a signal ends any wait.
  round.watched.push_back({wake_read_fd_, POLLIN, 0});
  const std::optional<timespec> timeout = TimeoutUntil(until);
  const int ready = ::ppoll(round.watched.data(), round.watched.size(),
                            timeout ? &*timeout : nullptr, nullptr);
  if (ready > 0 && round.watched.back().revents != 0) {
    DrainWake();
    RunWoken(round);
  }
  for (std::size_t i = 0; ready > 0 && i < round.ids.size(); ++i) {
    if (round.watched[i].revents == 0) continue;
    const auto found = entries_.find(round.ids[i]);
    if (found == entries_.end() || found->second.events == 0) continue;
    Ready callback = found->second.ready;
    callback(round.watched[i].revents);
  }
  RunDue(round);
  std::swap(round, round_);
}

bool EventLoop::RunUntil(const std::function<bool()>& done, Clock::time_point until) {
  while (!done()) {
    if (Clock::now() >= until && soon_.empty()) return done();
    RunOnce(until);
  }
  return true;
}

void EventLoop::RunFor(Clock::duration span) {
  const auto until = Clock::now() + span;
  RunUntil([until] { return Clock::now() >= until; }, until);
}

}  // namespace ostravander::loop
