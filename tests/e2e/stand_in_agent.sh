#!/bin/sh
# A stand-in for the password agent (pkttyagent --notify-fd N), found first
# on PATH by the time-setting tests through a link named pkttyagent. In the
# directory $OSTRAV_AGENT_RECORD it records how it was started (args), the
# terminal it found (stty, flags) and each step it takes (asked, ended);
# after it has asked, it waits for the test's word (a file named go) before
# it says it is ready, and sends its parent the interrupt and the quit that
# a Ctrl-C and a Ctrl-\ at the prompt would send.
#   OSTRAV_AGENT_STOPS=1    first turns echo off as a prompt does, is stopped
#                           and continued with the program, and looks again
#   OSTRAV_AGENT_PID_FILE   where its process id is written
#   OSTRAV_AGENT_IGNORES_TERM=1   ignores SIGTERM and SIGHUP once ready
#   OSTRAV_AGENT_SENDS_NOTHING=1  sends its parent no signal
record=$OSTRAV_AGENT_RECORD
[ -n "$OSTRAV_AGENT_PID_FILE" ] && echo $$ > "$OSTRAV_AGENT_PID_FILE"
printf '%s\n' "$*" > "$record/args"
stty -a > "$record/stty" 2>&1
# What the shell reads of itself it reads with its own builtins: a child
# would read it from outside, at a moment the shell is not as it started
# (dash holds every signal back, and a pipeline's ends open, while it
# starts a child).
# Below 10: the shell keeps its own (the script, saved duplicates) above.
for fd in 0 1 2 3 4 5 6 7 8 9; do
  [ -h /proc/$$/fd/$fd ] && echo $fd
done > "$record/fds"
# The line of a /proc file that starts with a label, the label left out.
field() {
  while read -r label value; do
    [ "$label" = "$1" ] && { printf '%s\n' "$value"; return; }
  done < "$2"
}
field SigBlk: /proc/$$/status > "$record/sigblk"
field SigIgn: /proc/$$/status > "$record/sigign"
# read takes standard input, which the file then stands in: the terminal's
# flags are read through a copy of its descriptor.
exec 9<&0
field flags: /proc/$$/fdinfo/9 > "$record/flags"
exec 9<&-
if [ -n "$OSTRAV_AGENT_STOPS" ]; then
  stty -echo; kill -TSTP $PPID; sleep 0.3; kill -CONT $PPID; sleep 0.2
  stty -a > "$record/stty_after_stop" 2>&1
fi
printf 'Password: '
: > "$record/asked"
i=0
while [ ! -e "$record/go" ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done
if [ -z "$OSTRAV_AGENT_SENDS_NOTHING" ]; then
  kill -INT $PPID; kill -QUIT $PPID
fi
if [ -n "$OSTRAV_AGENT_IGNORES_TERM" ]; then
  trap 'echo ignored > "$record/term_ignored"' TERM HUP
else
  trap 'echo ended > "$record/ended"; exit 0' TERM
fi
eval "exec $2>&-"
while :; do sleep 0.05; done
