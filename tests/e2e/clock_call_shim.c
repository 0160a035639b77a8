/* Preloaded into the real time service by the real-stack tests: every call
 * that would set the clock (clock_settime, settimeofday, clock_adjtime and
 * adjtimex with modes, ntp_adjtime with modes) and every open of the
 * hardware clock or RTC_SET_TIME is written to the file named by
 * OSTRAV_CLOCK_CALL_LOG, one line each, and none reaches the kernel: the
 * setting calls report success, the hardware clock is not there. Calls that
 * only read go through. The service also runs without CAP_SYS_TIME, so a
 * call this misses is refused by the kernel. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/rtc.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>
#include <unistd.h>

static void Log(const char* format, ...) {
  const char* path = getenv("OSTRAV_CLOCK_CALL_LOG");
  if (path == NULL) return;
  char line[256];
  va_list args;
  va_start(args, format);
  const int length = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (length > 0 && write(fd, line, (size_t)length) < 0) {
    /* nothing more to do */
  }
  close(fd);
}

int clock_settime(clockid_t clock, const struct timespec* time) {
  Log("clock_settime %d %lld.%09ld\n", (int)clock, (long long)time->tv_sec, time->tv_nsec);
  return 0;
}

int settimeofday(const struct timeval* time, const struct timezone* zone) {
  (void)zone;
  if (time != NULL) Log("settimeofday %lld.%06ld\n", (long long)time->tv_sec, (long)time->tv_usec);
  return 0;
}

static int ReadOnlyAdjust(clockid_t clock, struct timex* state) {
  int (*real)(clockid_t, struct timex*) =
      (int (*)(clockid_t, struct timex*))dlsym(RTLD_NEXT, "clock_adjtime");
  state->modes = 0;
  return real(clock, state);
}

int clock_adjtime(clockid_t clock, struct timex* state) {
  if (state->modes != 0) Log("clock_adjtime %d modes %#x\n", (int)clock, state->modes);
  return ReadOnlyAdjust(clock, state);
}

int adjtimex(struct timex* state) {
  if (state->modes != 0) Log("adjtimex modes %#x\n", state->modes);
  return ReadOnlyAdjust(CLOCK_REALTIME, state);
}

int ntp_adjtime(struct timex* state) {
  if (state->modes != 0) Log("ntp_adjtime modes %#x\n", state->modes);
  return ReadOnlyAdjust(CLOCK_REALTIME, state);
}

static int IsHardwareClock(const char* path) { return path != NULL && strncmp(path, "/dev/rtc", 8) == 0; }

#define OPEN_SHIM(name, ...)                                                   \
  if (IsHardwareClock(path)) {                                                 \
    Log(#name " %s\n", path);                                                  \
    errno = ENOENT;                                                            \
    return -1;                                                                 \
  }                                                                            \
  mode_t mode = 0;                                                             \
  if (flags & (O_CREAT | O_TMPFILE)) {                                         \
    va_list args;                                                              \
    va_start(args, flags);                                                     \
    mode = va_arg(args, mode_t);                                               \
    va_end(args);                                                              \
  }

int open(const char* path, int flags, ...) {
  OPEN_SHIM(open)
  int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  OPEN_SHIM(open64)
  int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open64");
  return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  OPEN_SHIM(openat)
  int (*real)(int, const char*, int, ...) =
      (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");
  return real(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  OPEN_SHIM(openat64)
  int (*real)(int, const char*, int, ...) =
      (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat64");
  return real(dir, path, flags, mode);
}

int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  if (request == RTC_SET_TIME) {
    Log("ioctl RTC_SET_TIME\n");
    errno = EPERM;
    return -1;
  }
  int (*real)(int, unsigned long, ...) = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
  return real(fd, request, argument);
}
