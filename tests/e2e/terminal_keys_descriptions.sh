#!/usr/bin/env bash
# The key test again under the descriptions of other terminals: the keys a
# description names must not hide or change the keys the program knows.
set -euo pipefail
here="$(dirname "$0")"
tested=0
for type in linux screen screen-256color tmux-256color rxvt-unicode-256color vt220; do
    infocmp "$type" >/dev/null 2>&1 || continue
    PROBE_TERM="$type" bash "$here/terminal_keys.sh" "$1" "$2" >/dev/null || {
        echo "FAIL: keys under TERM=$type" >&2
        exit 1
    }
    tested=$((tested + 1))
done
[ "$tested" -gt 0 ] || { echo "FAIL: no terminal description to test with" >&2; exit 1; }
echo "keys under $tested descriptions: ok"
