#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock_setting.h"

namespace ostravander::platform {

// The system's time service, org.freedesktop.timedate1 on the system bus,
// which lets an administrator's group set the clock after a password. It is
// reached through libsystemd's sd-bus, loaded only when the clock is set: a
// program that never sets the time pays nothing for it, and one on a host
// without libsystemd sets the clock directly.
class TimeService {
 public:
  struct Options {
    std::string library = "libsystemd.so.0";
    // Above the service's own 25 s, so that its answer, not this wait, says
    // what happened.
    std::chrono::microseconds timeout = std::chrono::seconds(30);
  };

  // How a request went: done, or the D-Bus error the bus or service gave.
  struct Answer {
    std::string error_name;  // empty when done
    std::string message;
    bool done() const { return error_name.empty(); }
  };

  // The service on the system bus (DBUS_SYSTEM_BUS_ADDRESS where set);
  // nothing when libsystemd cannot be loaded or there is no bus.
  static std::unique_ptr<TimeService> Connect(const Options& options);
  ~TimeService();
  TimeService(const TimeService&) = delete;
  TimeService& operator=(const TimeService&) = delete;

  // The NTP property: whether automatic time synchronisation is on.
  Answer ReadAutomaticSync(bool& on);
  // SetTime, relative: moves the clock by the given difference. An
  // interactive request lets the service ask for a password.
  Answer MoveClockBy(std::chrono::microseconds difference, bool interactive);

 private:
  struct Library;
  TimeService(std::unique_ptr<Library> library, void* bus, std::chrono::microseconds timeout);

  std::unique_ptr<Library> library_;
  void* bus_;
  std::chrono::microseconds timeout_;
};

// Whether an error says the service is not there to ask (no owner, cannot be
// started): it has done nothing, and the clock is then set directly.
bool MeansNoService(std::string_view error_name);
// Whether an error says the bus itself failed or went away. Before a request
// is sent, that too sends the program to the clock itself; after, nothing is
// known of what the service did.
bool MeansNoBus(std::string_view error_name);
// Whether an error says the service wants to ask for a password.
bool MeansPasswordWanted(std::string_view error_name);
// What an error of the service means for the user.
ClockSetResult ResultOfServiceError(std::string_view error_name, std::string_view message);

}  // namespace ostravander::platform
