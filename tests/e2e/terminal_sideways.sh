#!/usr/bin/env bash
# The aerial view stepping sideways in tmux, where the program moves the rows
# of marks with the terminal's character delete and insert: after steps to
# the right, to the left, up and down, the pane shows the marks where the
# world has them, in the colours a fresh drawing of the same screen gives.
# On 25 rows and on 24 (the view's rows one terminal row higher), as xterm
# and as tmux's own description.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_terminal.sh"
binary="$1"

# Maps on grid rows 16-45 and columns 40-200, with blanks among them, their
# markers 0, 1 and 2 mixed: no row is another one moved sideways, so that the
# steps aside cannot pass for scrolls.
make_marked_world() {
    local dir="$E2E_WORK/W1"
    mkdir -p "$dir"
    perl -e '
        my $out = pack("C", 9) . "E2E World" . ("\0" x 11) . pack("C5", 0, 1, 1, 80, 20) . (" \x0f" x 1600);
        my $index = 0;
        for my $row (16 .. 45) {
            for my $column (40 .. 200) {
                next if ($row * $column + $row * 13 + $column * 7) % 5 == 0;
                my $number = ($row - 1) * 240 + $column;
                $out .= pack("vVC", $number, $index * 8043, (($row * $column) ^ ($row * 3 + $column)) % 3);
                $index++;
            }
        }
        print $out;
        print STDERR "$index\n";
    ' > "$dir/VWORLD.DAT" 2> "$E2E_WORK/maps"
    truncate -s $(( $(cat "$E2E_WORK/maps") * 8043 )) "$dir/VMAP.DAT"
}

# cells FILE: the pane captured with colours, one cell a line: the glyph, and
# the colours in force (the foreground only where the cell shows a glyph).
cells() {
    perl -CSD -ne '
        chomp;
        my ($fg, $bg) = ("", "");
        while (length) {
            if (s/^\e\[([0-9;]*)m//) {
                my @codes = split /;/, ($1 eq "" ? "0" : $1);
                while (@codes) {
                    my $code = shift @codes;
                    if ($code == 0) { ($fg, $bg) = ("", "") }
                    elsif ($code == 38 || $code == 48) {
                        my $colour = join(";", splice(@codes, 0, $codes[0] == 5 ? 2 : 4));
                        if ($code == 38) { $fg = $colour } else { $bg = $colour }
                    }
                    elsif ($code == 39) { $fg = "" }
                    elsif ($code == 49) { $bg = "" }
                    elsif (($code >= 30 && $code <= 37) || ($code >= 90 && $code <= 97)) { $fg = $code }
                    elsif (($code >= 40 && $code <= 47) || ($code >= 100 && $code <= 107)) { $bg = $code }
                }
                next;
            }
            s/^(.)//;
            print "$1 ", ($1 eq " " ? "" : $fg), " $bg\n";
        }
        print "end of row\n";
    ' "$1"
}

# The marks the view should show for the left column and top row it has.
expected_marks() {
    perl -e '
        my ($left, $top) = @ARGV;
        for my $row ($top .. $top + 19) {
            my $line = "";
            for my $column ($left .. $left + 79) {
                my $mark = $row >= 16 && $row <= 45 && $column >= 40 && $column <= 200 &&
                    ($row * $column + $row * 13 + $column * 7) % 5 != 0;
                $line .= $mark ? "\xe2\x96\x91" : " ";
            }
            $line =~ s/ +$//;
            print "$line\n";
        }
    ' "$1" "$2"
}

# press KEY COUNT: one key at a time, as an author presses them, so that
# each step is shown before the next.
press() {
    local i
    for ((i = 0; i < $2; i++)); do
        e2e_keys "$1"
        sleep 0.03
    done
}

wait_stream_settled() {
    local size=-1 now
    now="$(stat -c %s "$E2E_WORK/stream")"
    while [ "$now" != "$size" ]; do
        size="$now"
        sleep 0.3
        now="$(stat -c %s "$E2E_WORK/stream")"
    done
}

# run_case ROWS [VAR=VALUE ...]
run_case() {
    local rows="$1" first name
    shift
    name="$rows rows $*"
    first=$(( rows == 25 ? 1 : 2 ))  # the screen row at the pane's top
    E2E_SOCKET="tessamir-e2e-$$-$RANDOM-$rows"
    E2E_WORK="$(mktemp -d /tmp/tessamir-e2e-XXXXXX)"
    make_marked_world
    e2e_start_as "$rows" 80 "$binary" "$@"
    e2e_wait_for "Welcome to Tessamir!"
    e2e_enter_aerial_view
    e2e_wait_for "(Map 7080)"
    # The view starts at grid column 81 and row 21, its cursor on column 40.
    # 48 to the right: 8 steps that move the rows left; 90 to the left: 11
    # that move them right; down and up, scrolling by 5 rows; 30 right again.
    press Right 48
    e2e_wait_for "(Map 7128)"
    press Left 90
    e2e_wait_for "(Map 7038)"
    press Down 15
    press Up 12
    press Right 30
    e2e_wait_for "(Map 7788)"
    wait_stream_settled
    grep -qF $'\e[P' "$E2E_WORK/stream" || e2e_fail "$name: no character delete was sent"
    grep -qF $'\e[1@' "$E2E_WORK/stream" || e2e_fail "$name: no character insert was sent"
    # Map 7788: grid row 33, column 108; the view's left column 78 since the
    # steps to the left, its top row 26 since the steps down.
    local row
    expected_marks 78 26 > "$E2E_WORK/expected"
    for ((row = 1; row <= 20; row++)); do
        [ $((row - first + 1)) -ge 1 ] || continue
        e2e_row $((row - first + 1)) | sed 's/ *$//' >> "$E2E_WORK/shown"
    done
    tail -n $(( 21 - first )) "$E2E_WORK/expected" > "$E2E_WORK/expected-shown"
    diff "$E2E_WORK/expected-shown" "$E2E_WORK/shown" >&2 || e2e_fail "$name: the marks are not where the world has them"
    e2e_capture -e > "$E2E_WORK/stepped"
    # A resize makes the program draw the whole screen afresh.
    e2e_tmux resize-window -t main -x 80 -y $((rows + 1))
    sleep 0.5
    e2e_tmux resize-window -t main -x 80 -y "$rows"
    wait_stream_settled
    e2e_capture -e > "$E2E_WORK/redrawn"
    cells "$E2E_WORK/stepped" > "$E2E_WORK/stepped-cells"
    cells "$E2E_WORK/redrawn" > "$E2E_WORK/redrawn-cells"
    diff "$E2E_WORK/redrawn-cells" "$E2E_WORK/stepped-cells" >&2 ||
        e2e_fail "$name: the stepped screen differs from the same screen drawn afresh"
    e2e_keys Escape
    e2e_cleanup
}

run_case 25
run_case 24
# A description without erasing in the current colour.
run_case 25 TERM=tmux-256color
echo "sideways: ok"
