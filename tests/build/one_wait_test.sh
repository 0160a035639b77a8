#!/usr/bin/env bash
# The program waits in one place, its loop (src/loop/event_loop.cpp, with
# ppoll): no other file of src/ sleeps, polls, waits for a child without
# WNOHANG or lets sd-bus wait on its own. The one exception is the signal
# handlers' restore, which can wait on nothing else: its bounded wait for
# room (WriteAll in src/terminal/write_all.cpp, with poll), called only by
# the restore routine (src/terminal/signal_state.cpp) and never reached by a
# terminal that reads what it is sent. The program's own frames wait for
# room in the loop. The end-to-end test that runs the program under strace
# (OneWaitTest) tells the two apart by their calls.
# Usage: one_wait_test.sh SOURCE_DIR
set -uo pipefail
src=$1/src
failures=0

# offenders PATTERN ALLOWED_FILE...: the code lines of src/ that match,
# outside the files allowed (comments left out).
offenders() {
  local pattern=$1
  shift
  local found
  found=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "$src" |
    grep -vE '^[^:]+:[0-9]+:\s*//')
  for allowed in "$@"; do
    [ -n "$allowed" ] && found=$(grep -v "^$src/$allowed:" <<<"$found")
  done
  [ -z "$found" ] || echo "$found"
}

refuse() {
  local what=$1 found=$2
  if [ -n "$found" ]; then
    echo "FAIL: $what:" >&2
    echo "$found" >&2
    failures=$((failures + 1))
  else
    echo "none: $what"
  fi
}

refuse "a sleep" "$(offenders '\b(nanosleep|clock_nanosleep|usleep|sleep|sleep_for|sleep_until)\s*\(' '')"
refuse "a ppoll outside the loop" "$(offenders '\bppoll\s*\(' loop/event_loop.cpp)"
refuse "a poll outside the bounded write" "$(offenders '(::|\s)poll\s*\(' terminal/write_all.cpp)"
refuse "the bounded write outside the signal handlers' restore" \
  "$(offenders '\bWriteAll\s*\(' terminal/write_all.cpp terminal/write_all.h terminal/signal_state.cpp)"
refuse "a select or an epoll wait" "$(offenders '\b(select|pselect|epoll_wait|epoll_pwait)\s*\(' '')"
refuse "a wait for a child that blocks" \
  "$(offenders '\b(waitpid|waitid|wait3|wait4|wait)\s*\(' '' | grep -v 'WNOHANG')"
refuse "an sd-bus call that waits on its own" \
  "$(offenders '\b(sd_bus_call|sd_bus_wait|sd_bus_flush|sd_bus_flush_close_unref|sd_bus_close_unref)\b' '' |
     grep -v 'sd_bus_call_async')"

[ $failures = 0 ] || exit 1
echo "one wait: the loop's alone"
