#!/usr/bin/env bash
# The terminal front end's screen in tmux: every character of code page 437 in
# every colour shows as its glyph in the VGA colours (blinking, then with
# bright backgrounds), and cells holding control bytes never send them to
# the terminal.
source "$(dirname "$0")/lib.sh"
probe="$2/tests/terminal_probe"

# run_probe TERM [VAR=VALUE ...]: without the signs tmux itself gives its
# panes (TMUX, TERM_PROGRAM), so that only the variables named speak.
run_probe() {
    local term="$1"
    shift
    local settings="$*"
    # A server of its own: the last one may still be on its way out.
    E2E_SOCKET="tessamir-e2e-$$-$RANDOM-$term"
    E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
    trap e2e_cleanup EXIT
    e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
        "env -u TMUX -u TERM_PROGRAM -u TERM_PROGRAM_VERSION -u COLORTERM TERM=$term $settings LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c '\"$probe\" glyphs; echo \$? > \"$E2E_WORK/exit-code\"; sleep 10'"
    e2e_tmux set-option -t main remain-on-exit on >/dev/null
    e2e_wait_for "PRESS A KEY"
    e2e_tmux pipe-pane -o -t main "cat >> '$E2E_WORK/stream'"
    e2e_keys Space
    e2e_wait_for "DRAWN WITH BLINKING"
    e2e_capture -e > "$E2E_WORK/blinking"
    "$probe" verify-glyphs "$E2E_WORK/blinking" blink || e2e_fail "$term: glyphs or colours wrong (blinking)"
    e2e_keys Space
    e2e_wait_for "DRAWN WITH BRIGHT BACKGROUNDS"
    e2e_capture -e > "$E2E_WORK/bright"
    "$probe" verify-glyphs "$E2E_WORK/bright" bright || e2e_fail "$term: glyphs or colours wrong (bright)"
    e2e_keys Space
    [ "$(e2e_wait_exit)" = 0 ] || e2e_fail "$term: the probe did not end with 0"
    local waited=0
    while ! grep -q "BACKGROUNDS" "$E2E_WORK/stream" 2>/dev/null; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge 100 ] && e2e_fail "$term: the recorded output never arrived"
    done
    "$probe" verify-stream "$E2E_WORK/stream" || e2e_fail "$term: control bytes reached the terminal"
    local title
    title="$(e2e_tmux display-message -p -t main '#{pane_title}')"
    case "$title" in *PWNED*) e2e_fail "$term: a cell changed the window title";; esac
    e2e_cleanup
}

run_probe xterm-256color
run_probe tmux-256color
# A plain description (8 colours) with a terminal that says what it is: the palette all the same.
run_probe xterm COLORTERM=truecolor
run_probe xterm XTERM_VERSION=390
run_probe xterm VTE_VERSION=7600

# Plain xterm with nothing said: eight colours, bright ones in bold, no palette entries.
E2E_SOCKET="tessamir-e2e-$$-$RANDOM-plain"
E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
    "env -u TMUX -u TERM_PROGRAM -u TERM_PROGRAM_VERSION -u COLORTERM -u XTERM_VERSION -u VTE_VERSION TERM=xterm LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c '\"$probe\" glyphs; sleep 10'"
e2e_wait_for "PRESS A KEY"
e2e_tmux pipe-pane -o -t main "cat >> '$E2E_WORK/stream'"
e2e_keys Space
e2e_wait_for "DRAWN WITH BLINKING"
waited=0
until grep -q "BLINKING" "$E2E_WORK/stream" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -ge 100 ] && e2e_fail "plain xterm: the recorded output never arrived"
done
grep -qE $'\e\\[[0-9;]*(38|48);5;' "$E2E_WORK/stream" && e2e_fail "plain xterm without a sign got palette colours"
grep -qE $'\e\\[[0-9;]*1[;m]' "$E2E_WORK/stream" || e2e_fail "plain xterm without a sign got no bold for bright colours"
e2e_cleanup
echo "render: ok"
