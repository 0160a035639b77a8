/* Preloaded into the program by the time-setting tests: the wall clock that
 * the program reads and sets becomes a clock of the process's own. Setting it
 * records how far the requested time is from the real one, and every later
 * reading adds that distance, so the program sees its new time while the
 * machine's clock stays untouched. The other clocks pass through unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <sys/time.h>
#include <time.h>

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

/* Never passed on: whatever the clock, the machine's time is not set here. */
int clock_settime(clockid_t clock, const struct timespec* t) {
  if (clock != CLOCK_REALTIME || t->tv_nsec < 0 || t->tv_nsec >= kNanosPerSecond) {
    errno = EINVAL;
    return -1;
  }
  struct timespec now;
  ClockGetTime real = RealClockGetTime();
  if (real == NULL || real(CLOCK_REALTIME, &now) != 0) {
    errno = ENOSYS;
    return -1;
  }
  wall_clock_offset_ns = ToNanos(t) - ToNanos(&now);
  return 0;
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
