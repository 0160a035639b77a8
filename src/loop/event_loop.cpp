#include "loop/event_loop.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <optional>
#include <utility>

#include "loop/loop_failure.h"
#include "loop/misuse.h"

namespace ostravander::loop {

namespace {

// Where a child has no pidfd, how often its end is looked for.
constexpr std::chrono::milliseconds kLookForEndEvery{10};

// The machine's own time, and the one place the program waits: ppoll, with
// the signals as they are.
class MachineTime final : public TimeSource {
 public:
  Clock::time_point Now() const override { return Clock::now(); }
  int Poll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) override {
    return ::ppoll(fds, count, timeout, mask);
  }
};

// The wait's timeout from a deadline; none for no deadline.
std::optional<timespec> TimeoutUntil(EventLoop::Clock::time_point until,
                                     EventLoop::Clock::time_point now) {
  if (until == EventLoop::Clock::time_point::max()) return std::nullopt;
  const auto left = std::max(until - now, EventLoop::Clock::duration::zero());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
  return timespec{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

// Up while the loop runs what it holds, down again however that ends.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TimeSource& RealTime() {
  static MachineTime machine;
  return machine;
}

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

EventLoop::EventLoop(TimeSource& time) : time_(time) {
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
  const std::uint64_t id = Add(Deadline(Now() + kLookForEndEvery, nullptr));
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
void EventLoop::RunDue() {
  round_.due.clear();
  const auto now = Now();
  for (const auto& [id, entry] : entries_) {
    if (entry.timed && entry.when <= now) round_.due.push_back(id);
  }
  for (std::size_t i = 0; i < round_.due.size(); ++i) {
    const auto found = entries_.find(round_.due[i]);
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

void EventLoop::RunWoken() {
  round_.due.clear();
  for (const auto& [id, entry] : entries_) {
    if (!entry.timed && entry.fd == wake_read_fd_) round_.due.push_back(id);
  }
  for (std::size_t i = 0; i < round_.due.size(); ++i) {
    if (const auto found = entries_.find(round_.due[i]); found != entries_.end()) {
      Work work = found->second.work;
      work();
    }
  }
}

void EventLoop::RefuseFromInside() const {
  if (in_callback_) AbortOnMisuse("the event loop was run from inside its own callback");
}

// Lists the descriptors to watch; until, brought forward to the first
// deadline.
EventLoop::Clock::time_point EventLoop::Collect(Clock::time_point until) {
  round_.watched.clear();
  round_.ids.clear();
  for (const auto& [id, entry] : entries_) {
    if (entry.timed) {
      until = std::min(until, entry.when);
    } else if (entry.fd != wake_read_fd_) {
      round_.watched.push_back({entry.events != 0 ? entry.fd : -1, entry.events, 0});
      round_.ids.push_back(id);
    }
  }
  // The wake-up is always watched: a signal ends any wait.
  round_.watched.push_back({wake_read_fd_, POLLIN, 0});
  return until;
}

void EventLoop::ServeReady() {
  if (round_.watched.back().revents != 0) {
    DrainWake();
    RunWoken();
  }
  for (std::size_t i = 0; i < round_.ids.size(); ++i) {
    const short revents = round_.watched[i].revents;
    if (revents == 0) continue;
    const auto found = entries_.find(round_.ids[i]);
    if (found == entries_.end() || found->second.events == 0) continue;
    // A closed descriptor would show POLLNVAL in every round, and the loop
    // would never wait again.
    if ((revents & POLLNVAL) != 0) found->second.events = 0;
    Ready callback = found->second.ready;
    callback(revents);
  }
}

// The one place the program waits: the source's wait (ppoll), with the
// signals as they are, so that one that comes during the wait ends it
// through the wake-up.
void EventLoop::RunOnce(Clock::time_point until) {
  RefuseFromInside();
  if (!soon_.empty()) {
    const Raised inside(in_callback_);
    RunSoon();
    return;
  }
  const std::optional<timespec> timeout = TimeoutUntil(Collect(until), Now());
  const int ready = time_.Poll(round_.watched.data(), round_.watched.size(),
                               timeout ? &*timeout : nullptr, nullptr);
  // A signal that ends the wait ends the round; the byte its handler wrote
  // wakes the next one.
  if (ready < 0 && errno != EINTR) {
    const int error = errno;
    throw LoopFailure(error, "the wait failed");
  }
  const Raised inside(in_callback_);
  if (ready > 0) ServeReady();
  RunDue();
}

bool EventLoop::RunUntil(const std::function<bool()>& done, Clock::time_point until) {
  RefuseFromInside();
  while (!done()) {
    if (Now() >= until && soon_.empty()) return done();
    RunOnce(until);
  }
  return true;
}

void EventLoop::RunFor(Clock::duration span) {
  const auto until = Now() + span;
  RunUntil([this, until] { return Now() >= until; }, until);
}

}  // namespace ostravander::loop
