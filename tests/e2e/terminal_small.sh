#!/usr/bin/env bash
# Terminals of 24 rows and smaller: the map editor at 80 x 24 shows the rows
# the author works on (the status line whenever the cursor is below row 1),
# a resize between 24 and 25 rows redraws every row, and a terminal too small
# to use shows how to leave; Ctrl+C twice ends with 130 and the terminal as
# it was.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_terminal.sh"
binary="$1"

# The pane's rows FIRST..LAST, one per line.
rows_of() { e2e_capture | sed -n "${1},${2}p"; }

e2e_start_as 24 80 "$binary"
make_small_world
e2e_wait_for "Welcome to Tessamir!"
e2e_enter_aerial_view
e2e_keys Enter
# Screen rows 2-25 on the pane's 24: the status line is the pane's last row.
wait_text 24 1 "(40,10)"
wait_text 20 2 "Loc: Start (Map 7080)"

# Typing on screen row 20.
e2e_keys Down Down Down Down Down Down Down Down Down Down
wait_text 24 1 "(40,20)"
e2e_keys -l q
wait_text 24 1 "(41,20)"
wait_text 19 40 "q"
[ "$(e2e_tmux display -p -t main '#{cursor_x},#{cursor_y}')" = "40,18" ] || e2e_fail "the cursor is not on screen row 20 (pane row 19)"

# Typing on screen row 1: the view shows rows 1-24 while the cursor is there.
e2e_keys PgUp
wait_text 20 40 "q"
e2e_keys -l w
wait_text 1 41 "w"
[ "$(e2e_tmux display -p -t main '#{cursor_x},#{cursor_y}')" = "41,0" ] || e2e_fail "the cursor is not on screen row 1"
e2e_capture | grep -qF "(42, 1)" && e2e_fail "the status line is shown with the cursor on row 1"
# One row down, and the status line is back.
e2e_keys Down
wait_text 24 1 "(42, 2)"
wait_text 19 40 "q"
# A click on the pane's row 4 is a click on the screen's row 5, on its row 1 one on row 2.
click 10 4
wait_text 24 1 "(10, 5)"
click 42 1
wait_text 24 1 "(42, 2)"

# 24 -> 25 rows: the whole screen from row 1; 25 -> 24: rows 2-25 of it.
e2e_tmux resize-window -t main -x 80 -y 25
wait_text 25 1 "(42, 2)"
wait_text 1 41 "w"
full="$(rows_of 1 25)"
[ "$(sed -n 20p <<<"$full" | cut -c40)" = "q" ] || e2e_fail "row 20 after growing to 25 rows"
e2e_tmux resize-window -t main -x 80 -y 24
wait_text 24 1 "(42, 2)"
[ "$(rows_of 1 24)" = "$(sed -n 2,25p <<<"$full")" ] || e2e_fail "the 24 rows are not rows 2-25 of the screen"

# Too small: the request names the size and the way out; other keys do nothing.
e2e_tmux resize-window -t main -x 60 -y 20
e2e_wait_for "Please enlarge the terminal to at least 80 x 24 characters."
e2e_wait_for "To leave, press Ctrl+C twice."
e2e_keys -l x
e2e_keys C-c
e2e_keys -l y
e2e_keys C-c
sleep 0.5
[ -s "$E2E_WORK/exit-code" ] && e2e_fail "Ctrl+C, another key and Ctrl+C ended the program"
e2e_keys -l z
e2e_keys C-c
e2e_keys C-c
[ "$(e2e_wait_exit)" = 130 ] || e2e_fail "Ctrl+C twice did not end with 130"
waited=0
until [ -s "$E2E_WORK/stty" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -ge 50 ] && e2e_fail "no terminal modes after the end"
done
grep -qE '(^| )icanon' "$E2E_WORK/stty" || e2e_fail "the terminal was left without line editing"
grep -qE '(^| )echo( |$)' "$E2E_WORK/stty" || e2e_fail "the terminal was left without echo"
grep -qE '(^| )isig' "$E2E_WORK/stty" || e2e_fail "the terminal was left without signals"
e2e_wait_for "Tessamir 1.0"
e2e_capture | grep -qF "Please enlarge" && e2e_fail "the request was left on the normal screen"
# Mouse reports and the keypad's application mode were switched off at the end.
wait_stream "Creator/Editor"
tail_bytes="$(tail -c 300 "$E2E_WORK/stream" | od -An -c | tr -d ' \n')"
[[ "$tail_bytes" == *'033[?1000l'* ]] || e2e_fail "mouse reports were not switched off"
[[ "$tail_bytes" == *'033[?1l033>'* ]] || e2e_fail "the keypad's application mode was not switched off"
# Nothing of the map was saved: the world is as it was.
[ "$(od -An -tu1 -j 43 -N1 "$E2E_WORK/W1/VMAP.DAT" | tr -d ' ')" = 32 ] || e2e_fail "the map was written"
echo "small: ok"
