#!/usr/bin/env bash
# The keypad: the terminal is asked for the keypad's application mode, so
# its digit keys arrive as the keypad's keys (the cursor keys they carry, as
# on the PC) and not as the digits of the main row; the arrows still arrive
# as arrows in the cursor-key mode that comes with it.
source "$(dirname "$0")/lib.sh"
probe="$2/tests/terminal_probe"

E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
trap e2e_cleanup EXIT
e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
    "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c '\"$probe\" keys \"$E2E_WORK/keys.log\" \"$E2E_WORK/pid\"; echo \$? > \"$E2E_WORK/exit-code\"; sleep 10'"
e2e_tmux set-option -t main remain-on-exit on >/dev/null
e2e_wait_for "KEY PROBE READY"

# tmux key name, BIOS value: the keypad's scan code with its character.
keys=(
    KP8 4838   KP2 5032   KP4 4B34   KP6 4D36   KP7 4737   KP9 4939   KP1 4F31   KP3 5133
    KP0 5230   KP. 532E   KPEnter 1C0D   Up 4800   Down 5000   Left 4B00   Right 4D00
)
count=0
for ((i = 0; i < ${#keys[@]}; i += 2)); do
    count=$((count + 1))
    e2e_keys "${keys[i]}"
    line="COUNT $count LAST ${keys[i + 1]}"
    waited=0
    while shown="$(e2e_row 2)"; [ "${shown%"${shown##*[! ]}"}" != "$line" ]; do
        sleep 0.05
        waited=$((waited + 1))
        [ "$waited" -ge 200 ] && e2e_fail "${keys[i]}: wanted '$line', the probe shows '$shown'"
    done
done
kill -TERM "$(cat "$E2E_WORK/pid")"
[ "$(e2e_wait_exit)" = 143 ] || e2e_fail "terminate did not end with 143"
echo "keypad: ok"
