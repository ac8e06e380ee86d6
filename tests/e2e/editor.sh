#!/usr/bin/env bash
# The map editor in a real terminal: typing in colours, the character sets,
# cells, rows and columns, picking up a colour, naming a map, jumps through a
# "GN" hot spot and by number, creating the map above, help, and leaving with
# and without saving, checked on the screen and in VMAP.DAT.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_world.sh"
binary="$1"

# --- A world of two maps, written byte by byte -------------------------------
# map_record NAME HOTSPOTS [COLUMN ROW CHAR ATTR]: blank cells but one
map_record() {
    local name="$1" spots="$2" mc="${3:-0}" mr="${4:-0}" mch="${5:-32}" mat="${6:-15}" c r
    text 20 "$name"; text 17 RANDOM; le16 0; le16 "$spots"
    for ((c = 1; c <= 80; c++)); do
        for ((r = 1; r <= 20; r++)); do
            if [ "$c" = "$mc" ] && [ "$r" = "$mr" ]; then byte "$mch"; byte "$mat"; else printf ' \x0f'; fi
            printf '\x00\x00\x00'
        done
    done
}

make_world() {
    local dir="$E2E_WORK/W1"
    mkdir -p "$dir"
    # Map 7080 (grid 30, 120) at offset 0 with one hot spot; map 241 (grid 2, 1) behind it.
    { world_header "E2E World"; le16 7080; le32 0; byte 1; le16 241; le32 8066; byte 1; } > "$dir/VWORLD.DAT"
    { map_record "Start" 1; hot_spot 10 10 "GN 241,5,3"; map_record "Target" 0 5 3 90 30; } > "$dir/VMAP.DAT"
}

# --- Looking at the screen and the files --------------------------------------
# blank_at ROW COLUMN WHAT: the cell shows nothing (trailing blanks are not captured).
blank_at() { [ -z "$(e2e_text "$1" "$2" 1 | tr -d ' ')" ] || e2e_fail "$3 is not blank"; }
# bytes FILE OFFSET COUNT: the bytes there in decimal, blank-separated
bytes() { od -An -tu1 -v -j "$2" -N "$3" "$E2E_WORK/W1/$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
# cell MAP_OFFSET COLUMN ROW: character, attribute, item, special, hard
cell() { bytes VMAP.DAT $(( $1 + 43 + ($2 - 1) * 100 + ($3 - 1) * 5 )) 5; }

e2e_start "$binary"
make_world
e2e_wait_for "Welcome to Tessamir!"
e2e_enter_aerial_view
e2e_keys Enter
wait_text 25 17 "    Edit Map     "
wait_position "(40,10)"
wait_text 21 7 "Start (Map 7080), (No Random KRE). TAB = Help."
wait_text 25 34 "Set:6 "

# Help for the mode.
e2e_keys Tab
e2e_wait_for "Edit Map - drawing on a map screen"
# The topic is longer than one page: a key for the rest, a key to close it.
e2e_wait_for "<MORE>"
e2e_keys Space
wait_gone "<MORE>"
e2e_keys Space
wait_gone "Edit Map - drawing on a map screen"
wait_position "(40,10)"

# Typing in several colours: white on black, then yellow on blue.
e2e_keys -l abc
wait_position "(43,10)"
e2e_keys C-Down C-Right
e2e_keys -l de
wait_position "(45,10)"
e2e_keys C-Up C-Left
e2e_keys -l f
wait_position "(46,10)"
# Pick up the yellow on blue of "e" and draw with it two cells further on.
e2e_keys Left Left
wait_position "(44,10)"
e2e_keys M-u Right Right
wait_position "(46,10)"
e2e_keys -l g
wait_text 10 40 "abcdefg"

# Character sets: Alt+F1 to Alt+F10 and Ctrl+F1 to Ctrl+F5, drawn with F1 to F10.
e2e_keys Down Down Home
wait_position "( 1,12)"
e2e_keys M-F1
wait_text 25 34 "Set:1 "
e2e_keys F1
wait_position "( 2,12)"
e2e_keys C-F1
wait_text 25 34 "Set:11 "
e2e_keys F2
wait_position "( 3,12)"
e2e_keys M-F10
wait_text 25 34 "Set:10 "
e2e_keys F1
wait_position "( 4,12)"
e2e_keys C-F5
wait_text 25 34 "Set:15 "
e2e_keys F10
wait_text 12 1 "┌ßπÜ"

# Cells: type, delete one, insert one.
e2e_keys Down Down Home
wait_position "( 1,14)"
e2e_keys -l XYZ
wait_text 14 1 "XYZ"
e2e_keys Home DC
wait_text 14 1 "YZ"
blank_at 14 3 "the cell behind the deleted one"
e2e_keys IC
e2e_keys -l Q
wait_text 14 1 "QYZ"
e2e_keys IC
# Rows: insert one above "QYZ", delete it again.
e2e_keys M-i
wait_text 15 1 "QYZ"
blank_at 14 1 "the inserted row"
e2e_keys M-y
wait_text 14 1 "QYZ"
# Columns: insert one at column 1, delete it again.
e2e_keys Home
e2e_keys M-Right
wait_text 14 1 " QYZ"
wait_text 10 41 "abcdefg"
e2e_keys M-Left
wait_text 14 1 "QYZ"
wait_text 10 40 "abcdefg"
blank_at 14 4 "the cell behind QYZ"

# Name, chance and random KRE.
e2e_keys C-n
wait_text 24 1 "Name this map screen"
e2e_keys -l Hall
e2e_keys Enter
wait_text 24 1 "Chances of running a random KRE"
e2e_keys -l 50
e2e_keys Enter
wait_text 24 1 "Which random KRE to run"
e2e_keys -l GATE
e2e_keys Enter
wait_text 21 7 "Hall (Map 7080), 1:50 of GATE. TAB = Help."

# Leave and save.
e2e_keys Escape
e2e_wait_for "Save Changes"
e2e_wait_for "Don't Save"
e2e_keys Enter
e2e_wait_for "Aerial View"
expect_eq "$(bytes VMAP.DAT 0 5)" "4 72 97 108 108" "stored name"
expect_eq "$(bytes VMAP.DAT 21 5)" "4 71 65 84 69" "stored random KRE"
expect_eq "$(bytes VMAP.DAT 39 4)" "50 0 1 0" "stored chance and hot-spot count"
expect_eq "$(cell 0 40 10)" "97 15 0 0 0" "cell (40,10)"
expect_eq "$(cell 0 43 10)" "100 30 0 0 0" "cell (43,10)"
expect_eq "$(cell 0 45 10)" "102 15 0 0 0" "cell (45,10)"
expect_eq "$(cell 0 46 10)" "103 30 0 0 0" "cell (46,10), the picked-up colour"
expect_eq "$(cell 0 1 10) $(cell 0 39 10)" "32 15 0 0 0 32 15 0 0 0" "the cells left of the typing"
expect_eq "$(cell 0 1 12 | cut -d' ' -f1) $(cell 0 2 12 | cut -d' ' -f1) $(cell 0 3 12 | cut -d' ' -f1) $(cell 0 4 12 | cut -d' ' -f1)" \
    "218 225 227 154" "characters of the sets"
expect_eq "$(cell 0 1 14 | cut -d' ' -f1-2) $(cell 0 2 14 | cut -d' ' -f1) $(cell 0 3 14 | cut -d' ' -f1) $(cell 0 4 14 | cut -d' ' -f1)" \
    "81 30 89 90 32" "row 14 after the cell, row and column commands"
# The hot spot went right and left with the column and is stored at its place.
expect_eq "$(bytes VMAP.DAT 8043 13)" "10 10 10 71 78 32 50 52 49 44 53 44 51" "hot spot"
expect_eq "$(stat -c %s "$E2E_WORK/W1/VMAP.DAT")" 16109 "size of VMAP.DAT"

# Back into the map; the hot spot leads to map 241.
e2e_keys Enter
wait_text 21 7 "Hall (Map 7080), 1:50 of GATE."
e2e_keys PgUp Home
wait_position "( 1, 1)"
for _ in 1 2 3 4 5 6 7 8 9; do e2e_keys Down Right; done
wait_position "(10,10)"
wait_text 23 36 " GN 241,5,3"
e2e_keys Enter
wait_text 21 7 "Target (Map 241), (No Random KRE)."
wait_position "( 5, 3)"
[ "$(e2e_text 3 5 1)" = "Z" ] || e2e_fail "map 241 is not shown"

# Alt+G back to map 7080 and on to 241 again; nothing changed, nothing asked.
e2e_keys M-g
e2e_wait_for "Go Where?"
wait_text 13 35 "Map #241"
e2e_keys -l 7080
e2e_keys Enter
wait_text 21 7 "Hall (Map 7080)"
wait_position "( 5, 3)"
e2e_keys M-g
e2e_wait_for "Go Where?"
e2e_keys -l 241
e2e_keys Enter
wait_text 21 7 "Target (Map 241)"

# The map above (grid row 1) does not exist: asked, created, cursor at the bottom.
e2e_keys PgUp
wait_position "( 5, 1)"
e2e_keys Up
e2e_wait_for "Create new map"
e2e_wait_for "[Back]"
e2e_keys Enter
wait_text 21 7 "Map 1 (Map 1), (No Random KRE)."
wait_position "( 5,20)"
expect_eq "$(stat -c %s "$E2E_WORK/W1/VMAP.DAT")" $((16109 + 8043)) "size after the new map"
expect_eq "$(stat -c %s "$E2E_WORK/W1/VWORLD.DAT")" $((3226 + 21)) "size of the world file"

# A change left unsaved: nothing is written.
before="$(md5sum < "$E2E_WORK/W1/VMAP.DAT")"
e2e_keys -l k
wait_position "( 6,20)"
e2e_keys Escape
e2e_wait_for "Save Changes"
e2e_keys Down Enter
e2e_wait_for "Aerial View"
expect_eq "$(md5sum < "$E2E_WORK/W1/VMAP.DAT")" "$before" "VMAP.DAT after Don't Save"

# Out of the aerial view, back to the world selection, and quit.
e2e_keys Escape
e2e_wait_for "Select another world"
e2e_keys Up Enter
e2e_wait_for "Quit"
e2e_keys Escape
e2e_expect_exit 0
echo "ok"
