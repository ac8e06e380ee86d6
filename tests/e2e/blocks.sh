#!/usr/bin/env bash
# Blocks in a real terminal: a framed block copied and flipped with its line
# pieces mirrored, the copy moved into the clipboard, pasted into a map of
# another world and saved; checked on the screen, in the clipboard file and in
# both worlds' VMAP.DAT.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_world.sh"
binary="$1"

# --- Two worlds of one map each, written byte by byte --------------------------
# The frame of the first world, columns 10-12 and rows 5-7: character,
# attribute, item, special, hard.
frame_cell() {
    case "$1,$2" in
    10,5) echo "218 30 4 0 0" ;;   # ┌ with item 4
    11,5) echo "196 30 0 0 0" ;;   # ─
    12,5) echo "183 30 0 0 0" ;;   # ╖
    10,6) echo "195 30 0 0 0" ;;   # ├, the hot spot
    11,6) echo "104 47 0 3 0" ;;   # h with special 3
    12,6) echo "179 30 0 0 0" ;;   # │
    10,7) echo "192 30 0 0 0" ;;   # └
    11,7) echo "196 30 0 0 0" ;;   # ─
    12,7) echo "217 30 0 0 1" ;;   # ┘, hard
    *) echo "" ;;
    esac
}
map_record() {
    local name="$1" spots="$2" framed="$3" c r cell b
    text 20 "$name"; text 17 RANDOM; le16 0; le16 "$spots"
    for ((c = 1; c <= 80; c++)); do
        for ((r = 1; r <= 20; r++)); do
            cell=""
            [ "$framed" = 1 ] && cell="$(frame_cell "$c" "$r")"
            if [ -n "$cell" ]; then
                for b in $cell; do byte "$b"; done
            else
                printf ' \x0f\x00\x00\x00'
            fi
        done
    done
}

make_worlds() {
    mkdir -p "$E2E_WORK/W1" "$E2E_WORK/W2"
    { world_header "First World"; le16 7080; le32 0; byte 1; } > "$E2E_WORK/W1/VWORLD.DAT"
    { map_record "Framed" 1 1; hot_spot 10 6 "KRE DOOR 1"; } > "$E2E_WORK/W1/VMAP.DAT"
    { world_header "Second World"; le16 7080; le32 0; byte 1; } > "$E2E_WORK/W2/VWORLD.DAT"
    map_record "Empty" 0 0 > "$E2E_WORK/W2/VMAP.DAT"
}

# --- Looking at the screen and the files --------------------------------------
bytes() { od -An -tu1 -v -j "$2" -N "$3" "$E2E_WORK/$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
# cell WORLD COLUMN ROW: character, attribute, item, special, hard of map 7080
cell() { bytes "$1/VMAP.DAT" $(( 43 + ($2 - 1) * 100 + ($3 - 1) * 5 )) 5; }
# open_world N: from the world selection into the editor of map 7080.
open_world() {
    local i
    for ((i = 1; i < $1; i++)); do e2e_keys Down; done
    e2e_keys Enter
    e2e_wait_for "Edit World!"
    e2e_keys Enter
    e2e_wait_for "Aerial View"
    e2e_keys Enter
    wait_text 25 17 "    Edit Map     "
    wait_position "(40,10)"
}
leave_saving() {
    e2e_keys Escape
    e2e_wait_for "Save Changes"
    e2e_keys Enter
    e2e_wait_for "Aerial View"
    e2e_keys Escape
    e2e_wait_for "Edit World!"
    e2e_keys Escape
    e2e_wait_for "Create a whole new world!"
}

e2e_start "$binary"
make_worlds
e2e_wait_for "Welcome to Tessamir!"
e2e_keys Space
e2e_wait_for "Create a whole new world!"
open_world 1
wait_text 6 10 "├h│"

# To the frame's corner, mark it and copy it.
e2e_keys Home PgUp
wait_position "( 1, 1)"
for _ in 1 2 3 4 5 6 7 8 9; do e2e_keys Right; done
for _ in 1 2 3 4; do e2e_keys Down; done
wait_position "(10, 5)"
e2e_keys M-b
wait_text 25 17 "   Block mode    "
e2e_wait_for "Move to UPPER LEFT corner and press SPACE."
e2e_keys Space
e2e_wait_for "Move to LOWER RIGHT corner and press SPACE."
e2e_keys Right Right Down Down
wait_position "(12, 7)"
e2e_keys Space
e2e_wait_for "Block Options:  Copy Fill Erase (M)ove into clipboard e(X)tract (TAB) Help"
e2e_keys -l c
e2e_wait_for "Select position:  (S)tamp  (ENTER)=Place  Flip Block (X/V), (Y/W)"
for _ in 1 2 3 4 5 6 7 8 9 10; do e2e_keys Right; done
wait_text 5 20 "┌─╖"
# Upper case does nothing; v flips left-right and mirrors the line pieces.
e2e_keys -l V
e2e_keys -l v
wait_text 5 20 "╓─┐"
wait_text 6 20 "│h┤"
wait_text 7 20 "└─┘"
wait_text 6 10 "├h│"
e2e_keys Enter
wait_text 25 17 "    Edit Map     "
wait_position "(10, 5)"

# The flipped copy into the clipboard.
for _ in 1 2 3 4 5 6 7 8 9 10; do e2e_keys Right; done
wait_position "(20, 5)"
e2e_keys M-b
e2e_wait_for "Move to UPPER LEFT corner and press SPACE."
e2e_keys Space Right Right Down Down
wait_position "(22, 7)"
e2e_keys Space
e2e_wait_for "Block Options:"
e2e_keys -l m
wait_text 25 17 "    Edit Map     "
[ -f "$E2E_WORK/CLIPBORD.\$\$\$" ] || e2e_fail "no clipboard file in the start folder"
expect_eq "$(stat -c %s "$E2E_WORK/CLIPBORD.\$\$\$")" 254 "size of the clipboard"
expect_eq "$(bytes "CLIPBORD.\$\$\$" 0 8)" "3 3 214 30 196 30 191 30" "clipboard height, width, first row"
wait_text 5 20 "╓─┐"
leave_saving

# The first world keeps the frame and has the flipped copy with its data.
expect_eq "$(cell W1 10 5)" "218 30 4 0 0" "source corner"
expect_eq "$(cell W1 22 5)" "191 30 4 0 0" "copy's top right, with the item"
expect_eq "$(cell W1 21 6)" "104 47 0 3 0" "copy's middle"
expect_eq "$(cell W1 20 7)" "192 30 0 0 1" "copy's bottom left, hard"
expect_eq "$(bytes W1/VMAP.DAT 41 2)" "2 0" "hot spots of the first world's map"

# Into the second world: paste at the cursor and save.
open_world 2
e2e_keys C-p
wait_text 10 40 "╓─┐"
wait_text 11 40 "│h┤"
wait_text 12 40 "└─┘"
leave_saving
expect_eq "$(cell W2 40 10) $(cell W2 41 10) $(cell W2 42 10)" \
    "214 30 0 0 0 196 30 0 0 0 191 30 4 0 0" "pasted top row"
expect_eq "$(cell W2 40 11) $(cell W2 41 11) $(cell W2 42 11)" \
    "179 30 0 0 0 104 47 0 3 0 180 30 0 0 0" "pasted middle row"
expect_eq "$(cell W2 40 12) $(cell W2 41 12) $(cell W2 42 12)" \
    "192 30 0 0 1 196 30 0 0 0 217 30 0 0 0" "pasted bottom row"
expect_eq "$(cell W2 43 11) $(cell W2 39 10)" "32 15 0 0 0 32 15 0 0 0" "cells beside the paste"
expect_eq "$(stat -c %s "$E2E_WORK/W2/VMAP.DAT")" $((8043 + 23)) "size of the second world's VMAP.DAT"
expect_eq "$(bytes W2/VMAP.DAT 41 2)" "1 0" "hot-spot count"
expect_eq "$(bytes W2/VMAP.DAT 8043 13)" "42 11 10 75 82 69 32 68 79 79 82 32 49" "the pasted hot spot"

e2e_keys Escape
e2e_expect_exit 0
echo "ok"
