#!/usr/bin/env bash
# Worlds in a real terminal: a new world created from the selection menu, its
# first map made from the aerial view and opened in the editor, the marker
# colours, map removal, what is written on leaving a world, and the selection
# menu with two worlds.
source "$(dirname "$0")/lib.sh"
binary="$1"

# The colours in force at the first light-shade mark of a row: the last
# foreground and background the terminal was given before it.
mark_colour() {
    local line prefix fg="" bg="" code
    line="$(e2e_capture -e | sed -n "${1}p")"
    [[ "$line" == *░* ]] || return 0
    prefix="${line%%░*}"
    while read -r code; do
        case "$code" in
        "" | 0) fg="" bg="" ;;
        38\;*) fg="$code" ;;
        48\;*) bg="$code" ;;
        3[0-9] | 9[0-7]) fg="$code" ;;
        4[0-9] | 10[0-7]) bg="$code" ;;
        esac
    done < <(grep -o $'\x1b\\[[0-9;]*m' <<<"$prefix" | sed $'s/^\x1b\\[//; s/m$//')
    echo "fg=$fg bg=$bg"
}
cursor_at() { e2e_tmux display -p -t main '#{cursor_x},#{cursor_y}'; }
size_of() { stat -c %s "$E2E_WORK/$1"; }
# byte_at FILE OFFSET: one byte of a file, in decimal.
byte_at() { od -An -tu1 -j "$2" -N1 "$E2E_WORK/$1" | tr -d ' '; }
wait_size() {
    local file="$1" size="$2" waited=0
    until [ -f "$E2E_WORK/$file" ] && [ "$(size_of "$file")" = "$size" ]; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge 100 ] && e2e_fail "$file is not $size bytes"
    done
    return 0
}

e2e_start "$binary"
e2e_wait_for "Hit Any Key"
e2e_keys Space
e2e_wait_for "Create a whole new world!"

# Create the world NEW.
e2e_keys Enter
e2e_wait_for "Select a directory for the new world"
e2e_wait_for "$E2E_WORK/NEW"
e2e_keys Enter
e2e_wait_for "Edit World!"
[ -d "$E2E_WORK/NEW" ] || e2e_fail "no directory NEW"
wait_size NEW/VWORLD.DAT 3226

# The aerial view around the default position, row 30 and column 120.
e2e_keys Enter
e2e_wait_for "Aerial View"
e2e_wait_for "Hit Enter to create a map screen here (Map 7080)."
[ "$(cursor_at)" = "39,9" ] || e2e_fail "aerial cursor at $(cursor_at), not column 40, row 10"

# Enter on the empty position creates the map and opens the editor.
e2e_keys Enter
e2e_wait_for "Edit Map"
wait_size NEW/VMAP.DAT 8043
[ "$(head -c 10 "$E2E_WORK/NEW/VMAP.DAT" | tail -c 9)" = "Map 7,080" ] || e2e_fail "map not named Map 7,080"
[ "$(byte_at NEW/VMAP.DAT 0)" = 9 ] || e2e_fail "map name length"
wait_size NEW/VWORLD.DAT 3233
[ "$(byte_at NEW/VWORLD.DAT 3232)" = 1 ] || e2e_fail "the new map's marker is not 1"

# Esc leaves the editor for the aerial view, with the mark under the cursor.
e2e_keys Escape
e2e_wait_for "Aerial View"
e2e_wait_for "Map 7,080 (Map 7080)"
[ "$(e2e_text 10 40 1)" = "░" ] || e2e_fail "no mark at column 40, row 10"

# v cycles the three marker colours and comes back to the first.
first="$(mark_colour 10)"
[ -n "$first" ] || e2e_fail "no colour found for the mark"
colours=("$first")
for _ in 1 2 3; do
    before="$(mark_colour 10)"
    e2e_keys v
    for _ in $(seq 1 50); do [ "$(mark_colour 10)" != "$before" ] && break; sleep 0.1; done
    colours+=("$(mark_colour 10)")
done
[ "${colours[1]}" != "${colours[0]}" ] || e2e_fail "v did not change the colour"
[ "${colours[2]}" != "${colours[1]}" ] && [ "${colours[2]}" != "${colours[0]}" ] ||
    e2e_fail "the second colour is not a third one"
[ "${colours[3]}" = "${colours[0]}" ] || e2e_fail "three presses of v did not come back"
# Once more: marker 2, in memory only until the world is left.
e2e_keys v
sleep 0.3
[ "$(byte_at NEW/VWORLD.DAT 3232)" = 1 ] || e2e_fail "the marker reached the file at once"

# Leaving the world writes the position and the index.
e2e_keys Right
e2e_wait_for "Hit Enter to create a map screen here (Map 7081)."
e2e_keys Escape
e2e_wait_for "Edit World!"
e2e_keys Escape
e2e_wait_for "Create a whole new world!"
e2e_wait_for "NEW"
[ "$(od -An -tu2 -N6 "$E2E_WORK/NEW/tessamir.dat" | xargs)" = "121 30 1" ] ||
    e2e_fail "tessamir.dat holds $(od -An -tu2 -N6 "$E2E_WORK/NEW/tessamir.dat" | xargs)"
[ "$(byte_at NEW/VWORLD.DAT 3232)" = 2 ] || e2e_fail "the index was not written on leaving"

# Back into NEW: Delete removes the map at once.
e2e_keys Enter
e2e_wait_for "Edit World!"
e2e_keys Enter
e2e_wait_for "Aerial View"
e2e_keys Left
e2e_wait_for "Map 7,080 (Map 7080)"
e2e_keys DC
e2e_wait_for "Hit Enter to create a map screen here (Map 7080)."
wait_size NEW/VMAP.DAT 0
wait_size NEW/VWORLD.DAT 3226
[ "$(e2e_text 10 39 1 | tr -d ' ')" = "" ] || e2e_fail "the mark is still shown"
e2e_keys Escape
e2e_wait_for "Edit World!"
e2e_keys Escape
e2e_wait_for "Create a whole new world!"

# A second world: the selection then has seven items.
e2e_keys Down Enter
e2e_wait_for "Select a directory for the new world"
e2e_keys -l SECOND
e2e_keys Enter
e2e_wait_for "Edit World!"
e2e_keys Escape
e2e_wait_for "SECOND"
# The lines inside the menu's frame, a separator shown as "-".
items="$(e2e_capture | grep -o '│[^│]*│' | sed 's/│//g' | sed 's/^─*$/-/; s/^ //; s/ *$//')"
expected=$'NEW\nSECOND\n-\nCreate a whole new world!\n-\nConfigure Tessamir\nQuit'
[ "$items" = "$expected" ] || e2e_fail "menu items: $items"

e2e_keys Escape
e2e_expect_exit 0
echo "ok"
