#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "loop/program_wait.h"
#include "system/clock_setting_policy.h"
#include "system/time_service_answer.h"

namespace ostravander::system {

// The system's time service, org.freedesktop.timedate1 on the system bus,
// which lets an administrator's group set the clock after a password. It is
// reached through libsystemd's sd-bus, loaded only when the clock is set: a
// program that never sets the time pays nothing for it, and one on a host
// without libsystemd sets the clock directly. Each call is sent on its own
// and its answer awaited in the wait given, never in one of sd-bus's, and the
// connection is closed without waiting on it.
class TimeService : public TimeServiceCalls {
 public:
  struct Options {
    std::string library = "libsystemd.so.0";
    // Above the service's own 25 s, so that its answer, not this wait, says
    // what happened.
    std::chrono::microseconds timeout = std::chrono::seconds(30);
  };
  using Answer = ServiceAnswer;
  // What came back for one request (the reply handler's own).
  struct Reply;

  // The service on the system bus (DBUS_SYSTEM_BUS_ADDRESS where set),
  // whose answers are awaited in wait (a plain poll when none is given);
  // nothing when libsystemd cannot be loaded or there is no bus.
  static std::unique_ptr<TimeService> Connect(const Options& options,
                                              loop::ProgramWait* wait = nullptr);
  ~TimeService() override;
  TimeService(const TimeService&) = delete;
  TimeService& operator=(const TimeService&) = delete;

  Answer ReadAutomaticSync(bool& on) override;
  Answer MoveClockBy(std::chrono::microseconds difference, bool interactive) override;

 private:
  struct Library;
  TimeService(std::unique_ptr<Library> library, void* bus, const Options& options,
              loop::ProgramWait* wait);
  // Sends the request and waits for its reply, the request given up.
  void Await(void* request, Reply& reply);

  std::unique_ptr<Library> library_;
  void* bus_;
  std::chrono::microseconds timeout_;
  std::unique_ptr<loop::ProgramWait> own_wait_;
  loop::ProgramWait* wait_;
};

}  // namespace ostravander::system
