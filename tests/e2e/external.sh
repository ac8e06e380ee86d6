#!/usr/bin/env bash
# The settings dialog and the external programs in a real terminal: two options
# and the text editor's path changed in the dialog and found in tessamir.cfg; a
# small script as the text editor, run from Alt+L in the map editor and from F2
# in a line being edited, sees its one argument; the compiler's output stays
# readable until Enter; the screen comes back whole, also after a resize.
source "$(dirname "$0")/lib.sh"
binary="$1"

byte_at() { od -An -tu1 -j "$2" -N1 "$E2E_WORK/$1" | tr -d ' '; }
wait_gone() {
    local text="$1" waited=0
    while e2e_capture | grep -qF -- "$text"; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge 150 ] && e2e_fail "still shown: $text"
    done
    return 0
}

e2e_start "$binary"
cat > "$E2E_WORK/ed.sh" <<'SCRIPT'
#!/bin/sh
printf 'EDITING %s|%s\n' "$#" "$1"
read line
SCRIPT
cat > "$E2E_WORK/KRC.EXE" <<'SCRIPT'
#!/bin/sh
printf 'COMPILING %s\n' "$1"
SCRIPT
chmod +x "$E2E_WORK/ed.sh" "$E2E_WORK/KRC.EXE"

e2e_wait_for "Hit Any Key"
e2e_keys Space
e2e_wait_for "Create a whole new world!"

# The dialog: "Backup world at startup" on, "Prompt to Create New map screen"
# off, and the text editor's path typed in its box; Esc saves.
e2e_keys Down Enter
e2e_wait_for "Show arrows at hidden cursor"
[ "$(e2e_text 8 23 23)" = "Backup world at startup" ] || e2e_fail "item 2 not at column 23, row 8"
[ "$(e2e_text 8 55 3)" = " NO" ] || e2e_fail "the backup option does not start as NO"
e2e_keys Down Enter
e2e_wait_for "Backup world at startup         YES"
e2e_keys Down Down Enter
e2e_wait_for "Prompt to Create New map screen  NO"
e2e_keys Down Down Enter
e2e_wait_for "Path and Filename of a text editor"
e2e_wait_for 'C:\WINDOWS\COMMAND\EDIT.COM'
e2e_keys -l "$E2E_WORK/ed.sh"
e2e_keys Enter
wait_gone "Path and Filename of a text editor"
e2e_keys Escape
wait_gone "Show arrows at hidden cursor"
cfg="$E2E_WORK/tessamir.cfg"
for _ in $(seq 1 50); do [ "$(byte_at tessamir.cfg 1)" = 1 ] && break; sleep 0.1; done
[ "$(stat -c %s "$cfg")" = 151 ] || e2e_fail "tessamir.cfg is not 151 bytes"
[ "$(od -An -tu1 -N5 "$cfg" | xargs)" = "1 1 1 0 1" ] || e2e_fail "options: $(od -An -tu1 -N5 "$cfg" | xargs)"
path="$E2E_WORK/ed.sh"
[ "$(byte_at tessamir.cfg 9)" = "${#path}" ] || e2e_fail "the path's length byte"
[ "$(dd if="$cfg" bs=1 skip=10 count="${#path}" 2>/dev/null)" = "$path" ] || e2e_fail "the path in the file"

# A world and its first map.
e2e_keys Up Up Up
e2e_keys Enter
e2e_wait_for "Select a directory for the new world"
e2e_keys Enter
e2e_wait_for "Edit World!"
e2e_keys Enter
e2e_wait_for "Hit Enter to create a map screen here"
e2e_keys Enter
e2e_wait_for "Edit Map"
status="$(e2e_row 25)"

# Alt+L: the editor gets the world's MAPS.KRS, on a screen of its own.
e2e_keys M-l
e2e_wait_for "EDITING 1|NEW/MAPS.KRS"
e2e_capture | grep -qF "Edit Map" && e2e_fail "the editor's screen stayed while the child ran"
# The terminal is resized under the child; the editor comes back whole.
e2e_tmux resize-window -t main -x 90 -y 30
sleep 0.3
e2e_keys Enter
e2e_wait_for "Edit Map"
[ "$(e2e_row 25)" = "$status" ] || e2e_fail "row 25 not given back after the child: $(e2e_row 25)"
e2e_capture | grep -qF "EDITING" && e2e_fail "the child's output is left on the editor's screen"
e2e_tmux resize-window -t main -x 80 -y 25
sleep 0.3

# Alt+C: the compiler (KRC.EXE here) runs, and its output stays until Enter.
e2e_keys M-c
e2e_wait_for "COMPILING .KRS"
e2e_wait_for "[Enter]"
# Each child starts on a cleared screen: the text editor's words are gone.
[ "$(e2e_row 1)" = "COMPILING .KRS" ] || e2e_fail "the compiler's output does not start on a cleared screen"
e2e_capture | grep -qF "EDITING" && e2e_fail "an earlier child's output is still on the screen"
[ "$(e2e_capture | grep -n -F '[Enter]' | cut -d: -f1)" -gt "$(e2e_capture | grep -n -F 'COMPILING' | cut -d: -f1)" ] ||
    e2e_fail "[Enter] is not below the compiler's output"
e2e_keys x
sleep 0.3
e2e_capture | grep -qF "Edit Map" && e2e_fail "a key other than Enter ended the wait"
e2e_keys Enter
e2e_wait_for "Edit Map"
[ "$(e2e_row 25)" = "$status" ] || e2e_fail "row 25 not given back after the compiler"

# F2 in a line being edited: the create box of the world selection.
e2e_keys Escape
e2e_wait_for "Aerial View"
e2e_keys Escape
e2e_wait_for "Edit World!"
e2e_keys Escape
e2e_wait_for "Create a whole new world!"
e2e_keys Down Enter
e2e_wait_for "Select a directory for the new world"
e2e_keys -l 'KRE "*3X#1"'
e2e_keys F2
e2e_wait_for "EDITING 1|NEW/X.KRS"
e2e_keys Enter
e2e_wait_for "Select a directory for the new world"
e2e_wait_for 'KRE "*3X#1"'
# Esc gives the box its initial NEW back, which opens that world again.
e2e_keys Escape
e2e_wait_for "Edit World!"
# The world has a map file now, and the option is on: it was backed up.
cmp -s "$E2E_WORK/NEW/VMAP.DAT" "$E2E_WORK/NEW/VMAP.BAK" || e2e_fail "VMAP.BAK is not a copy of VMAP.DAT"
e2e_keys Escape
e2e_wait_for "Create a whole new world!"
e2e_keys Escape
e2e_expect_exit 0
echo "external: ok"
