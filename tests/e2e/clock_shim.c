/* Preloaded into the program by the time-setting tests: the wall clock that
 * the program reads and sets becomes a clock of the process's own. Setting it
 * records how far the requested time is from the real one, and every later
 * reading adds that distance, so the program sees its new time while the
 * machine's clock stays untouched. The other clocks pass through unchanged.
 *
 * The environment can start the process's clock at a time of its own and
 * have each setting recorded:
 *   OSTRAV_SHIM_NOW      seconds since the epoch: the wall clock reads that
 *                        when the process starts, and runs on from there.
 *   OSTRAV_SHIM_SETTINGS a file to which each clock_settime appends the time
 *                        it was asked for, "SECONDS NANOSECONDS".
 *
 * The hardware clock and the kernel's synchronisation state are stand-ins
 * too, set by the environment:
 *   OSTRAV_SHIM_RTC      a file that plays the RTC device (/dev/rtc0 and
 *                        /dev/rtc): RTC_SET_TIME writes "YYYY-MM-DD HH:MM:SS"
 *                        into it. Unset: there is no RTC device.
 *   OSTRAV_SHIM_ADJTIME  the file read in place of /etc/adjtime. Unset: no
 *                        such file.
 *   OSTRAV_SHIM_SYNCED   "1": ntp_adjtime says the clock is synchronised;
 *                        otherwise it says it is not.
 *   OSTRAV_SHIM_NO_LIBSYSTEMD  "1": libsystemd cannot be loaded, as on a
 *                        host without it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/rtc.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>
#include <unistd.h>

typedef int (*ClockGetTime)(clockid_t, struct timespec*);

static const int64_t kNanosPerSecond = 1000000000;

/* The one piece of state: the distance between the process's wall clock and
 * the real one, in nanoseconds. The program under test is single-threaded. */
static int64_t wall_clock_offset_ns = 0;

static ClockGetTime RealClockGetTime(void) {
  static ClockGetTime real = NULL;
  if (real == NULL) real = (ClockGetTime)dlsym(RTLD_NEXT, "clock_gettime");
  return real;
}

static int IsWallClock(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

static int64_t ToNanos(const struct timespec* t) {
  return (int64_t)t->tv_sec * kNanosPerSecond + t->tv_nsec;
}

static struct timespec FromNanos(int64_t nanos) {
  struct timespec t;
  t.tv_sec = (time_t)(nanos / kNanosPerSecond);
  t.tv_nsec = (long)(nanos % kNanosPerSecond);
  if (t.tv_nsec < 0) {
    t.tv_nsec += kNanosPerSecond;
    t.tv_sec -= 1;
  }
  return t;
}

int clock_gettime(clockid_t clock, struct timespec* t) {
  ClockGetTime real = RealClockGetTime();
  if (real == NULL) {
    errno = ENOSYS;
    return -1;
  }
  const int result = real(clock, t);
  if (result == 0 && IsWallClock(clock)) *t = FromNanos(ToNanos(t) + wall_clock_offset_ns);
  return result;
}

/* The process's wall clock reads t from now on. */
static int SetProcessClock(const struct timespec* t) {
  struct timespec now;
  ClockGetTime real = RealClockGetTime();
  if (real == NULL || real(CLOCK_REALTIME, &now) != 0) {
    errno = ENOSYS;
    return -1;
  }
  wall_clock_offset_ns = ToNanos(t) - ToNanos(&now);
  return 0;
}

__attribute__((constructor)) static void StartAtTheGivenTime(void) {
  const char* start = getenv("OSTRAV_SHIM_NOW");
  if (start == NULL) return;
  const struct timespec t = {(time_t)strtoll(start, NULL, 10), 0};
  SetProcessClock(&t);
}

static int RealOpen(const char* path, int flags, mode_t mode);

static void RecordSetting(const struct timespec* t) {
  const char* record = getenv("OSTRAV_SHIM_SETTINGS");
  if (record == NULL) return;
  const int fd = RealOpen(record, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  dprintf(fd, "%lld %ld\n", (long long)t->tv_sec, t->tv_nsec);
  close(fd);
}

/* Never passed on: whatever the clock, the machine's time is not set here. */
int clock_settime(clockid_t clock, const struct timespec* t) {
  if (clock != CLOCK_REALTIME || t->tv_nsec < 0 || t->tv_nsec >= kNanosPerSecond) {
    errno = EINVAL;
    return -1;
  }
  RecordSetting(t);
  return SetProcessClock(t);
}

int settimeofday(const struct timeval* tv, const struct timezone* tz) {
  (void)tz;
  if (tv == NULL) return 0;
  struct timespec t;
  t.tv_sec = tv->tv_sec;
  t.tv_nsec = tv->tv_usec * 1000;
  return clock_settime(CLOCK_REALTIME, &t);
}

int gettimeofday(struct timeval* restrict tv, void* restrict tz) {
  (void)tz;
  struct timespec t;
  if (clock_gettime(CLOCK_REALTIME, &t) != 0) return -1;
  tv->tv_sec = t.tv_sec;
  tv->tv_usec = t.tv_nsec / 1000;
  return 0;
}

time_t time(time_t* out) {
  struct timespec t;
  if (clock_gettime(CLOCK_REALTIME, &t) != 0) return (time_t)-1;
  if (out != NULL) *out = t.tv_sec;
  return t.tv_sec;
}

typedef int (*Open)(const char*, int, ...);
typedef int (*Ioctl)(int, unsigned long, ...);

/* The descriptor that plays the RTC device, while it is open. */
static int rtc_fd = -1;

static int IsRtcDevice(const char* path) {
  return strcmp(path, "/dev/rtc0") == 0 || strcmp(path, "/dev/rtc") == 0;
}

static int RealOpen(const char* path, int flags, mode_t mode) {
  static Open real = NULL;
  if (real == NULL) real = (Open)dlsym(RTLD_NEXT, "open");
  return real(path, flags, mode);
}

/* The real RTC and /etc/adjtime are never opened. */
static int ShimOpen(const char* path, int flags, mode_t mode) {
  if (IsRtcDevice(path)) {
    const char* stand_in = getenv("OSTRAV_SHIM_RTC");
    if (stand_in == NULL) {
      errno = ENOENT;
      return -1;
    }
    rtc_fd = RealOpen(stand_in, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return rtc_fd;
  }
  if (strcmp(path, "/etc/adjtime") == 0) {
    const char* stand_in = getenv("OSTRAV_SHIM_ADJTIME");
    if (stand_in == NULL) {
      errno = ENOENT;
      return -1;
    }
    return RealOpen(stand_in, flags, mode);
  }
  return RealOpen(path, flags, mode);
}

static mode_t ModeArgument(int flags, va_list arguments) {
  return (flags & (O_CREAT | __O_TMPFILE)) != 0 ? (mode_t)va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return ShimOpen(path, flags, mode);
}

/* The same function under the name that large-file builds call. */
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int ioctl(int fd, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (fd >= 0 && fd == rtc_fd && request == RTC_SET_TIME) {
    const struct rtc_time* t = (const struct rtc_time*)argument;
    dprintf(fd, "%04d-%02d-%02d %02d:%02d:%02d\n", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday,
            t->tm_hour, t->tm_min, t->tm_sec);
    return 0;
  }
  static Ioctl real = NULL;
  if (real == NULL) real = (Ioctl)dlsym(RTLD_NEXT, "ioctl");
  return real(fd, request, argument);
}

/* Read only: a request to change the kernel's state is refused. */
int ntp_adjtime(struct timex* state) {
  if (state->modes != 0) {
    errno = EPERM;
    return -1;
  }
  const char* synced = getenv("OSTRAV_SHIM_SYNCED");
  memset(state, 0, sizeof *state);
  if (synced != NULL && strcmp(synced, "1") == 0) return TIME_OK;
  state->status = STA_UNSYNC;
  return TIME_ERROR;
}

int adjtimex(struct timex* state) { return ntp_adjtime(state); }

typedef void* (*DlOpen)(const char*, int);

void* dlopen(const char* file, int mode) {
  const char* missing = getenv("OSTRAV_SHIM_NO_LIBSYSTEMD");
  if (file != NULL && missing != NULL && strcmp(missing, "1") == 0 &&
      strncmp(file, "libsystemd.so", strlen("libsystemd.so")) == 0) {
    return NULL;
  }
  static DlOpen real = NULL;
  if (real == NULL) real = (DlOpen)dlsym(RTLD_NEXT, "dlopen");
  return real(file, mode);
}
