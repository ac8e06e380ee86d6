#!/usr/bin/env bash
# Starting and ending on a terminal: without a terminal, or with a terminal
# type nobody knows, a message and exit code 1; an interrupt or a hang-up sent
# while the program waits ends it through the exit routine (128 + the signal).
source "$(dirname "$0")/lib.sh"
binary="$1"
probe="$2/tests/terminal_probe"

E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
trap e2e_cleanup EXIT

set +e
"$binary" < /dev/null > "$E2E_WORK/out" 2> "$E2E_WORK/err"
code=$?
set -e
[ "$code" = 1 ] || e2e_fail "without a terminal the exit code is $code, not 1"
[ -s "$E2E_WORK/err" ] || e2e_fail "without a terminal there is no message"
[ -s "$E2E_WORK/out" ] && e2e_fail "without a terminal something went to standard output"

e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
    "env TERM=no-such-terminal-type sh -c '\"$binary\" 2> \"$E2E_WORK/err2\"; echo \$? > \"$E2E_WORK/exit-code\"; sleep 10'"
[ "$(e2e_wait_exit)" = 1 ] || e2e_fail "an unknown terminal type did not end with 1"
grep -q "TERM" "$E2E_WORK/err2" || e2e_fail "an unknown terminal type gave no message"
e2e_tmux kill-server

for signal in INT:130 HUP:129; do
    name="${signal%%:*}"
    E2E_SOCKET="tessamir-e2e-$$-$RANDOM-$name"
    rm -f "$E2E_WORK/exit-code" "$E2E_WORK/pid"
    e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
        "env TERM=xterm-256color sh -c '\"$probe\" keys \"$E2E_WORK/keys.log\" \"$E2E_WORK/pid\"; echo \$? > \"$E2E_WORK/exit-code\"; sleep 10'"
    e2e_wait_for "KEY PROBE READY"
    kill "-$name" "$(cat "$E2E_WORK/pid")"
    [ "$(e2e_wait_exit)" = "${signal##*:}" ] || e2e_fail "SIG$name did not end with ${signal##*:}"
    e2e_wait_for "probe ended"
    e2e_tmux kill-server
done
# Stopped and continued: the terminal is taken again, and the setting saved at
# the start is still the one given back at the end (every save of it follows
# a restore, the last word is a restore).
E2E_SOCKET="tessamir-e2e-$$-$RANDOM-STOP"
rm -f "$E2E_WORK/exit-code" "$E2E_WORK/pid" "$E2E_WORK/stream"
e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
    "env TERM=xterm-256color sh -c 'sleep 0.5; \"$probe\" keys \"$E2E_WORK/keys.log\" \"$E2E_WORK/pid\"; echo \$? > \"$E2E_WORK/exit-code\"; sleep 10'"
e2e_tmux pipe-pane -o -t main "cat >> '$E2E_WORK/stream'"
e2e_wait_for "KEY PROBE READY"
pid="$(cat "$E2E_WORK/pid")"
kill -STOP "$pid"
sleep 0.2
kill -CONT "$pid"
e2e_keys x
e2e_wait_for "COUNT 1 LAST 2D78"
kill -TERM "$pid"
[ "$(e2e_wait_exit)" = 143 ] || e2e_fail "SIGTERM after a stop did not end with 143"
e2e_wait_for "probe ended"
sleep 0.3
saves="$(LC_ALL=C grep -aoE $'\e\\[\\?1036[sr]' "$E2E_WORK/stream" | tr -d '\033[?1036' | tr -d '\n')"
[[ "$saves" =~ ^(sr)+$ ]] || e2e_fail "the terminal's setting was saved over before it was given back: '$saves'"
e2e_tmux kill-server
echo "start: ok"
