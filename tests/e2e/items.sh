#!/usr/bin/env bash
# Items and specials in a real terminal: the first item created when the
# picker opens, a second one added, one placed and a special beside it, the
# map filled with specials around a wall and a hot spot, and the save, checked
# in ITEMS.DAT and in the cells of VMAP.DAT.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_world.sh"
binary="$1"

# A blank map with a wall at (5, 5) and one hot spot at (6, 6).
map_with_wall() {
    local c r
    text 20 "Cave"; text 17 RANDOM; le16 0; le16 1
    for ((c = 1; c <= 80; c++)); do
        for ((r = 1; r <= 20; r++)); do
            printf ' \x0f\x00\x00'
            if [ "$c" = 5 ] && [ "$r" = 5 ]; then byte 1; else byte 0; fi
        done
    done
    byte 6; byte 6; text 20 "KRE DOOR"
}
make_world() {
    local dir="$E2E_WORK/W1"
    mkdir -p "$dir"
    { world_header "Item World"; le16 7080; le32 0; byte 1; } > "$dir/VWORLD.DAT"
    map_with_wall > "$dir/VMAP.DAT"
}

bytes() { od -An -tu1 -v -j "$2" -N "$3" "$E2E_WORK/W1/$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
cell() { bytes VMAP.DAT $(( 43 + ($1 - 1) * 100 + ($2 - 1) * 5 )) 5; }

e2e_start "$binary"
make_world
e2e_wait_for "Welcome to Tessamir!"
e2e_keys Space
e2e_wait_for "Item World"
e2e_keys Enter
e2e_wait_for "Edit World!"
e2e_keys Enter
e2e_wait_for "Aerial View"
e2e_keys Enter
wait_text 25 17 "    Edit Map     "
wait_position "(40,10)"

# Alt+N: every cell that is neither the wall nor the hot spot gets special 2.
e2e_keys M-n
e2e_wait_for "Special type 5"
e2e_keys Down Enter
e2e_wait_for "Cave (Map 7080)"

# Alt+P: the item mode. Enter opens the picker, which creates the first item.
e2e_keys M-p
e2e_wait_for "Items And Speci"
e2e_keys Enter
e2e_wait_for "Press the key or move"
e2e_keys -l a
e2e_keys Enter
e2e_wait_for "Select Color"
# Colour: one down from yellow, bright white.
e2e_keys Down Enter Enter Enter
e2e_wait_for "Command to execute when picked up"
e2e_keys Enter
e2e_wait_for "Select Item"
wait_text 4 6 "a"
wait_text 1 72 "[  1]"

# N: a second item, the table's character right of the triangle.
e2e_keys -l N
e2e_wait_for "Press the key or move"
e2e_keys Right Enter Enter Enter Enter
e2e_wait_for "Command to execute when picked up"
e2e_keys Enter
wait_text 1 72 "[  2]"
wait_text 4 9 "◄"

# Back to item 1 and place it; then special 3 on the next cell.
e2e_keys Left
wait_text 1 72 "[  1]"
e2e_keys Enter
wait_text 25 17 " Items And Speci"
wait_position "(41,10)"
wait_text 10 40 "a"
e2e_keys -l 3
wait_position "(42,10)"
wait_text 10 40 "aXX"

# Leave the mode (the items are hidden again) and the map, and save.
e2e_keys Escape
wait_text 25 17 "    Edit Map     "
e2e_keys Escape
e2e_wait_for "Save Changes"
e2e_keys Enter
e2e_wait_for "Aerial View"

expect_eq "$(stat -c %s "$E2E_WORK/W1/ITEMS.DAT")" 56 "size of ITEMS.DAT"
expect_eq "$(bytes ITEMS.DAT 0 28)" \
    "97 15 1 1 5 7 75 82 69 32 34 42 51 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0" "item 1"
expect_eq "$(bytes ITEMS.DAT 28 28)" \
    "17 14 1 1 5 7 75 82 69 32 34 42 51 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0" "item 2"
expect_eq "$(cell 40 10)" "32 15 1 0 0" "the item's cell"
expect_eq "$(cell 41 10)" "32 15 0 3 0" "the special's cell"
expect_eq "$(cell 42 10)" "32 15 0 2 0" "a filled cell"
expect_eq "$(cell 1 1) $(cell 80 20)" "32 15 0 2 0 32 15 0 2 0" "the corners"
expect_eq "$(cell 5 5)" "32 15 0 0 1" "the wall"
expect_eq "$(cell 6 6)" "32 15 0 0 0" "the hot spot's cell"
expect_eq "$(stat -c %s "$E2E_WORK/W1/VMAP.DAT")" 8066 "size of VMAP.DAT"

e2e_keys Escape
e2e_wait_for "Select another world"
e2e_keys Up Enter
e2e_wait_for "Quit"
e2e_keys Escape
e2e_expect_exit 0
# The item the picker stood on is kept with the grid position.
expect_eq "$(bytes tessamir.dat 4 2)" "1 0" "the current item in tessamir.dat"
echo "ok"
