# Shared helpers for the end-to-end tests: the real binary in a tmux pane of
# 80 x 25. Source it, then call e2e_start.
set -euo pipefail
export LC_ALL=C.UTF-8

E2E_SOCKET="tessamir-e2e-$$-$RANDOM"
E2E_WORK=""

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
    e2e_tmux kill-server >/dev/null 2>&1 || true
    [ -n "$E2E_WORK" ] && rm -rf "$E2E_WORK"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    echo "--- screen ---" >&2
    e2e_capture >&2 || true
    exit 1
}

# e2e_start BINARY: starts the binary in a fresh working folder; its exit code
# lands in $E2E_WORK/exit-code.
e2e_start() {
    local binary="$1"
    E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
    trap e2e_cleanup EXIT
    e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
        "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c '\"$binary\"; echo \$? > \"$E2E_WORK/exit-code\"'"
    e2e_tmux set-option -t main remain-on-exit on >/dev/null
}

e2e_capture() { e2e_tmux capture-pane -p -t main "$@"; }

# e2e_wait_for TEXT [SECONDS]: waits until the screen shows the text.
e2e_wait_for() {
    local text="$1" limit="${2:-15}" waited=0
    while ! e2e_capture | grep -qF -- "$text"; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge $((limit * 10)) ] && e2e_fail "timed out waiting for: $text"
    done
    return 0
}

# e2e_row N: row N (1-based) of the screen.
e2e_row() { e2e_capture | sed -n "${1}p"; }

# e2e_text ROW COLUMN LENGTH: the characters of the screen there (1-based).
e2e_text() {
    local line
    line="$(e2e_row "$1")"
    printf '%s' "${line:$(($2 - 1)):$3}"
}

e2e_keys() { e2e_tmux send-keys -t main "$@"; }

# e2e_wait_exit [SECONDS]: waits for the program to end; prints its exit code.
e2e_wait_exit() {
    local limit="${1:-15}" waited=0
    while [ ! -s "$E2E_WORK/exit-code" ]; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge $((limit * 10)) ] && e2e_fail "the program did not end"
    done
    cat "$E2E_WORK/exit-code"
}

# e2e_expect_exit CODE: waits for the program to end and fails unless it ended
# with CODE.
e2e_expect_exit() {
    local code
    code="$(e2e_wait_exit)"
    [ "$code" = "$1" ] || e2e_fail "exit code $code"
}

# e2e_enter_aerial_view: from the welcome box into the aerial view of the
# world named "E2E World", the one the scripts make.
e2e_enter_aerial_view() {
    e2e_keys Space
    e2e_wait_for "E2E World"
    e2e_keys Enter
    e2e_wait_for "Edit World!"
    e2e_keys Enter
    e2e_wait_for "Aerial View"
}
