#!/usr/bin/env bash
# The mouse in a real terminal, its clicks sent as xterm's SGR reports: a
# click chooses a menu item, a click and a second one open a map from the
# aerial view, a click places the editor's cursor, a click moves the floating
# copy of a block, a click answers the save prompt. With TESSAMIR_MOUSE=0 no
# mouse reports are asked for.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_terminal.sh"
binary="$1"

e2e_start_as 25 80 "$binary"
make_small_world
e2e_wait_for "Welcome to Tessamir!"
wait_stream $'\e[?1006h'  # SGR mouse reports asked for
e2e_keys Space
e2e_wait_for "Configure Tessamir"
# The world selection: a click on the world, not on the highlighted first item.
e2e_keys Down
click $(where "E2E World")
e2e_wait_for "Edit World!"
click $(where "Edit World!")
e2e_wait_for "Aerial View"

# The map's mark under the cursor; one step aside, then a click on the mark
# moves the cursor back without opening, and a second click opens the map.
read -r mark_column mark_row < <(e2e_tmux display -p -t main '#{cursor_x} #{cursor_y}')
mark_column=$((mark_column + 1))
mark_row=$((mark_row + 1))
[ "$(e2e_text "$mark_row" "$mark_column" 1)" = "░" ] || e2e_fail "no mark under the aerial view's cursor"
e2e_keys Right
click "$mark_column" "$mark_row"
sleep 0.3
e2e_capture | grep -qF "Aerial View" || e2e_fail "one click on a mark the cursor was not on opened the map"
[ "$(e2e_tmux display -p -t main '#{cursor_x}')" = "$((mark_column - 1))" ] || e2e_fail "the click did not move the cursor"
click "$mark_column" "$mark_row"
wait_text 25 17 "    Edit Map     "
wait_text 21 7 "Start (Map 7080)"
wait_text 25 1 "(40,10)"

# A click in the map window places the cursor; typing lands there.
click 10 5
wait_text 25 1 "(10, 5)"
e2e_keys -l z
wait_text 5 10 "z"
wait_text 25 1 "(11, 5)"
# A click below the map window is ignored; the right button too.
click 30 23
click 30 8 2
sleep 0.3
wait_text 25 1 "(11, 5)"
# A floating copy of a block follows a click, and a click near the window's
# corner puts it as far as it still fits; Enter puts it down there.
e2e_keys -l y
wait_text 25 1 "(12, 5)"
click 10 5
wait_text 25 1 "(10, 5)"
e2e_keys M-b
e2e_wait_for "Move to UPPER LEFT corner and press SPACE."
e2e_keys Space
e2e_wait_for "Move to LOWER RIGHT corner and press SPACE."
e2e_keys Right
wait_text 25 1 "(11, 5)"
e2e_keys Space
e2e_wait_for "Block Options:  Copy Fill Erase (M)ove into clipboard e(X)tract (TAB) Help"
e2e_keys -l c
e2e_wait_for "Select position:  (S)tamp  (ENTER)=Place  Flip Block (X/V), (Y/W)"
click 40 12
wait_text 12 40 "zy"
click 80 20
wait_text 20 79 "zy"
e2e_row 12 | grep -qF "zy" && e2e_fail "the copy moved by a click left its picture behind"
# Below the window (the status rows) a click moves nothing.
click 40 23
sleep 0.3
wait_text 20 79 "zy"
e2e_keys Enter
wait_text 25 17 "    Edit Map     "
wait_text 5 10 "zy"
# The save prompt answered by a click on "Save Changes".
e2e_keys Escape
e2e_wait_for "Don't Save"
click $(where "Save Changes")
e2e_wait_for "Aerial View"
offset=$(( 43 + (10 - 1) * 100 + (5 - 1) * 5 ))
[ "$(od -An -tu1 -j "$offset" -N1 "$E2E_WORK/W1/VMAP.DAT" | tr -d ' ')" = 122 ] || e2e_fail "the typed cell was not saved"
for cell in "79 20 122" "80 20 121"; do
    read -r column row want <<< "$cell"
    offset=$(( 43 + (column - 1) * 100 + (row - 1) * 5 ))
    [ "$(od -An -tu1 -j "$offset" -N1 "$E2E_WORK/W1/VMAP.DAT" | tr -d ' ')" = "$want" ] ||
        e2e_fail "the copy put down by a click was not saved at $column, $row"
done
e2e_keys Escape
e2e_wait_for "Edit World!"
e2e_keys Escape
e2e_wait_for "Configure Tessamir"
click $(where "Quit")
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "Quit chosen by a click did not end with 0"
wait_stream $'\e[?1000l'  # mouse reports switched off at the end
e2e_cleanup

# Turned off: never asked for.
E2E_SOCKET="tessamir-e2e-$$-$RANDOM-off"
E2E_WORK=""
e2e_start_as 25 80 "$binary" TESSAMIR_MOUSE=0
make_small_world
e2e_wait_for "Welcome to Tessamir!"
wait_stream "Welcome"
grep -qF $'\e[?1000h' "$E2E_WORK/stream" && e2e_fail "mouse reports were asked for with TESSAMIR_MOUSE=0"
echo "mouse: ok"
