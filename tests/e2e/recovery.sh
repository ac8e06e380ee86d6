#!/usr/bin/env bash
# A cut connection in a real terminal: typing into a map, then the tmux
# session ends (the program gets SIGHUP). Started again, the map offers its
# unsaved changes; restored and saved, they stand in VMAP.DAT. Thrown away,
# the stored map stays as it was.
source "$(dirname "$0")/lib.sh"
binary="$1"

# restart: the program again, in the same working folder, after the last
# session ended.
restart() {
    rm -f "$E2E_WORK/exit-code"
    e2e_tmux new-session -d -s main -x 80 -y 25 -c "$E2E_WORK" \
        "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c '\"$binary\"; echo \$? > \"$E2E_WORK/exit-code\"'"
    e2e_tmux set-option -t main remain-on-exit on >/dev/null
}
cut_off() {
    e2e_tmux kill-server >/dev/null 2>&1 || true
    local waited=0
    while pgrep -f "^$binary\$" >/dev/null 2>&1 && [ "$waited" -lt 50 ]; do sleep 0.1; waited=$((waited + 1)); done
}
open_map() {
    e2e_wait_for "Hit Any Key"
    e2e_keys Space
    e2e_wait_for "$1"
    e2e_keys Enter
    e2e_wait_for "Edit World!"
    e2e_keys Enter
    e2e_wait_for "Aerial View"
    e2e_keys Enter
}
cell() {
    local offset=$(( 43 + ($1 - 1) * 100 + ($2 - 1) * 5 ))
    od -An -tu1 -v -j "$offset" -N 2 "$E2E_WORK/NEW/VMAP.DAT" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

e2e_start "$binary"
e2e_wait_for "Hit Any Key"
e2e_keys Space
e2e_wait_for "Create a whole new world!"
e2e_keys Enter
e2e_wait_for "Select a directory for the new world"
e2e_keys Enter
e2e_wait_for "Edit World!"
e2e_keys Enter
e2e_wait_for "Aerial View"
e2e_keys Enter
e2e_wait_for "Edit Map"
e2e_keys -l "hi"
e2e_wait_for "(42,10)"
stored="$(od -An -tx1 -v "$E2E_WORK/NEW/VMAP.DAT" | md5sum)"
cut_off
[ -f "$E2E_WORK/NEW/tessamir-7080.rec" ] || e2e_fail "no recovery file after the hang-up"
[ "$(od -An -tx1 -v "$E2E_WORK/NEW/VMAP.DAT" | md5sum)" = "$stored" ] || e2e_fail "VMAP.DAT changed at the hang-up"

# Thrown away: the stored map stays, the question does not come back.
# A copy of the world for the second part, outside the worlds folder.
keep="$(mktemp -d /tmp/tessamir-keep-XXXXXX)"
trap 'rm -rf "$keep"; e2e_cleanup' EXIT
cp -r "$E2E_WORK/NEW" "$keep/NEW"
restart
open_map "NEW"
e2e_wait_for "that were not saved"
e2e_keys Down Enter
e2e_wait_for "Edit Map"
[ "$(cell 40 10)" = "32 15" ] || e2e_fail "thrown-away changes are on the map"
e2e_keys Escape
e2e_wait_for "Aerial View"
[ -f "$E2E_WORK/NEW/tessamir-7080.rec" ] && e2e_fail "the recovery file stayed after the answer"
[ "$(od -An -tx1 -v "$E2E_WORK/NEW/VMAP.DAT" | md5sum)" = "$stored" ] || e2e_fail "VMAP.DAT changed"
cut_off

# Restored and saved.
rm -rf "$E2E_WORK/NEW"
mv "$keep/NEW" "$E2E_WORK/NEW"
restart
open_map "NEW"
e2e_wait_for "that were not saved"
e2e_keys Enter
e2e_wait_for "Edit Map"
[ "$(e2e_text 10 40 2)" = "hi" ] || e2e_fail "the restored changes are not on the screen"
e2e_keys Escape
e2e_wait_for "Save Changes"
e2e_keys Enter
e2e_wait_for "Aerial View"
[ "$(cell 40 10)" = "104 15" ] || e2e_fail "h not saved: $(cell 40 10)"
[ "$(cell 41 10)" = "105 15" ] || e2e_fail "i not saved: $(cell 41 10)"
[ -f "$E2E_WORK/NEW/tessamir-7080.rec" ] && e2e_fail "the recovery file stayed after the save"
e2e_keys Escape
e2e_wait_for "Edit World!"
e2e_keys Escape
e2e_wait_for "Quit"
e2e_keys Escape
e2e_expect_exit 0
echo "ok"
