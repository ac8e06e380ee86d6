#!/usr/bin/env bash
# The terminal front end's screen in tmux: every character of code page 437 in
# every colour shows as its glyph in the VGA colours (blinking, then with
# bright backgrounds), and cells holding control bytes never send them to
# the terminal.
source "$(dirname "$0")/lib.sh"
probe="$2/tests/terminal_probe"

# run_probe TERM [COLORTERM]
run_probe() {
    local term="$1" colourterm="${2:-}"
    # A server of its own: the last one may still be on its way out.
    E2E_SOCKET="tessamir-e2e-$$-$RANDOM-$term"
    E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
    trap e2e_cleanup EXIT
    e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
        "env TERM=$term COLORTERM=$colourterm LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c '\"$probe\" glyphs; echo \$? > \"$E2E_WORK/exit-code\"; sleep 10'"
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
# A plain description with a terminal that says it has direct colour: the palette all the same.
run_probe xterm truecolor
echo "render: ok"
