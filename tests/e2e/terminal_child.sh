#!/usr/bin/env bash
# A child program gets the real terminal with its argument as one entry, a
# Ctrl+C typed to it is its own, and the screen comes back whole afterwards;
# a program that cannot start gives its DOS error code.
source "$(dirname "$0")/lib.sh"
probe="$2/tests/terminal_probe"

E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
trap e2e_cleanup EXIT
cat > "$E2E_WORK/child.sh" <<'CHILD'
#!/bin/sh
printf 'IN CHILD %s|%s\n' "$#" "$1"
read line
printf 'CHILD READ %s\n' "$line"
read line
CHILD
chmod +x "$E2E_WORK/child.sh"

start_probe() {
    E2E_SOCKET="tessamir-e2e-$$-$RANDOM-$1"
    local command
    command="$(printf '%q ' env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 "$probe" child "$2" "$3")"
    e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" "$command; sleep 10"
    e2e_wait_for "BEFORE CHILD 25"
}

start_probe run "$E2E_WORK/child.sh" 'two words; $(touch injected)'
e2e_keys Space
e2e_wait_for 'IN CHILD 1|two words; $(touch injected)'
e2e_capture | grep -q "BEFORE CHILD" && e2e_fail "the probe's screen stayed while the child ran"
e2e_keys hello Enter
e2e_wait_for "CHILD READ hello"
e2e_keys C-c
e2e_wait_for "BACK 1 RESULT 0"
for row in 2 13 25; do
    [ "$(e2e_row "$row")" = "BEFORE CHILD $row" ] || e2e_fail "row $row not redrawn after the child"
done
[ -e "$E2E_WORK/injected" ] && e2e_fail "the argument went through a shell"
# The probe outlived the Ctrl+C and still takes keys.
e2e_keys Space
e2e_wait_for "BEFORE CHILD 1"
e2e_keys Space
e2e_wait_for "IN CHILD 1|"
e2e_keys Enter Enter
e2e_wait_for "BACK 2 RESULT 0"
e2e_tmux kill-server

start_probe missing "$E2E_WORK/no-such-program" x
e2e_keys Space
e2e_wait_for "BACK 1 RESULT 2"
e2e_tmux kill-server

start_probe nopath "$E2E_WORK/no-folder/program" x
e2e_keys Space
e2e_wait_for "BACK 1 RESULT 3"
echo "child: ok"
