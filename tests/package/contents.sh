#!/usr/bin/env bash
# Packs a finished build into a scratch folder and reads the package through
# inspect.sh; nothing is installed, so it needs no root.
# contents.sh BUILD-DIR
set -euo pipefail
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
if ! log="$(cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" 2>&1)"; then
    echo "$log" >&2
    exit 1
fi
bash "$(dirname "$0")/inspect.sh" "$out"/tessamir_*.deb
