#pragma once

#include <string>
#include <string_view>

namespace ostravander::system {

// Whether the kernel says its clock is synchronised (STA_UNSYNC clear), read
// without privilege.
bool KernelSaysSynchronised();

// Whether a time daemon runs: chronyd, ntpd, openntpd or systemd-timesyncd,
// by the command names in proc_root ("/proc").
bool TimeDaemonRunning(const std::string& proc_root = "/proc");

// Whether a command name (as in /proc/PID/comm, cut to 15 characters) is a
// time daemon's.
bool IsTimeDaemonName(std::string_view command_name);

}  // namespace ostravander::system
