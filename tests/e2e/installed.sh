#!/usr/bin/env bash
# The installed program: `cmake --install` into a scratch prefix puts the
# program, its help file, the sample world, the guide and the manual page in
# their places, and the installed program finds its help without the source
# or build tree - started from an empty folder, Tab shows the help.
source "$(dirname "$0")/lib.sh"
build="$2"
prefix="$(mktemp -d /tmp/tessamir-prefix-XXXXXX)"
trap 'rm -rf "$prefix"; e2e_cleanup' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/tessamir share/tessamir/tessamir.hlp share/tessamir/SAMPLE/VWORLD.DAT \
            share/tessamir/SAMPLE/VMAP.DAT share/doc/tessamir/TESSAMIR.DOC share/man/man1/tessamir.1.gz; do
    [ -e "$prefix/$file" ] || e2e_fail "not installed: $file"
done
[ -e "$prefix/bin/tessamir.hlp" ] && e2e_fail "the help file lies in bin/"
"$prefix/bin/tessamir" --help | grep -qF "$prefix/share/doc/tessamir/TESSAMIR.DOC" ||
    e2e_fail "--help does not name the installed guide"
"$prefix/bin/tessamir" check "$prefix/share/tessamir/SAMPLE" >/dev/null ||
    e2e_fail "the sample world does not pass the check"

e2e_start "$prefix/bin/tessamir"
trap 'rm -rf "$prefix"; e2e_cleanup' EXIT
cp -r "$prefix/share/tessamir/SAMPLE" "$E2E_WORK/"
e2e_wait_for "Hit Any Key"
e2e_keys Space
e2e_wait_for "Harbour Town"
e2e_keys Enter
e2e_wait_for "Edit World!"
e2e_keys Enter
e2e_wait_for "Town Square"
e2e_keys Tab
e2e_wait_for "Aerial View - the world's grid from above"
e2e_keys Escape
e2e_keys Escape
e2e_wait_for "Edit World!"
e2e_keys Escape
e2e_wait_for "Quit"
e2e_keys Escape
e2e_expect_exit 0
echo "ok"
