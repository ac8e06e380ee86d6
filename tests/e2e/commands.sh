#!/usr/bin/env bash
# The subcommands of the real binary without a terminal: standard input and
# output are plain files, the exit codes and the two streams are as promised,
# and nothing is sent that a terminal would act on.
set -u
binary="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work" || fail "no work folder"
run() { "$binary" "$@" </dev/null >out.txt 2>err.txt; echo $?; }

[ "$(run --help)" = 0 ] || fail "--help exit code"
grep -q "tessamir check" out.txt || fail "--help has no usage"
[ -s err.txt ] && fail "--help wrote to standard error"
[ "$(run --version)" = 0 ] || fail "--version exit code"
grep -qE '^tessamir [0-9]' out.txt || fail "--version: $(cat out.txt)"
[ "$(run --nonsense)" = 2 ] || fail "unknown option exit code"
grep -q "usage:" err.txt || fail "unknown option: no usage on standard error"
[ -s out.txt ] && fail "unknown option wrote to standard output"

# A world of only its header: the map window 1,1 to 80,20, a blank template.
mkdir W
{ head -c 22 /dev/zero; printf '\001\001\120\024'; for _ in $(seq 1600); do printf ' \017'; done; } > W/VWORLD.DAT
[ "$(stat -c %s W/VWORLD.DAT)" = 3226 ] || fail "fixture world file"
[ "$(run check)" = 0 ] || fail "check of a sound world: $(cat out.txt err.txt)"
[ "$(cat out.txt)" = "W: no problems found" ] || fail "check said: $(cat out.txt)"
printf 'abc' >> W/VWORLD.DAT
[ "$(run check W)" = 1 ] || fail "check of a damaged world exit code"
grep -qx "W/VWORLD.DAT: offset 3226: 3 bytes behind the last whole index entry" out.txt || fail "finding: $(cat out.txt)"
grep -qx "W: 1 problem found" out.txt || fail "summary: $(cat out.txt)"
[ "$(run check --repair W)" = 0 ] || fail "repair exit code: $(cat out.txt)"
[ "$(stat -c %s W/VWORLD.DAT)" = 3226 ] || fail "repair left the stray bytes"
[ -f W/VWORLD.R01 ] || fail "repair kept no copy"
# A leftover no save can be shown to have left is moved aside without a box.
cp W/VWORLD.DAT W/VWORLD.NEW
[ "$(run check W)" = 1 ] || fail "check of a leftover exit code"
[ "$(run check --repair W)" = 0 ] || fail "repair of a leftover: $(cat out.txt err.txt)"
[ -f W/VWORLD.001 ] && [ ! -e W/VWORLD.NEW ] || fail "the leftover was not moved aside"
cmp -s W/VWORLD.001 W/VWORLD.DAT || fail "the leftover moved aside changed"
[ "$(run check W)" = 0 ] || fail "check after the repair: $(cat out.txt)"
grep -q "^W/VWORLD.001: note: " out.txt || fail "the file moved aside is not told: $(cat out.txt)"
[ -s err.txt ] && fail "repair wrote to standard error: $(cat err.txt)"
if LC_ALL=C grep -q $'\x1b' out.txt err.txt; then fail "escape sequences in the output"; fi
echo "ok"
