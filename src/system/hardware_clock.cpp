/*
 * Copies a time to the hardware clock, in local time or UTC as the adjtime text says.
 * WriteHardwareClock opens a device first and stops there if none opens, then reads the adjtime
 * file, breaks the time down and hands the fields to the driver. A failed read of that file gives
 * empty text, which selects UTC.
 */
#include "system/hardware_clock.h"

#include <fcntl.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace ostravander::system {

namespace {

constexpr std::array<const char*, 2> kRtcDevices = {"/dev/rtc0", "/dev/rtc"};
constexpr const char* kAdjtime = "/etc/adjtime";
constexpr std::size_t kAdjtimeLargest = 4096;

std::string ReadSmallFile(const char* path) {
  std::string text;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  std::array<char, 512> chunk;
  for (;;) {
    const ssize_t count = ::read(fd, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    // The size is tested before the append, so the text can pass the limit by one chunk: at
    // exactly 4096 bytes, 512 more still go in, giving 4608.
    if (count <= 0 || text.size() > kAdjtimeLargest) break;
    text.append(chunk.data(), static_cast<std::size_t>(count));
  }
  ::close(fd);
  return text;
}

int OpenRtc() {
  for (const char* device : kRtcDevices) {
    const int fd = ::open(device, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  return -1;
}

// Both structs count months from 0 and years from 1900, so the fields are copied unchanged.
rtc_time RtcFields(const std::tm& fields) {
  rtc_time rtc{};
  rtc.tm_sec = fields.tm_sec;
  rtc.tm_min = fields.tm_min;
  rtc.tm_hour = fields.tm_hour;
  rtc.tm_mday = fields.tm_mday;
  rtc.tm_mon = fields.tm_mon;
  rtc.tm_year = fields.tm_year;
  rtc.tm_isdst = 0;
  return rtc;
}

}  // namespace

bool HardwareClockKeepsLocalTime(std::string_view adjtime) {
  for (int line = 1; line < 3; ++line) {
    const std::size_t end = adjtime.find('\n');
    if (end == std::string_view::npos) return false;
    adjtime.remove_prefix(end + 1);
  }
  // With no newline after it, the third line runs to the end of the text and still counts.
  const std::string_view third = adjtime.substr(0, adjtime.find('\n'));
  return third == "LOCAL";
}

void WriteHardwareClock(std::time_t time) {
  const int fd = OpenRtc();
  if (fd < 0) return;
  std::tm fields{};
  if (HardwareClockKeepsLocalTime(ReadSmallFile(kAdjtime))) {
    ::localtime_r(&time, &fields);
  } else {
    ::gmtime_r(&time, &fields);
  }
  const rtc_time rtc = RtcFields(fields);
  if (::ioctl(fd, RTC_SET_TIME, &rtc) != 0) {
    // The system clock is set; a hardware clock that refuses keeps its time.
  }
  ::close(fd);
}

}  // namespace ostravander::system
