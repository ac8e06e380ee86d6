#include "platform/screenwriter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"

namespace platform {
namespace {

const std::string Csi = "\x1b[";
// Each starts on a row of its own.
constexpr std::array<std::string_view, 2> EnlargeTexts = {
    "Please enlarge the terminal to at least 80 x 24 characters.",
    "To leave, press Ctrl+C twice.",
};
// Erasing a row's tail costs three bytes; below this many cells, writing blanks is as cheap.
constexpr int ShortestErase = 4;
// Fewer rows than this gained are not worth a scroll.
constexpr int RowsWorthAScroll = 2;

bool IsBlank(uint8_t character) { return character == ' ' || character == 0; }

int CellIndex(int row, int column) { return (row - 1) * ScreenColumns + (column - 1); }

std::string ColourParameter(int colour, bool foreground, ColourDepth depth) {
    if (depth == ColourDepth::Full) return std::string(foreground ? "38;5;" : "48;5;") + std::to_string(colour);
    const int base = colour < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
    return std::to_string(base + colour % 8);
}

}  // namespace

void ScreenWriter::Resize(int rows, int columns) {
    Traits.Rows = rows;
    Traits.Columns = columns;
    HaveLastScreen = false;  // a new size chooses its rows afresh
    Forget();
}

void ScreenWriter::Forget() {
    ScreenKnown = false;
    PenKnown = false;
    CursorRow = CursorColumn = 0;
    CursorVisible = -1;
    ShapeShown = -1;
    Known.fill(false);
}

// Alt+letter must arrive as Esc and the letter: a terminal left to set bit 7
// of the letter instead (xterm's own default) would have the author's Alt
// commands typed as accented letters. The terminal's setting is saved first
// and given back at the end; terminals without the setting ignore both.
// The keypad is asked for its application mode, so that its digits arrive as
// the keypad's keys whatever the Num Lock state. Mouse reports, where asked
// for, come as press and release in xterm's SGR form (whole numbers, no
// limit at column 223).
std::string ScreenWriter::Opening() const {
    std::string bytes = "\x1b[?1036s\x1b[?1036h\x1b[?7l\x1b[?25l\x1b[m" + Modes.KeypadOn;
    if (Modes.Mouse) bytes += "\x1b[?1000h\x1b[?1006h";
    return bytes;
}

// The cursor's shape is given back only when the program changed it: as the
// terminal said it was, else by the description's reset, else by the general
// reset of the way the shape was set.
std::string ScreenWriter::Closing() const {
    std::string bytes = "\x1b[m";
    if (Modes.Mouse) bytes += "\x1b[?1006l\x1b[?1000l";
    bytes += Modes.KeypadOff;
    if (ShapeEverSent) bytes += Modes.CursorRestore.empty() ? CursorResetSequence(Traits.Cursor) : Modes.CursorRestore;
    return bytes + "\x1b[?25h\x1b[?7h\x1b[?1036r";
}

ScreenWriter::Pen ScreenWriter::PenOf(uint8_t character, uint8_t attribute, bool blink) const {
    const CellLook look = LookOfCell(character, attribute, Traits.Depth, blink);
    Pen pen;
    pen.Foreground = look.Foreground;
    pen.Background = look.Background;
    pen.Bold = look.Bold;
    pen.Blink = look.Blink;
    pen.Underline = look.Underline;
    pen.Reverse = look.Reverse;
    return pen;
}

void ScreenWriter::SetPen(const Pen& pen, std::string& out) {
    if (PenKnown && pen == Current) return;
    const bool reset = !PenKnown || (Current.Bold && !pen.Bold) || (Current.Blink && !pen.Blink) ||
                       (Current.Underline && !pen.Underline) || (Current.Reverse && !pen.Reverse) ||
                       (pen.Foreground < 0 && Current.Foreground >= 0) ||
                       (pen.Background < 0 && Current.Background >= 0);
    const Pen base = reset ? Pen{} : Current;
    std::string parameters;
    auto add = [&parameters](const std::string& parameter) {
        if (!parameters.empty()) parameters += ';';
        parameters += parameter;
    };
    if (reset) add("0");
    if (pen.Bold && !base.Bold) add("1");
    if (pen.Underline && !base.Underline) add("4");
    if (pen.Blink && !base.Blink) add("5");
    if (pen.Reverse && !base.Reverse) add("7");
    if (pen.Foreground >= 0 && pen.Foreground != base.Foreground) add(ColourParameter(pen.Foreground, true, Traits.Depth));
    if (pen.Background >= 0 && pen.Background != base.Background) add(ColourParameter(pen.Background, false, Traits.Depth));
    if (parameters == "0") parameters.clear();
    out += Csi;
    out += parameters;
    out += 'm';
    Current = pen;
    PenKnown = true;
}

std::string ScreenWriter::MoveBytes(int row, int column) const {
    if (row == CursorRow && column == CursorColumn) return "";
    std::string best(Csi);
    if (row != 1 || column != 1) best += std::to_string(row);
    if (column != 1) best += ';' + std::to_string(column);
    best += 'H';
    auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    auto relative = [](int distance, char final) {
        return std::string(Csi) + (distance == 1 ? "" : std::to_string(distance)) + final;
    };
    if (row == CursorRow && CursorColumn > 0) {
        if (column == 1) consider("\r");
        if (column > CursorColumn) consider(relative(column - CursorColumn, 'C'));
        if (column == CursorColumn - 1) consider("\b");
        if (column < CursorColumn) consider(relative(CursorColumn - column, 'D'));
    }
    // To the start of the next row, wherever the cursor stands in its own row
    // (even unknown, after the last column); never from the bottom row, where a
    // line feed would scroll. At column 1 a terminal that adds a carriage
    // return to each line feed goes to the same place.
    if (column == 1 && CursorRow > 0 && row == CursorRow + 1 && CursorRow < Traits.Rows) {
        consider(CursorColumn == 1 ? "\n" : "\r\n");
    }
    if (column == CursorColumn && CursorRow > 0) {
        if (row > CursorRow) consider(relative(row - CursorRow, 'B'));
        if (row < CursorRow) consider(relative(CursorRow - row, 'A'));
    }
    return best;
}

void ScreenWriter::MoveTo(int row, int column, std::string& out) {
    out += MoveBytes(row, column);
    CursorRow = row;
    CursorColumn = column;
}

bool ScreenWriter::CellShown(int index, const uint8_t* cells) const {
    const auto at = static_cast<size_t>(index) * 2;
    return Known[static_cast<size_t>(index)] && Shown[at] == cells[at] && Shown[at + 1] == cells[at + 1];
}

bool ScreenWriter::RowShown(int shownRow, const uint8_t* cells, int wantedRow) const {
    const auto shownStart = static_cast<size_t>(CellIndex(shownRow, 1));
    const auto wantedStart = static_cast<size_t>(CellIndex(wantedRow, 1));
    for (size_t column = 0; column < ScreenColumns; ++column) {
        if (!Known[shownStart + column]) return false;
    }
    return std::memcmp(Shown.data() + shownStart * 2, cells + wantedStart * 2, ScreenColumns * 2) == 0;
}

void ScreenWriter::RepaintAll(const uint8_t* cells, bool blink, std::string& out) {
    Known.fill(false);
    // Clear in the colours of a blank screen, so blank cells of them need nothing more.
    const Pen clearPen = PenOf(' ', 0x07, blink);
    PenKnown = false;
    SetPen(clearPen, out);
    out += "\x1b[H\x1b[2J";
    CursorRow = CursorColumn = 1;
    ScreenKnown = true;
    if (!Traits.BackColourErase && clearPen.Background >= 0) return;
    for (int index = 0; index < ScreenColumns * RowsShown(); ++index) {
        const auto at = static_cast<size_t>(index) * 2;
        const Pen pen = PenOf(cells[at], cells[at + 1], blink);
        if (IsBlank(cells[at]) && pen.Background == clearPen.Background && !pen.Reverse && !pen.Underline) {
            Shown[at] = cells[at];
            Shown[at + 1] = cells[at + 1];
            Known[static_cast<size_t>(index)] = true;
        }
    }
}

// Rows that moved up or down by one, as after a scroll of the buffer, are
// moved by the terminal instead of being drawn again.
void ScreenWriter::ScrollWhereRowsMoved(const uint8_t* cells, bool blink, std::string& out) {
    int bestTop = 0, bestBottom = 0, bestGain = 0;
    bool bestUp = true;
    for (bool up : {true, false}) {
        // Wanted row `row` is shown at `row + offset`.
        const int offset = up ? 1 : -1;
        int runStart = 0, gain = 0;
        const int rows = RowsShown();
        for (int row = 1; row <= rows + 1; ++row) {
            const int from = row + offset;
            const bool moved = row <= rows && from >= 1 && from <= rows && RowShown(from, cells, row);
            if (moved) {
                if (runStart == 0) {
                    runStart = row;
                    gain = 0;
                }
                if (!RowShown(row, cells, row)) ++gain;
                continue;
            }
            if (runStart != 0 && gain > bestGain) {
                bestGain = gain;
                bestUp = up;
                // The region covers the rows the content leaves and enters.
                bestTop = up ? runStart : runStart - 1;
                bestBottom = up ? row : row - 1;
            }
            runStart = 0;
        }
    }
    if (bestGain >= RowsWorthAScroll) ScrollRegion(bestTop, bestBottom, bestUp, cells, blink, out);
}

void ScreenWriter::ScrollRegion(int top, int bottom, bool up, const uint8_t* cells, bool blink, std::string& out) {
    const int entering = up ? bottom : top;
    const bool wholeTerminal = top == 1 && bottom == Traits.Rows;
    if (!wholeTerminal) {
        out += Csi + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
        CursorRow = CursorColumn = 1;  // setting the margins homes the cursor
    }
    // The entering row is filled with the current background: make it the one wanted.
    const auto enteringAt = static_cast<size_t>(CellIndex(entering, 1)) * 2;
    const uint8_t attribute = cells[enteringAt + 1];
    bool blankRow = Traits.BackColourErase;
    for (size_t column = 0; column < ScreenColumns && blankRow; ++column) {
        blankRow = IsBlank(cells[enteringAt + column * 2]) && cells[enteringAt + column * 2 + 1] == attribute;
    }
    const Pen blankPen = PenOf(' ', attribute, blink);
    if (blankPen.Reverse || blankPen.Underline) blankRow = false;
    if (blankRow) SetPen(blankPen, out);
    MoveTo(entering, 1, out);
    out += up ? "\n" : "\x1bM";
    if (!wholeTerminal) {
        out += "\x1b[r";
        CursorRow = CursorColumn = 1;
    }
    constexpr size_t rowBytes = ScreenColumns * 2;
    auto copyRow = [this](int to, int from) {
        std::memmove(Shown.data() + static_cast<size_t>(CellIndex(to, 1)) * 2,
                     Shown.data() + static_cast<size_t>(CellIndex(from, 1)) * 2, rowBytes);
        std::memmove(Known.data() + CellIndex(to, 1), Known.data() + CellIndex(from, 1), ScreenColumns);
    };
    if (up) {
        for (int row = top; row < bottom; ++row) copyRow(row, row + 1);
    } else {
        for (int row = bottom; row > top; --row) copyRow(row, row - 1);
    }
    std::memcpy(Shown.data() + enteringAt, cells + enteringAt, rowBytes);
    std::fill_n(Known.begin() + CellIndex(entering, 1), ScreenColumns, blankRow);
}

bool ScreenWriter::EraseTail(int row, int column, const uint8_t* cells, bool blink, std::string& out) {
    // Erasing reaches the terminal's right edge: only when that is the screen's.
    if (!Traits.BackColourErase || Traits.Columns != ScreenColumns) return false;
    const int first = CellIndex(row, column);
    const uint8_t attribute = cells[first * 2 + 1];
    int changed = 0;
    for (int at = first; at <= CellIndex(row, ScreenColumns); ++at) {
        if (!IsBlank(cells[at * 2]) || cells[at * 2 + 1] != attribute) return false;
        if (!CellShown(at, cells)) ++changed;
    }
    const Pen pen = PenOf(' ', attribute, blink);
    if (changed < ShortestErase || pen.Reverse || pen.Underline) return false;
    MoveTo(row, column, out);
    SetPen(pen, out);
    out += "\x1b[K";
    for (int at = first; at <= CellIndex(row, ScreenColumns); ++at) {
        Shown[static_cast<size_t>(at) * 2] = cells[at * 2];
        Shown[static_cast<size_t>(at) * 2 + 1] = attribute;
        Known[static_cast<size_t>(at)] = true;
    }
    return true;
}

void ScreenWriter::WriteCell(int row, int column, const uint8_t* cells, bool blink, std::string& out) {
    const int index = CellIndex(row, column);
    const uint8_t character = cells[index * 2];
    const uint8_t attribute = cells[index * 2 + 1];
    MoveTo(row, column, out);
    SetPen(PenOf(character, attribute, blink), out);
    AppendUtf8(out, LookOfCell(character, attribute, Traits.Depth, blink).Glyph);
    Shown[static_cast<size_t>(index) * 2] = character;
    Shown[static_cast<size_t>(index) * 2 + 1] = attribute;
    Known[static_cast<size_t>(index)] = true;
    // At the terminal's last column the cursor stays put (auto-wrap is off).
    CursorColumn = column < Traits.Columns ? column + 1 : 0;
}

void ScreenWriter::DrawRow(int row, const uint8_t* cells, bool blink, std::string& out) {
    for (int column = 1; column <= ScreenColumns; ++column) {
        if (CellShown(CellIndex(row, column), cells)) continue;
        if (EraseTail(row, column, cells, blink, out)) return;
        // Writing the few unchanged cells before this one again may be cheaper than moving.
        if (CursorRow == row && CursorColumn > 0 && CursorColumn < column && PenKnown) {
            std::string bridge;
            bool samePen = true;
            for (int between = CursorColumn; between < column && samePen; ++between) {
                const int index = CellIndex(row, between);
                samePen = PenOf(cells[index * 2], cells[index * 2 + 1], blink) == Current;
                AppendUtf8(bridge, LookOfCell(cells[index * 2], cells[index * 2 + 1], Traits.Depth, blink).Glyph);
            }
            if (samePen && bridge.size() <= MoveBytes(row, column).size()) {
                out += bridge;
                CursorColumn = column;
            }
        }
        WriteCell(row, column, cells, blink, out);
    }
}

// A row whose cells moved sideways is drawn both ways, moving its cells with
// the terminal's character delete and insert and drawing it as it is; the
// fewer bytes win.
void ScreenWriter::DrawRowShiftingWhereCheaper(int row, const uint8_t* cells, bool blink, std::string& out) {
    Shift shift;
    if (!FindShift(row, cells, shift)) {
        DrawRow(row, cells, blink, out);
        return;
    }
    const RowSnapshot before = SnapshotOf(row);
    std::string drawn;
    DrawRow(row, cells, blink, drawn);
    const RowSnapshot afterDrawing = SnapshotOf(row);
    RestoreRow(row, before);
    std::string shifted;
    ApplyShift(row, shift, cells, blink, shifted);
    DrawRow(row, cells, blink, shifted);
    if (shifted.size() < drawn.size()) {
        out += shifted;
        return;
    }
    RestoreRow(row, afterDrawing);
    out += drawn;
}

// The shift that puts the most cells of the row right, if any does.
bool ScreenWriter::FindShift(int row, const uint8_t* cells, Shift& best) const {
    const bool anyWay = !Shifts.Delete[1].empty() || !Shifts.Insert[1].empty() || !Shifts.InsertModeOn.empty();
    if (!anyWay || RowShown(row, cells, row)) return false;
    int bestGain = 0;
    for (int count = 1; count <= LongestShift; ++count) {
        for (bool left : {true, false}) {
            Shift span;
            const int gain = SpanOfShift(row, cells, count, left, span);
            if (gain > bestGain && CanShift(span)) {
                bestGain = gain;
                best = span;
            }
        }
    }
    return bestGain > 0;
}

// The longest stretch of the row where moving the shown cells by `count`
// puts more of them right than it makes wrong, and how many more, less the
// right ones that the cells coming in replace.
int ScreenWriter::SpanOfShift(int row, const uint8_t* cells, int count, bool left, Shift& span) const {
    const int from = left ? 1 : count + 1;
    const int to = left ? ScreenColumns - count : ScreenColumns;
    const int step = left ? count : -count;
    int sum = 0, start = 0, bestSum = 0, bestStart = 0, bestEnd = 0;
    for (int column = from; column <= to; ++column) {
        const int source = CellIndex(row, column + step);
        const auto at = static_cast<size_t>(source) * 2;
        const int wanted = CellIndex(row, column) * 2;
        const bool moved = Known[static_cast<size_t>(source)] && Shown[at] == cells[wanted] &&
                           Shown[at + 1] == cells[wanted + 1];
        const int gain = (moved ? 1 : 0) - (CellShown(CellIndex(row, column), cells) ? 1 : 0);
        if (start == 0 && gain <= 0) continue;  // a stretch starts where a cell comes right
        if (start == 0) start = column;
        sum += gain;
        if (sum < 0) {
            sum = 0;
            start = 0;
            continue;
        }
        // Cells that change nothing either way still lengthen the stretch, which
        // may then reach the row's end and need one sequence less.
        if (sum > bestSum || (sum == bestSum && start == bestStart)) {
            bestSum = sum;
            bestStart = start;
            bestEnd = column;
        }
    }
    if (bestSum == 0) return 0;
    span.Count = count;
    span.Left = left;
    span.First = left ? bestStart : bestStart - count;
    span.Last = left ? bestEnd + count : bestEnd;
    const int entering = left ? span.Last - count + 1 : span.First;
    int lost = 0;
    for (int column = entering; column < entering + count; ++column) {
        if (CellShown(CellIndex(row, column), cells)) ++lost;
    }
    return bestSum - lost;
}

bool ScreenWriter::CanInsert(int count) const {
    return !Shifts.Insert[static_cast<size_t>(count)].empty() ||
           (!Shifts.InsertModeOn.empty() && !Shifts.InsertModeOff.empty());
}

// A span reaching the terminal's right edge needs one sequence; any other
// needs both, so that the cells to its right stay where they are.
bool ScreenWriter::CanShift(const Shift& shift) const {
    const bool toEdge = shift.Last == Traits.Columns;
    const bool deletes = shift.Left || !toEdge;
    const bool inserts = !shift.Left || !toEdge;
    return (!deletes || !Shifts.Delete[static_cast<size_t>(shift.Count)].empty()) &&
           (!inserts || CanInsert(shift.Count));
}

// Deleting comes first: inserting first would push the cells at the
// terminal's right edge out of the row.
void ScreenWriter::ApplyShift(int row, const Shift& shift, const uint8_t* cells, bool blink, std::string& out) {
    const std::string& deletion = Shifts.Delete[static_cast<size_t>(shift.Count)];
    const bool toEdge = shift.Last == Traits.Columns;
    if (shift.Left) {
        const int entering = shift.Last - shift.Count + 1;
        MoveTo(row, shift.First, out);
        const bool blanksRight = toEdge && PenForBlanks(row, entering, shift.Count, cells, blink, out);
        out += deletion;
        MoveShownCells(row, shift);
        if (toEdge) {
            MarkEntering(row, entering, shift.Count, cells, blanksRight);
        } else {
            InsertCells(row, entering, shift.Count, cells, blink, out);
        }
        return;
    }
    if (!toEdge) {
        MoveTo(row, shift.Last - shift.Count + 1, out);
        out += deletion;
    }
    MoveShownCells(row, shift);
    InsertCells(row, shift.First, shift.Count, cells, blink, out);
}

void ScreenWriter::MoveShownCells(int row, const Shift& shift) {
    auto copy = [this, row](int to, int from) {
        const auto target = static_cast<size_t>(CellIndex(row, to));
        const auto source = static_cast<size_t>(CellIndex(row, from));
        Shown[target * 2] = Shown[source * 2];
        Shown[target * 2 + 1] = Shown[source * 2 + 1];
        Known[target] = Known[source];
    };
    if (shift.Left) {
        for (int column = shift.First; column <= shift.Last - shift.Count; ++column) copy(column, column + shift.Count);
    } else {
        for (int column = shift.Last; column >= shift.First + shift.Count; --column) copy(column, column - shift.Count);
    }
}

// Opens up `count` cells at the column: blank ones by the insert sequence,
// else the wanted cells themselves written in insert mode.
void ScreenWriter::InsertCells(int row, int column, int count, const uint8_t* cells, bool blink, std::string& out) {
    MoveTo(row, column, out);
    const std::string& insertion = Shifts.Insert[static_cast<size_t>(count)];
    if (!insertion.empty()) {
        const bool blanksRight = PenForBlanks(row, column, count, cells, blink, out);
        out += insertion;
        MarkEntering(row, column, count, cells, blanksRight);
        return;
    }
    out += Shifts.InsertModeOn;
    for (int at = column; at < column + count; ++at) WriteCell(row, at, cells, blink, out);
    out += Shifts.InsertModeOff;
}

// The cells a delete or insert brings in take the current background where
// the terminal erases in it: when blanks in one colour are wanted there, the
// pen is set to that colour first and they need nothing more.
bool ScreenWriter::PenForBlanks(int row, int column, int count, const uint8_t* cells, bool blink, std::string& out) {
    if (!Traits.BackColourErase) return false;
    const int first = CellIndex(row, column);
    const uint8_t attribute = cells[first * 2 + 1];
    for (int at = first; at < first + count; ++at) {
        if (!IsBlank(cells[at * 2]) || cells[at * 2 + 1] != attribute) return false;
    }
    const Pen pen = PenOf(' ', attribute, blink);
    if (pen.Reverse || pen.Underline) return false;
    SetPen(pen, out);
    return true;
}

void ScreenWriter::MarkEntering(int row, int column, int count, const uint8_t* cells, bool known) {
    for (int at = CellIndex(row, column); at < CellIndex(row, column) + count; ++at) {
        const auto index = static_cast<size_t>(at);
        Shown[index * 2] = cells[index * 2];
        Shown[index * 2 + 1] = cells[index * 2 + 1];
        Known[index] = known;
    }
}

ScreenWriter::RowSnapshot ScreenWriter::SnapshotOf(int row) const {
    RowSnapshot snapshot;
    const auto start = static_cast<size_t>(CellIndex(row, 1));
    std::memcpy(snapshot.Cells.data(), Shown.data() + start * 2, snapshot.Cells.size());
    std::copy_n(Known.begin() + static_cast<std::ptrdiff_t>(start), ScreenColumns, snapshot.Known.begin());
    snapshot.CursorRow = CursorRow;
    snapshot.CursorColumn = CursorColumn;
    snapshot.Current = Current;
    snapshot.PenKnown = PenKnown;
    return snapshot;
}

void ScreenWriter::RestoreRow(int row, const RowSnapshot& snapshot) {
    const auto start = static_cast<size_t>(CellIndex(row, 1));
    std::memcpy(Shown.data() + start * 2, snapshot.Cells.data(), snapshot.Cells.size());
    std::copy_n(snapshot.Known.begin(), ScreenColumns, Known.begin() + static_cast<std::ptrdiff_t>(start));
    CursorRow = snapshot.CursorRow;
    CursorColumn = snapshot.CursorColumn;
    Current = snapshot.Current;
    PenKnown = snapshot.PenKnown;
}

bool ScreenWriter::CursorVisibleIn(const ScreenState& screen) const {
    const bool onScreen = screen.CursorColumn >= 1 && screen.CursorColumn <= ScreenColumns &&
                          screen.CursorRow >= 1 && screen.CursorRow <= ScreenRows;
    return onScreen &&
           CursorLookOf(screen.CursorFirstLine, screen.CursorLastLine, screen.VideoMode) != CursorLook::Hidden;
}

void ScreenWriter::ShowCursor(const ScreenState& screen, std::string& out) {
    const int row = screen.CursorRow - Top;
    if (!CursorVisibleIn(screen) || row < 1 || row > RowsShown()) {
        if (CursorVisible != 0) out += "\x1b[?25l";
        CursorVisible = 0;
        return;
    }
    const CursorLook look = CursorLookOf(screen.CursorFirstLine, screen.CursorLastLine, screen.VideoMode);
    MoveTo(row, screen.CursorColumn, out);
    if (CursorVisible != 1) {
        out += "\x1b[?25h";
        CursorVisible = 1;
        ShapeShown = -1;  // some terminals reset the shape when the cursor reappears
    }
    if (ShapeShown != static_cast<int>(look)) {
        const std::string shape = CursorShapeSequence(look, Traits.Cursor);
        out += shape;
        ShapeEverSent = ShapeEverSent || !shape.empty();
        ShapeShown = static_cast<int>(look);
    }
}

void ScreenWriter::Render(const ScreenState& screen, std::string& out) {
    if (TooSmall()) {
        RenderEnlargeRequest(out);
        return;
    }
    const int top = ChooseTop(screen);
    std::memcpy(LastScreen.data(), screen.Cells, LastScreen.size());
    HaveLastScreen = true;
    if (top != Top) {
        Top = top;
        ScreenKnown = false;  // every row of the terminal now shows another screen row
    }
    // The rows shown, as if they were the whole screen.
    const uint8_t* cells = screen.Cells + static_cast<size_t>(Top) * ScreenColumns * 2;
    const bool blink = screen.Blink;
    if (blink != ShownBlink) {
        Known.fill(false);  // every attribute with bit 7 changes its look
        ShownBlink = blink;
    }
    if (!ScreenKnown) {
        RepaintAll(cells, blink, out);
    } else {
        ScrollWhereRowsMoved(cells, blink, out);
    }
    for (int row = 1; row <= RowsShown(); ++row) DrawRowShiftingWhereCheaper(row, cells, blink, out);
    ShowCursor(screen, out);
}

// On a terminal a row short, the bottom rows (the message and status lines)
// stay in view, unless the row the author works on is the top one: the
// cursor's row, or without a cursor the rows the latest change touched.
int ScreenWriter::ChooseTop(const ScreenState& screen) const {
    if (RowsShown() == ScreenRows) return 0;
    constexpr int Below = 1;
    if (CursorVisibleIn(screen)) return screen.CursorRow == 1 ? 0 : Below;
    if (!HaveLastScreen) return Below;
    auto touched = [this, &screen](int row) {
        const size_t start = static_cast<size_t>(CellIndex(row, 1)) * 2;
        return std::memcmp(LastScreen.data() + start, screen.Cells + start, ScreenColumns * 2) != 0;
    };
    const bool first = touched(1), last = touched(ScreenRows);
    if (first && !last) return 0;
    if (last) return Below;
    return Top;  // what changed is in view already
}

void ScreenWriter::RenderEnlargeRequest(std::string& out) {
    Forget();
    out += "\x1b[m\x1b[H\x1b[2J\x1b[?25l";
    const auto width = static_cast<size_t>(Traits.Columns > 0 ? Traits.Columns : 1);
    int row = 1;
    for (std::string_view text : EnlargeTexts) {
        for (size_t at = 0; at < text.size() && row <= Traits.Rows; at += width, ++row) {
            out += Csi + std::to_string(row) + "H";
            out += text.substr(at, width);
        }
    }
    CursorVisible = 0;
    PenKnown = true;  // the reset above
}

}  // namespace platform
