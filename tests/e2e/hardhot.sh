#!/usr/bin/env bash
# Hards+Hots mode in a real terminal: a wall, two hot spots and a block of
# walls marked with the B key under Ctrl and Alt, the marks gone after Esc, the
# spot overview, then a save that moves the maps behind the map, checked in
# VMAP.DAT and in the index of VWORLD.DAT, and the spots shown again after
# the map is opened anew.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_world.sh"
binary="$1"

# --- A world of three maps, written byte by byte -----------------------------
# map_record NAME: blank cells, no hot spots
map_record() {
    local i
    text 20 "$1"; text 17 RANDOM; le16 0; le16 0
    for ((i = 0; i < 1600; i++)); do printf ' \x0f\x00\x00\x00'; done
}

record=8043
make_world() {
    local dir="$E2E_WORK/W1"
    mkdir -p "$dir"
    # Map 7080 (grid 30, 120) first, then 7081 and 241 behind it.
    { world_header "E2E World"
      le16 7080; le32 0; byte 1
      le16 7081; le32 $record; byte 1
      le16 241; le32 $((2 * record)); byte 1; } > "$dir/VWORLD.DAT"
    { map_record "Start"; map_record "Next"; map_record "Far"; } > "$dir/VMAP.DAT"
}

# --- Looking at the screen and the files --------------------------------------
wait_mode() { wait_text 25 17 "$1"; }
# blank_at ROW COLUMN WHAT: the cell shows nothing (trailing blanks are not captured).
blank_at() { [ -z "$(e2e_text "$1" "$2" 1 | tr -d ' ')" ] || e2e_fail "$3 is not blank"; }
mark_at() { [ "$(e2e_text "$1" "$2" 1)" = "$3" ] || e2e_fail "no '$3' at row $1, column $2"; }
# bytes FILE OFFSET COUNT: the bytes there in decimal, blank-separated
bytes() { od -An -tu1 -v -j "$2" -N "$3" "$E2E_WORK/W1/$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
# hard MAP_OFFSET COLUMN ROW: the cell's hard byte
hard() { bytes VMAP.DAT $(( $1 + 43 + ($2 - 1) * 100 + ($3 - 1) * 5 + 4 )) 1; }
# index_offset NUMBER: the offset the world file's index gives the map
index_offset() {
    local size at entry
    size="$(stat -c %s "$E2E_WORK/W1/VWORLD.DAT")"
    for ((at = 3226; at + 7 <= size; at += 7)); do
        read -r -a entry <<< "$(bytes VWORLD.DAT "$at" 6)"
        if [ $(( entry[0] + 256 * entry[1] )) = "$1" ]; then
            echo $(( entry[2] + 256 * entry[3] + 65536 * entry[4] + 16777216 * entry[5] ))
            return 0
        fi
    done
    e2e_fail "map $1 is not in the index"
}
# spot AT: column, row and the command of the hot-spot record there
spot() {
    local column row length
    read -r column row length <<< "$(bytes VMAP.DAT "$1" 3)"
    echo "$column $row $(dd if="$E2E_WORK/W1/VMAP.DAT" bs=1 skip=$(( $1 + 3 )) count="$length" status=none)"
}

e2e_start "$binary"
make_world
e2e_wait_for "Welcome to Tessamir!"
e2e_enter_aerial_view
e2e_keys Enter
wait_mode "    Edit Map     "
wait_position "(40,10)"

# --- Into the mode: a wall, then a hot spot beside it -----------------------
e2e_keys M-h
wait_mode " Hards+Hots mode "
e2e_keys Space
wait_position "(41,10)"
mark_at 10 40 X
e2e_keys Enter
wait_text 23 25 "Hotspot:"
e2e_keys -l "KRE TOWN"
e2e_keys Enter
wait_text 23 37 " KRE TOWN"
mark_at 10 41 "*"
# The hot mark blinks, the wall beside it does not.
row10="$(e2e_capture -e | sed -n 10p)"
[[ "$row10" =~ $'\e'\[5m[^X*]*\* ]] || e2e_fail "the hot mark does not blink"
[[ "$row10" =~ $'\e'\[5m[^X*]*X ]] && e2e_fail "the wall blinks"

# The second hot spot at the right edge of row 9, reached by wrapping round.
e2e_keys Up Home Left
wait_position "(80, 9)"
blank_at 23 40 "row 23 on a cell without a hot spot"
e2e_keys Enter
wait_text 23 25 "Hotspot:"
e2e_keys -l "GN 241,1,1"
e2e_keys Enter
wait_text 23 36 " GN 241,1,1"
mark_at 9 80 "*"

# A block of walls with Ctrl+B, then one of them taken away with Alt+B.
e2e_keys PgDn Home
wait_position "( 1,20)"
e2e_keys Up Up Up Up Up Up Up Up
wait_position "( 1,12)"
e2e_keys C-b
wait_mode " H+H Block mode  "
e2e_wait_for "Move to UPPER LEFT corner and press SPACE."
e2e_keys Space
e2e_wait_for "Move to LOWER RIGHT corner and press SPACE."
e2e_keys Right Right Space
e2e_wait_for "Select Block Option  Hard Nothard"
e2e_keys -l h
wait_mode " Hards+Hots mode "
wait_text 12 1 "XXX"
e2e_keys Right
wait_position "( 2,12)"
e2e_keys M-b
wait_mode " H+H Block mode  "
e2e_keys Space Space
e2e_wait_for "Select Block Option  Hard Nothard"
e2e_keys -l N
wait_mode " Hards+Hots mode "
mark_at 12 1 X
blank_at 12 2 "the wall taken away"
mark_at 12 3 X

# --- Esc: the marks vanish, the cursor stays where it was -------------------
e2e_keys Escape
wait_mode "    Edit Map     "
wait_position "( 2,12)"
for cell in "10 40" "10 41" "9 80" "12 1" "12 3"; do
    read -r row column <<< "$cell"
    blank_at "$row" "$column" "cell $column,$row after the mode"
done

# The overview shows them until Enter.
e2e_keys M-s
e2e_wait_for "Hit [Enter] to continue editing.."
mark_at 10 40 X
mark_at 10 41 "*"
mark_at 9 80 "*"
mark_at 12 1 X
e2e_keys Enter
wait_gone "Hit [Enter] to continue editing.."
blank_at 10 40 "the wall after the overview"

# --- Saved: the count grew, so the maps behind moved ------------------------
e2e_keys Escape
e2e_wait_for "Save Changes"
e2e_keys Enter
e2e_wait_for "Aerial View"
expect_eq "$(bytes VMAP.DAT 41 2)" "2 0" "hot-spot count of map 7080"
expect_eq "$(hard 0 40 10) $(hard 0 41 10) $(hard 0 80 9)" "1 0 0" "hard bytes of the wall and the hot spots"
expect_eq "$(hard 0 1 12) $(hard 0 2 12) $(hard 0 3 12) $(hard 0 4 12)" "1 0 1 0" "hard bytes of the block"
expect_eq "$(spot $record)" "80 9 GN 241,1,1" "first hot spot (row 9 comes first)"
expect_eq "$(spot $((record + 23)))" "41 10 KRE TOWN" "second hot spot"
expect_eq "$(bytes VMAP.DAT $((record + 46)) 5)" "4 78 101 120 116" "map 7081 right behind the hot spots"
expect_eq "$(stat -c %s "$E2E_WORK/W1/VMAP.DAT")" $((3 * record + 46)) "size of VMAP.DAT"
expect_eq "$(index_offset 7080) $(index_offset 7081) $(index_offset 241)" \
    "0 $((record + 46)) $((2 * record + 46))" "index offsets"
expect_eq "$(bytes VMAP.DAT $((2 * record + 46)) 4)" "3 70 97 114" "map 241 at its new offset"
ls "$E2E_WORK/W1" | grep -qi '\.new$' && e2e_fail "a temporary file was left behind"

# --- Opened again: the same spots, nothing to save --------------------------
e2e_keys Enter
wait_mode "    Edit Map     "
wait_position "(40,10)"
e2e_keys Right
wait_text 23 37 " KRE TOWN"
e2e_keys M-s
e2e_wait_for "Hit [Enter] to continue editing.."
mark_at 10 40 X
mark_at 10 41 "*"
mark_at 9 80 "*"
mark_at 12 1 X
mark_at 12 3 X
blank_at 12 2 "the cell between the walls"
e2e_keys Enter
wait_gone "Hit [Enter] to continue editing.."
before="$(md5sum < "$E2E_WORK/W1/VMAP.DAT")"
e2e_keys Escape
e2e_wait_for "Aerial View"
expect_eq "$(md5sum < "$E2E_WORK/W1/VMAP.DAT")" "$before" "VMAP.DAT after leaving an unchanged map"

e2e_keys Escape
e2e_wait_for "Select another world"
e2e_keys Up Enter
e2e_wait_for "Quit"
e2e_keys Escape
e2e_expect_exit 0
echo "ok"
