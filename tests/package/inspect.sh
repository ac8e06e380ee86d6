#!/usr/bin/env bash
# What a distribution asks of the package, read from the .deb itself without
# installing it: every file in its place with its mode, a stripped program
# whose every shared library is a dependency, a manual page that formats
# without warnings, a change log for this version, and, where lintian is
# installed, no error or warning of lintian's.
# inspect.sh PACKAGE.deb
set -euo pipefail
package="$1"
fail() { echo "package: $*" >&2; exit 1; }

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
version="$(dpkg-deb -f "$package" Version)"
depends="$(dpkg-deb -f "$package" Depends)"
# The names of the packages depended on, one a line, without versions.
depended="$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | tr -d ' ')"

# The files and their modes: the program runs for everyone, the rest is read.
while read -r mode file; do
    [ -f "$unpacked/$file" ] || fail "lacks $file"
    [ "$(stat -c %a "$unpacked/$file")" = "$mode" ] || fail "$file has mode $(stat -c %a "$unpacked/$file"), not $mode"
done <<'EOF'
755 usr/bin/tessamir
644 usr/share/tessamir/tessamir.hlp
644 usr/share/tessamir/SAMPLE/VWORLD.DAT
644 usr/share/tessamir/SAMPLE/VMAP.DAT
644 usr/share/tessamir/SAMPLE/ITEMS.DAT
644 usr/share/doc/tessamir/TESSAMIR.DOC
644 usr/share/doc/tessamir/copyright
644 usr/share/doc/tessamir/changelog.gz
644 usr/share/man/man1/tessamir.1.gz
EOF
stray="$(find "$unpacked" -type f ! -path '*/usr/bin/*' ! -path '*/usr/share/*')"
[ -z "$stray" ] || fail "files outside /usr/bin and /usr/share: ${stray//$unpacked/}"

program="$unpacked/usr/bin/tessamir"
sections="$(readelf -S "$program")"
if grep -q '\.debug_info' <<<"$sections"; then fail "the program keeps its debugging information"; fi

# The package that holds a file, under any of the names a merged /usr gives it.
package_of() {
    local real
    real="$(readlink -f "$1")"
    local owner
    for name in "$1" "$real" "${1#/usr}" "${real#/usr}" "/usr$1" "/usr$real"; do
        owner="$(dpkg -S "$name" 2>/dev/null | sed -n '1s/:.*//p' || true)"
        if [ -n "$owner" ]; then echo "$owner"; return 0; fi
    done
}

# Every library the program needs belongs to a package that Depends names.
libraries="$(ldconfig -p)"
for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path="$(awk -v lib="$library" '$1 == lib && !found { print $NF; found = 1 }' <<<"$libraries")"
    [ -n "$path" ] || fail "$library is not on this system"
    owner="$(package_of "$path")"
    [ -n "$owner" ] || fail "no package owns $path"
    grep -qxF "$owner" <<<"$depended" || fail "$library comes from $owner, which Depends ($depends) leaves out"
done

manpage="$(mktemp)"
trap 'rm -rf "$unpacked" "$manpage"' EXIT
zcat "$unpacked/usr/share/man/man1/tessamir.1.gz" >"$manpage"
bash "$(dirname "$0")/../doc/manpage.sh" "$manpage"

# The newest entry of the change log is this version's.
first="$(zcat "$unpacked/usr/share/doc/tessamir/changelog.gz" | head -1)"
[[ "$first" == "tessamir ($version) "* ]] || fail "the change log begins '$first', not with version $version"

if command -v lintian >/dev/null; then
    findings="$(lintian --fail-on none "$package" 2>/dev/null | grep -E '^[EW]: ' || true)"
    [ -z "$findings" ] || fail "lintian finds:"$'\n'"$findings"
fi
echo "package contents ok: $(basename "$package")"
