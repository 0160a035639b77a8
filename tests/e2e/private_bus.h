#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pane_run.h"

namespace ostravander::e2e {

// A private system bus of the test's own with a stand-in for the time
// service on it (timedated_bus.py), gone with this object. The machine's own
// system bus is never reached: every program pointed here gets this bus's
// address in DBUS_SYSTEM_BUS_ADDRESS.
class PrivateTimeService {
 public:
  struct Setup {
    bool service = true;
    bool automatic_sync = false;
    // What SetTime does: "ok", "password", "sleep:SECONDS" or
    // "raise:NAME:MESSAGE". It refuses while network time is on, and once
    // right after a SetNTP, as timedated does.
    std::string set_time = "ok";
    // What SetNTP does, in the same words; once through, it sets NTP.
    std::string set_ntp = "ok";
  };
  struct Call {
    std::int64_t usec;
    bool relative;
    bool interactive;
  };
  struct NtpCall {
    bool use_ntp;
    bool interactive;
    friend bool operator==(const NtpCall&, const NtpCall&) = default;
  };
  // The SetNTP calls, and the NTP property as it stands.
  struct NetworkTime {
    std::vector<NtpCall> calls;
    bool on = false;
  };

  explicit PrivateTimeService(const Setup& setup);
  ~PrivateTimeService();
  PrivateTimeService(const PrivateTimeService&) = delete;
  PrivateTimeService& operator=(const PrivateTimeService&) = delete;

  // Why the bus cannot be had here (a tool missing), or empty.
  const std::string& unavailable() const { return unavailable_; }
  // Empty when the bus and service started; what went wrong otherwise.
  const std::string& failure() const { return failure_; }
  const std::string& address() const { return address_; }
  // The NAME=value setting that points a program at this bus.
  std::string AddressSetting() const { return "DBUS_SYSTEM_BUS_ADDRESS=" + address_; }
  // Whether an address is this bus's own, not the machine's.
  bool IsOwnAddress(const std::string& address) const;

  // Changes what SetTime does from now on.
  void SetTimeDoes(const std::string& behaviour);
  std::vector<Call> SetTimeCalls() const;
  // The message header flags of each SetTime call, as a monitor on the bus
  // saw them.
  std::vector<int> SetTimeFlags() const { return Flags("SetTime"); }
  NetworkTime NetworkTimeCalls() const;
  // The same of each call of a member of the service's.
  std::vector<int> Flags(const std::string& member) const;
  static constexpr int kAllowInteractiveAuthorization = 4;

 private:
  ProcessResult Control(const std::vector<std::string>& arguments) const;

  TempDir dir_{TempDir::Reach::kEveryone};
  std::string unavailable_;
  std::string failure_;
  std::string address_;
};

// A bus that takes every connection and never says a word, not even the
// greeting a client awaits before its first call goes out; gone with this
// object.
class SilentBus {
 public:
  SilentBus();
  ~SilentBus();
  SilentBus(const SilentBus&) = delete;
  SilentBus& operator=(const SilentBus&) = delete;

  // Empty when the socket listens; what went wrong otherwise.
  const std::string& failure() const { return failure_; }
  const std::string& address() const { return address_; }
  std::string AddressSetting() const { return "DBUS_SYSTEM_BUS_ADDRESS=" + address_; }

 private:
  TempDir dir_{TempDir::Reach::kEveryone};
  int fd_ = -1;
  std::string failure_;
  std::string address_;
};

// An address where no bus listens: a program pointed there finds no time
// service and sets the clock directly.
inline constexpr const char* kNoSystemBus = "unix:path=/nonexistent/ostravander-no-bus";

}  // namespace ostravander::e2e
