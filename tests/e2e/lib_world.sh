# World files written byte by byte from their layouts, and waits on the screen,
# for the end-to-end tests that start from a prepared world. Source it after
# lib.sh.

# --- Bytes ----------------------------------------------------------------------
byte() { printf "\\x$(printf %02x $(( $1 & 255 )))"; }
le16() { byte "$1"; byte $(( $1 >> 8 )); }
le32() { le16 $(( $1 & 65535 )); le16 $(( ($1 >> 16) & 65535 )); }
# text N TEXT: a length byte and N character bytes
text() { local n="$1" s="$2"; byte "${#s}"; printf '%s' "$s"; head -c $(( n - ${#s} )) /dev/zero; }
# world_header NAME: the 3226-byte header with the whole map area as the window
world_header() {
    local i
    text 20 "$1"; byte 0; byte 1; byte 1; byte 80; byte 20
    for ((i = 0; i < 1600; i++)); do printf ' \x0f'; done
}
hot_spot() { byte "$1"; byte "$2"; text 20 "$3"; }

# --- The screen -----------------------------------------------------------------
# wait_text ROW COLUMN TEXT: waits until the screen shows the text there.
wait_text() {
    local row="$1" column="$2" want="$3" waited=0
    while [ "$(e2e_text "$row" "$column" "${#want}")" != "$want" ]; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge 150 ] && e2e_fail "timed out waiting for '$want' at row $row, column $column"
    done
    return 0
}
wait_gone() {
    local text="$1" waited=0
    while e2e_capture | grep -qF -- "$text"; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge 150 ] && e2e_fail "'$text' did not go away"
    done
    return 0
}
wait_position() { wait_text 25 1 "$1"; }
expect_eq() { [ "$1" = "$2" ] || e2e_fail "$3: got '$1', wanted '$2'"; }
