#!/usr/bin/env bash
# The Debian package: built with cpack from a finished build, installed with
# dpkg, the installed program started as a user would start it, then removed.
# Needs root (dpkg); .ci/run calls it after the tests.
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$src/build/default}"

(cd "$build" && cpack -G DEB >/dev/null)
package="$(ls -t "$build"/tessamir_*.deb | head -1)"
bash "$src/tests/package/inspect.sh" "$package"
dpkg -i "$package" >/dev/null
trap 'dpkg -r tessamir >/dev/null' EXIT

[ "$(command -v tessamir)" = /usr/bin/tessamir ] || { echo "tessamir is not on PATH" >&2; exit 1; }
tessamir --version | grep -q "^tessamir [0-9]" || { echo "tessamir --version says no version" >&2; exit 1; }
for file in /usr/share/tessamir/tessamir.hlp /usr/share/tessamir/SAMPLE/VWORLD.DAT \
            /usr/share/doc/tessamir/TESSAMIR.DOC /usr/share/man/man1/tessamir.1.gz; do
    [ -e "$file" ] || { echo "the package lacks $file" >&2; exit 1; }
done
if command -v man >/dev/null; then
    man -w tessamir >/dev/null 2>&1 || { echo "man does not find the manual page" >&2; exit 1; }
fi
bash "$src/tests/e2e/startup.sh" /usr/bin/tessamir "$build"
echo "package ok: $(basename "$package")"
