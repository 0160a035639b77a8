#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "loop/time_source.h"

namespace ostravander::loop {

// The program's one wait. It owns every descriptor the program waits on (the
// terminal, the signals' wake-up, the bus, a helper's notify pipe and its
// pidfd), every deadline and the work to run soon; the parts register with
// it, and the program runs it until what it waits for holds. Nothing else in
// the program sleeps or polls.
//
// Who may run it: the program's top level alone, never anything the loop
// runs. A callback (a descriptor's, a deadline's, a wake-up's, work run soon,
// a coroutine resumed by a Pending) may register and drop registrations, ask
// for work to run soon and fulfil what is pending, and then returns; what
// must wait for more goes on in a later round. Running the loop from inside
// one ends the program at once, in every build, as InCallback tells the
// other layers to refuse the same (a draw from inside a callback).
class EventLoop {
 public:
  using Clock = TimeSource::Clock;
  using Ready = std::function<void(short revents)>;
  using Work = std::function<void()>;

  // What the loop holds for a part, for as long as the registration lives.
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    // A descriptor's events: none leaves it unwatched for now.
    void SetEvents(short events);
    bool Registered() const { return loop_ != nullptr; }

   private:
    friend class EventLoop;
    Registration(EventLoop* loop, std::uint64_t id) : loop_(loop), id_(id) {}
    EventLoop* loop_ = nullptr;
    std::uint64_t id_ = 0;
  };

  // Every time the loop reads and every wait it makes are the source's,
  // which outlives the loop.
  explicit EventLoop(TimeSource& time = RealTime());
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // The time by the loop's source, which its deadlines are set against.
  Clock::time_point Now() const { return time_.Now(); }

  // Where a signal handler writes a byte to wake the loop; each wake-up runs
  // every OnWake.
  int WakeFd() const { return wake_write_fd_; }
  bool Usable() const { return wake_read_fd_ >= 0; }

  // Runs ready with what fd showed of the poll events, with POLLERR, POLLHUP
  // and POLLNVAL as they come. A descriptor that shows POLLNVAL (closed while
  // watched) would show it in every round: its events are made none before
  // its callback is told, so it is told once; SetEvents watches it again.
  [[nodiscard]] Registration Watch(int fd, short events, Ready ready);
  // Runs due once, when the time comes (unless moved or dropped before).
  [[nodiscard]] Registration At(Clock::time_point when, Work due);
  // Runs woken after each signal that woke the loop.
  [[nodiscard]] Registration OnWake(Work woken);
  // Runs work in the next round, before the loop waits again: for what must
  // not run inside the call that asks for it.
  void Soon(Work work);
  // Reaps a child that was made to end once it has gone (its pidfd says so;
  // where there is none, looked for now and then), and closes the pidfd.
  void Reap(pid_t pid, int pidfd);

  // One round: waits until a descriptor is ready, a signal comes, a deadline
  // comes or until, whichever is first, then runs what is ready or due. Work
  // to run soon runs without a wait. A wait ended by a signal (EINTR) ends
  // the round; one that fails otherwise throws LoopFailure. Never run from
  // inside a callback (see above), and no more are the two below.
  void RunOnce(Clock::time_point until);
  // Rounds until done holds or until comes; whether it holds.
  bool RunUntil(const std::function<bool()>& done,
                Clock::time_point until = Clock::time_point::max());
  // Waits until the time given, serving everything else meanwhile.
  void RunFor(Clock::duration span);

  // Whether the loop is running something of what it holds now.
  bool InCallback() const { return in_callback_; }

 private:
  struct Entry {
    int fd = -1;
    short events = 0;
    Ready ready;
    bool timed = false;
    Clock::time_point when{};
    Work work;
  };

  static Entry Descriptor(int fd, short events, Ready ready);
  static Entry Deadline(Clock::time_point when, Work due);
  std::uint64_t Add(Entry entry);
  void Remove(std::uint64_t id);
  void LookForEnd(pid_t pid);
  void RunSoon();
  // What one round watches and runs.
  struct Round {
    std::vector<pollfd> watched;
    std::vector<std::uint64_t> ids;
    std::vector<std::uint64_t> due;
  };

  void RefuseFromInside() const;
  Clock::time_point Collect(Clock::time_point until);
  void ServeReady();
  void RunDue();
  void RunWoken();
  void DrainWake();

  TimeSource& time_;
  bool in_callback_ = false;
  int wake_read_fd_ = -1;
  int wake_write_fd_ = -1;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, Entry> entries_;
  std::vector<Work> soon_;
  // A round's lists, kept from one round to the next so that a round
  // allocates nothing once they have grown to what the program watches.
  Round round_;
};

}  // namespace ostravander::loop
