#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "loop/event_loop.h"
#include "loop/pending.h"
#include "loop/starting_signals.h"

namespace ostravander::system {

// The system's text password agent (pkttyagent) on the program's terminal,
// for as long as the object lives: registered for the program's own process,
// it asks for the password when the time service wants one, with or without
// a login session. A desktop's own agent, where one is registered for the
// session, asks instead.
//
// Its start and its end are events in the loop: it is ready once it has
// closed its notify descriptor alive, and it has ended once its pidfd says
// so; no timer guesses either.
class PasswordAgent {
 public:
  // Where the agent is: pkttyagent on PATH, or empty when there is none.
  static std::string Find();
  // Starts the agent found there on the terminal, with the signals as the
  // program found them at its start; nothing if it could not be started at
  // all. Its owner exists before the fork, so that whatever is thrown while
  // it gets ready, the agent is ended and reaped.
  static std::unique_ptr<PasswordAgent> Start(const std::string& path, int tty_fd,
                                              const loop::StartingSignals& inherited,
                                              loop::EventLoop& loop);
  // Whether it got ready to ask: false when it ended, or was ending, before
  // it was ready. Waited for no longer than 30 s.
  loop::Pending<bool> Ready() const { return ready_; }
  // Ends the agent: asked to, then, after about a second, made to; true once
  // it has gone and been reaped. A signal that ends the program ends it at
  // once (loop::BindChild).
  loop::Pending<bool> End();
  // Where End was not awaited, the agent is made to end at once, and the
  // loop reaps it once it has gone.
  ~PasswordAgent();
  PasswordAgent(const PasswordAgent&) = delete;
  PasswordAgent& operator=(const PasswordAgent&) = delete;

  pid_t pid() const { return pid_; }

 private:
  explicit PasswordAgent(loop::EventLoop& loop) : loop_(loop), ready_(loop), ended_(loop) {}
  void WatchNotify(int notify_fd);
  void WatchEnd();
  void OnNotify();
  void OnEnded();
  bool Ending() const;
  void Reap();
  void Signal(int signal_number) const;

  loop::EventLoop& loop_;
  pid_t pid_ = -1;    // -1 until it is forked
  int pidfd_ = -1;    // -1 where the kernel has none
  int notify_fd_ = -1;
  bool reaped_ = false;
  loop::Pending<bool> ready_;
  loop::Pending<bool> ended_;
  loop::EventLoop::Registration notified_;
  loop::EventLoop::Registration ready_limit_;
  loop::EventLoop::Registration end_seen_;
  loop::EventLoop::Registration end_patience_;
};

// The full path of a program found in the directories of PATH, or empty.
std::string FindOnPath(const std::string& program);

}  // namespace ostravander::system
