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
    const size_t rowBytes = ScreenColumns * 2;
    auto copyRow = [this, rowBytes](int to, int from) {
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
    for (int row = 1; row <= RowsShown(); ++row) DrawRow(row, cells, blink, out);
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
