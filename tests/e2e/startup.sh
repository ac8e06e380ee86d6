#!/usr/bin/env bash
# Start-up and exit in a real terminal: the welcome box at its place, a key
# closes it, and the program ends with exit code 0 and the closing banner on
# the normal screen.
source "$(dirname "$0")/lib.sh"
binary="$1"

e2e_start "$binary"
e2e_wait_for "Welcome to Tessamir!"
e2e_wait_for "Hit Any Key"
[ "$(e2e_text 7 42 20)" = "Welcome to Tessamir!" ] || e2e_fail "welcome text not at column 42"
[ "$(e2e_text 19 60 11)" = "Hit Any Key" ] || e2e_fail "Hit Any Key not at column 60"
[ "$(e2e_text 5 30 1)" = "┌" ] || e2e_fail "box corner not at column 30, row 5"
[ "$(e2e_text 21 75 1)" = "┘" ] || e2e_fail "box corner not at column 75, row 21"

e2e_keys Space
# Past the welcome box the world selection may follow: Esc there quits.
for _ in $(seq 1 50); do
    [ -s "$E2E_WORK/exit-code" ] && break
    if e2e_capture | grep -qF "Quit"; then e2e_keys Escape; break; fi
    sleep 0.1
done
e2e_expect_exit 0
screen="$(e2e_capture)"
grep -qF "Tessamir" <<<"$screen" || e2e_fail "no banner line"
grep -qF "Creator/Editor of worlds for the +VORN+ door engine." <<<"$screen" || e2e_fail "no second banner line"
grep -qE "^Updates:  https://" <<<"$screen" || e2e_fail "no updates line"
grep -qF "Welcome to" <<<"$screen" && e2e_fail "the program's screen was left behind"
echo "ok"
