#!/usr/bin/env bash
# A terminal without colour (TERM=vt100): what the program sets apart by
# colour alone stays apart. The highlighted item of a menu, drawn in white on
# red among items in white on blue, is in reverse video and the others are
# not, in the world selection and in the save prompt; the status line's
# sample of the drawing colours changes with the background; the item
# editor's choices blink.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_terminal.sh"
binary="$1"

# reversed TEXT: the pane shows the text in reverse video, at its start.
reversed() { e2e_capture -e | grep -qE $'\e\\[([0-9]+;)*7(;[0-9]+)*m'" ?$1"; }
expect_reversed() {
    local waited=0
    until reversed "$1"; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge 100 ] && e2e_fail "'$1' is not in reverse video"
    done
    return 0
}
expect_plain() {
    e2e_capture | grep -qF "$1" || e2e_fail "'$1' is not on the screen"
    reversed "$1" && e2e_fail "'$1' is in reverse video"
    return 0
}

e2e_start_as 25 80 "$binary" TERM=vt100
make_small_world
e2e_wait_for "Welcome to Tessamir!"
wait_stream "Welcome"
grep -qE $'\e\\[(38|48);5;' "$E2E_WORK/stream" && e2e_fail "colours were sent to a terminal without them"
e2e_keys Space
e2e_wait_for "Configure Tessamir"
expect_reversed "E2E World"
expect_plain "Configure Tessamir"
expect_plain "Create a whole new world!"
e2e_keys Down
expect_reversed "Create a whole new world!"
expect_plain "E2E World"

e2e_keys Up
e2e_keys Enter
e2e_wait_for "Edit World!"
e2e_keys Enter
e2e_wait_for "Aerial View"
e2e_keys Enter
wait_text 25 1 "(40,10)"
# The status line's sample of the drawing colours: white on black, on green
# (reverse video), on blue (not).
expect_plain "Color"
e2e_keys C-Right C-Right
expect_reversed "Color"
e2e_keys C-Left
waited=0
while reversed "Color"; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -ge 100 ] && e2e_fail "white on blue is in reverse video"
done
e2e_keys -l a
wait_text 25 1 "(41,10)"
e2e_keys Escape
e2e_wait_for "Don't Save"
expect_reversed "Save Changes"
expect_plain "Don't Save"
e2e_keys Down
expect_reversed "Don't Save"
expect_plain "Save Changes"
e2e_keys Enter
e2e_wait_for "Aerial View"

# The item editor: the symbol chosen in its table (9Fh, blinking white on
# blue, among cells in 0Fh) blinks, and so does the chosen colour's name.
e2e_keys Enter
wait_text 25 1 "(40,10)"
e2e_keys M-p
e2e_wait_for "Items And Speci"
e2e_keys Enter
e2e_wait_for "Light Grey"
blinking() { e2e_capture -e | grep -qE $'\e\\[([0-9]+;)*5(;[0-9]+)*m'"$1"; }
wait_blinking() {
    local waited=0
    until blinking "$1"; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge 100 ] && e2e_fail "'$1' does not stand out"
    done
    return 0
}
wait_blinking "►"
blinking "▼" && e2e_fail "a symbol that is not chosen blinks"
e2e_keys Enter
wait_blinking " ?Yellow"
blinking " ?Light Grey" && e2e_fail "a colour that is not chosen blinks"
e2e_keys Escape
e2e_wait_for "Items And Speci"
e2e_keys Escape Escape
e2e_wait_for "Aerial View"
echo "mono: ok"
