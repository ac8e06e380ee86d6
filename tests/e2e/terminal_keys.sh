#!/usr/bin/env bash
# Every key the program knows, typed in tmux, reaches it as its BIOS value; an
# unknown sequence is dropped whole; a terminal too small shows a request and
# takes no keys; a terminate signal ends through the exit routine with the
# closing text on the normal screen.
source "$(dirname "$0")/lib.sh"
probe="$2/tests/terminal_probe"

E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
trap e2e_cleanup EXIT
e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
    "env TERM=${PROBE_TERM:-xterm-256color} LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c '\"$probe\" keys \"$E2E_WORK/keys.log\" \"$E2E_WORK/pid\"; echo \$? > \"$E2E_WORK/exit-code\"; sleep 10'"
e2e_tmux set-option -t main remain-on-exit on >/dev/null
e2e_wait_for "KEY PROBE READY"

count=0
# wait_count VALUE WHAT: waits until the probe has taken $count keys, the last being VALUE.
wait_count() {
    local line="COUNT $count LAST $1" waited=0 shown
    while shown="$(e2e_row 2)"; [ "${shown%"${shown##*[! ]}"}" != "$line" ]; do
        sleep 0.05
        waited=$((waited + 1))
        [ "$waited" -ge 200 ] && e2e_fail "$2: wanted '$line', the probe shows '$shown'"
    done
    return 0
}

# expect VALUE KEY...: sends the keys and waits until the probe has shown the value.
expect() {
    local value="$1"
    shift
    count=$((count + 1))
    e2e_keys "$@"
    wait_count "$value" "key $*"
}

# tmux key name, BIOS value
keys=(
    s 1F73   S 1F53   3 0433   Space 3920   Enter 1C0D   Escape 011B   Tab 0F09   BTab 0F00
    BSpace 0E08   C-n 310E   C-p 1910   C-c 2E03   C-s 1F13   C-q 1011   C-z 2C1A
    M-b 3000   M-q 1000   M-c 2E00   M-1 7800   C-a 1E01
    M-u 1600   M-g 2200   M-y 1500   M-i 1700   M-m 3200   M-o 1800   M-p 1900   M-n 3100
    M-h 2300   M-s 1F00   M-l 2600   M-0 8100
    F1 3B00   F2 3C00   F3 3D00   F4 3E00   F5 3F00   F6 4000   F7 4100   F8 4200   F9 4300   F10 4400
    F11 8500   F12 8600
    S-F1 5400   S-F2 5500   S-F5 5800   S-F10 5D00
    C-F1 5E00   C-F3 6000   C-F5 6200   C-F10 6700
    M-F1 6800   M-F4 6B00   M-F5 6C00   M-F10 7100
    Up 4800   Down 5000   Left 4B00   Right 4D00   Home 4700   End 4F00   PPage 4900   NPage 5100
    IC 5200   DC 5300
    C-Left 7300   C-Right 7400   C-Up 8D00   C-Down 9100   C-Home 7700   C-End 7500
    C-PPage 8400   C-NPage 7600   M-Left 9B00   M-Right 9D00
)
for ((i = 0; i < ${#keys[@]}; i += 2)); do
    expect "${keys[i + 1]}" "${keys[i]}"
done

# Typed characters outside ASCII arrive as their code page 437 byte.
expect 0082 -l "é"
expect 00B0 -l "░"

# An unknown sequence is dropped whole: the next key is the next value.
count=$((count + 1))
e2e_keys -H 1b 5b 39 39 7e
e2e_keys x
wait_count 2D78 "x after an unknown sequence"

# The log holds exactly what was expected, in order.
expected_log="$E2E_WORK/expected.log"
: > "$expected_log"
for ((i = 0; i < ${#keys[@]}; i += 2)); do echo "${keys[i + 1]}" >> "$expected_log"; done
printf '0082\n00B0\n2D78\n' >> "$expected_log"
diff "$expected_log" "$E2E_WORK/keys.log" >&2 || e2e_fail "the keys received differ from the keys sent"

# Too small: a request to enlarge, and keys are not taken; a resize back redraws.
e2e_tmux resize-window -t main -x 70 -y 25
e2e_wait_for "Please enlarge the terminal"
e2e_keys a
sleep 0.3
e2e_tmux resize-window -t main -x 80 -y 25
e2e_wait_for "KEY PROBE READY"
wait_count 2D78 "the redrawn screen"
count=$((count + 1))
e2e_keys b
wait_count 3062 "b after the resize"
[ "$(tail -n 1 "$E2E_WORK/keys.log")" = 3062 ] || e2e_fail "a key typed while too small was taken"

# A terminate signal: through the exit routine, terminal restored, text kept.
kill -TERM "$(cat "$E2E_WORK/pid")"
[ "$(e2e_wait_exit)" = 143 ] || e2e_fail "terminate did not end with 128 + 15"
e2e_wait_for "probe ended"
e2e_capture | grep -q "KEY PROBE READY" && e2e_fail "the probe's screen was left behind"
echo "keys: ok"
