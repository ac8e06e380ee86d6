#!/usr/bin/env bash
# The cursor given back: the terminal is asked for its cursor's shape at the
# start; where it does not answer (tmux), the description's reset string
# gives the shape back at the end, never the general reset that xterm takes
# for a blinking block; a session that never showed a cursor leaves the shape
# alone.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_terminal.sh"
binary="$1"
probe="$2/tests/terminal_probe"

# The cursor shape sequences of the recorded output, one per line.
shapes() { grep -aoE $'\e\\[[0-9]? q' "$E2E_WORK/stream" | cat -v; }

e2e_start_as 25 80 "$binary"
make_small_world
e2e_wait_for "Welcome to Tessamir!"
wait_stream $'\eP$q q\e\\'  # the question
e2e_enter_aerial_view
wait_stream $'\e[1 q'  # the aerial view's block cursor
e2e_keys Escape
e2e_wait_for "Select another world"
e2e_keys Up Enter
e2e_wait_for "Configure Tessamir"
e2e_keys Up Enter
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "Quit did not end with 0"
wait_stream "Creator/Editor"
expected_reset="$(infocmp -x -1 xterm-256color | sed -n 's/^\tSe=\(.*\),$/\1/p' | sed 's/\\E/^[/g')"
[ -n "$expected_reset" ] || e2e_fail "the description has no reset string to compare with"
[ "$(shapes | tail -n 1)" = "$expected_reset" ] || e2e_fail "the last shape sent is $(shapes | tail -n 1), not $expected_reset"
shapes | grep -qxF '^[[0 q' && e2e_fail "the general reset was sent"
e2e_cleanup

# A session that never shows a cursor: no shape at all, at the end neither.
E2E_SOCKET="tessamir-e2e-$$-$RANDOM-hidden"
E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
    "env TERM=xterm-256color sh -c '\"$probe\" keys \"$E2E_WORK/keys.log\" \"$E2E_WORK/pid\"; echo \$? > \"$E2E_WORK/exit-code\"; sleep 10'"
e2e_tmux pipe-pane -o -t main "cat >> '$E2E_WORK/stream'"
e2e_wait_for "KEY PROBE READY"
kill -TERM "$(cat "$E2E_WORK/pid")"
[ "$(e2e_wait_exit)" = 143 ] || e2e_fail "the probe did not end with 143"
wait_stream "probe ended"
[ -z "$(shapes)" ] || e2e_fail "a cursor shape was sent by a session without a cursor: $(shapes | tr '\n' ' ')"
echo "cursor: ok"
