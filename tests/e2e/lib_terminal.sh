# Helpers for the tests of terminals as people have them: a start with a size
# and an environment of one's choosing, a small world of two maps, mouse
# clicks as a terminal reports them, and waiting for text at a place.
# Source lib.sh first; the world's bytes and the waits on the screen come
# from lib_world.sh.
source "$(dirname "${BASH_SOURCE[0]}")/lib_world.sh"

# e2e_start_as ROWS COLUMNS BINARY [VAR=VALUE ...]: the binary in a pane of
# that size, with the variables set (and TMUX and TERM_PROGRAM, which the
# pane gets from tmux, taken away unless named). Its output is recorded in
# $E2E_WORK/stream, its exit code lands in $E2E_WORK/exit-code and the
# terminal's modes after it in $E2E_WORK/stty.
e2e_start_as() {
    local rows="$1" columns="$2" binary="$3"
    shift 3
    [ -n "$E2E_WORK" ] || E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
    trap e2e_cleanup EXIT
    local settings="TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 $*"
    e2e_tmux new-session -d -s main -x "$columns" -y "$rows" -c "$E2E_WORK" \
        "sleep 0.3; env -u TMUX -u TERM_PROGRAM -u TERM_PROGRAM_VERSION -u COLORTERM $settings sh -c '\"$binary\"; echo \$? > \"$E2E_WORK/exit-code\"; stty -a > \"$E2E_WORK/stty\"'"
    e2e_tmux set-option -t main remain-on-exit on >/dev/null
    e2e_tmux pipe-pane -o -t main "cat >> '$E2E_WORK/stream'"
}

map_record() {
    local name="$1" c r
    text 20 "$name"; text 17 RANDOM; le16 0; le16 0
    for ((c = 1; c <= 80; c++)); do
        for ((r = 1; r <= 20; r++)); do printf ' \x0f\x00\x00\x00'; done
    done
}
# A world "E2E World" in W1 with maps 7080 (grid 30, 120) and 241 (grid 2, 1).
make_small_world() {
    local dir="$E2E_WORK/W1"
    mkdir -p "$dir"
    { world_header "E2E World"; le16 7080; le32 0; byte 1; le16 241; le32 8043; byte 1; } > "$dir/VWORLD.DAT"
    { map_record "Start"; map_record "Target"; } > "$dir/VMAP.DAT"
}

# click COLUMN ROW [BUTTONS]: a press and a release in xterm's SGR form.
click() {
    local buttons="${3:-0}"
    e2e_keys -H $(printf '\033[<%d;%d;%dM\033[<%d;%d;%dm' "$buttons" "$1" "$2" "$buttons" "$1" "$2" | od -An -tx1)
}

# where TEXT: "column row" of the first place the pane shows the text.
where() {
    local row=0 line prefix
    while IFS= read -r line; do
        row=$((row + 1))
        if [[ "$line" == *"$1"* ]]; then
            prefix="${line%%"$1"*}"
            echo "$(( ${#prefix} + 1 )) $row"
            return 0
        fi
    done < <(e2e_capture)
    e2e_fail "'$1' is not on the screen"
}

# wait_stream BYTES: waits until the recorded output holds the bytes.
wait_stream() {
    local waited=0
    until grep -qF -- "$1" "$E2E_WORK/stream" 2>/dev/null; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge 100 ] && e2e_fail "the output never held: $(printf %q "$1")"
    done
    return 0
}
