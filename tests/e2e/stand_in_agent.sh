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
sed -n 's/^flags:[[:space:]]*//p' /proc/$$/fdinfo/0 > "$record/flags"
# Below 10: the shell keeps its own (the script, saved duplicates) above.
ls /proc/$$/fd | grep -v '^[0-9][0-9]' | sort -n > "$record/fds"
grep '^SigBlk:' /proc/$$/status > "$record/sigblk"
while read -r field value; do
  [ "$field" = SigIgn: ] && echo "$value" > "$record/sigign"
done < /proc/$$/status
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
