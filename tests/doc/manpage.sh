#!/usr/bin/env bash
# The manual page must format without a single warning of groff's.
set -euo pipefail
page="$1"
warnings="$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z "$page" 2>&1 >/dev/null)"
if [ -n "$warnings" ]; then
    echo "groff warns about $page:" >&2
    echo "$warnings" >&2
    exit 1
fi
text="$(LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbu "$page" 2>/dev/null)"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS ENVIRONMENT FILES "EXIT STATUS"; do
    grep -q "^$section" <<<"$text" || { echo "no section $section in $page" >&2; exit 1; }
done
