// The screen output: what reaches the terminal brings it to the buffer's
// picture (checked with a small terminal model), sends little, and never
// sends a cell's bytes as control characters.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/cellstyle.h"
#include "platform/cp437.h"
#include "platform/screenwriter.h"

namespace {

using platform::ColourDepth;
using platform::ScreenState;
using platform::ScreenWriter;
using platform::TerminalTraits;

// A terminal that understands what the writer may send: cursor moves, colours,
// erasing, scrolling margins, character delete and insert, insert mode,
// auto-wrap off, background colour erase.
class TerminalModel {
public:
    // Starts with a background of -3, which neither Sgr nor Blank produces, so a cell that the
    // writer never reached shows up as a difference. -1 stands for the terminal's own colour.
    struct Cell {
        char32_t Glyph = U'?';
        int Foreground = -3, Background = -3;
        bool Bold = false, Blink = false, Underline = false, Reverse = false;
    };

    // The margins start out enclosing all rows, and the cells start unwritten rather than blank,
    // so a writer that relies on an empty screen without clearing it is caught.
    TerminalModel(int rows, int columns, bool backColourErase)
        : Rows(rows), Columns(columns), Bce(backColourErase), Bottom(rows),
          Grid(static_cast<size_t>(rows * columns)) {}

    // Works through the bytes from left to right; each branch moves `at` past what it used.
    // Cursor, pen, margins and insert mode stay as they are between calls, so one picture's output
    // continues from the last. A sequence has to be complete within one call.
    void Feed(const std::string& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            const auto byte = static_cast<uint8_t>(bytes[at]);
            if (byte == 0x1B) {
                at = Escape(bytes, at);
            } else if (byte == '\r') {
                Column = 1, ++at;
            } else if (byte == '\n') {
                LineFeed(), ++at;
            } else if (byte == '\b') {
                Column = Column > 1 ? Column - 1 : 1, ++at;
            } else {
                // A fatal assertion returns from Feed, so nothing after a stray control byte is
                // applied to the model.
                ASSERT_GE(byte, 0x20) << "control byte " << int(byte) << " sent";
                Put(Decode(bytes, at));
            }
        }
    }

    // Rows and columns count from 1, as in the terminal's own sequences: on 80 columns, row 2,
    // column 1 is index 80.
    const Cell& At(int row, int column) const { return Grid[static_cast<size_t>((row - 1) * Columns + column - 1)]; }
    int CursorRow() const { return Row; }
    int CursorColumn() const { return Column; }
    bool CursorVisible() const { return Visible; }

private:
    Cell& CellAt(int row, int column) { return Grid[static_cast<size_t>((row - 1) * Columns + column - 1)]; }

    // With background colour erase a blank takes the pen's background, else the terminal's own.
    // The pen's underline and reverse are not carried over, so the writer can't count on erasing
    // to produce them.
    Cell Blank() const {
        Cell blank;
        blank.Glyph = U' ';
        blank.Background = Bce ? Pen.Background : -1;
        blank.Foreground = -1;
        return blank;
    }

    // Reads one UTF-8 character and leaves `at` behind it. The mask keeps the lead byte's payload
    // bits: for E2 96 91 two bytes follow, 3Fh >> 2 is 0Fh, E2h gives 2, then 96h makes 96h and
    // 91h makes 2591h, the light shade.
    static char32_t Decode(const std::string& bytes, size_t& at) {
        const auto lead = static_cast<uint8_t>(bytes[at++]);
        if (lead < 0x80) return lead;
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        char32_t point = lead & (0x3F >> extra);
        while (extra-- > 0) point = point << 6 | (static_cast<uint8_t>(bytes[at++]) & 0x3F);
        // Code points 80h to 9Fh are controls even when encoded as UTF-8; a terminal may take
        // U+009B as the start of a sequence.
        EXPECT_FALSE(point >= 0x80 && point < 0xA0) << "C1 control sent";
        return point;
    }

    // In insert mode the gap is opened before the glyph is stored, so the old cell moves right
    // instead of being lost. Auto-wrap is off: after column 80 of 80 the cursor stays there, and
    // another glyph would replace that cell.
    void Put(char32_t glyph) {
        if (Inserting) InsertCells(1);
        Cell cell = Pen;
        cell.Glyph = glyph;
        CellAt(Row, Column) = cell;
        if (Column < Columns) ++Column;
    }

    void ScrollUp(int top, int bottom) {
        // Goes from the top down so that a row is copied before it is overwritten; ScrollDown goes
        // the other way for the same reason.
        for (int row = top; row < bottom; ++row) {
            for (int column = 1; column <= Columns; ++column) CellAt(row, column) = CellAt(row + 1, column);
        }
        for (int column = 1; column <= Columns; ++column) CellAt(bottom, column) = Blank();
    }

    void ScrollDown(int top, int bottom) {
        for (int row = bottom; row > top; --row) {
            for (int column = 1; column <= Columns; ++column) CellAt(row, column) = CellAt(row - 1, column);
        }
        for (int column = 1; column <= Columns; ++column) CellAt(top, column) = Blank();
    }

    // Character delete and insert move the rest of the cursor's row; what
    // comes in is blank; the cursor stays.
    void DeleteCells(int count) {
        // No more cells can go than lie from the cursor to the row's end: at column 79 of 80 a
        // count of 5 becomes 2.
        count = std::min(count, Columns - Column + 1);
        for (int column = Column; column <= Columns - count; ++column) CellAt(Row, column) = CellAt(Row, column + count);
        for (int column = Columns - count + 1; column <= Columns; ++column) CellAt(Row, column) = Blank();
    }

    void InsertCells(int count) {
        count = std::min(count, Columns - Column + 1);
        // Copies from the right end so that no source cell is overwritten first. At column 10 with
        // a count of 3, cell 80 takes cell 77 and so on down to cell 13 taking cell 10; then 10 to
        // 12 become blank.
        for (int column = Columns; column >= Column + count; --column) CellAt(Row, column) = CellAt(Row, column - count);
        for (int column = Column; column < Column + count; ++column) CellAt(Row, column) = Blank();
    }

    // Scrolls only when the cursor is exactly on the bottom margin. Below the margin it moves down
    // as far as the last row and then stays. The column is kept, as a line feed alone does not
    // return to column 1.
    void LineFeed() {
        if (Row == Bottom) {
            ScrollUp(Top, Bottom);
        } else if (Row < Rows) {
            ++Row;
        }
    }

    // Applies the numbers from left to right, so a 0 wipes out what came before it in the same
    // sequence. Attributes can be switched on singly but off only through 0; a code such as 22
    // counts as a failure. The bright colours 90 to 97 and 100 to 107 become 8 to 15.
    void Sgr(const std::vector<int>& numbers) {
        for (size_t i = 0; i < numbers.size(); ++i) {
            const int n = numbers[i];
            if (n == 0) Pen = Cell{U' ', -1, -1};
            else if (n == 1) Pen.Bold = true;
            else if (n == 4) Pen.Underline = true;
            else if (n == 5) Pen.Blink = true;
            else if (n == 7) Pen.Reverse = true;
            else if (n >= 30 && n <= 37) Pen.Foreground = n - 30;
            else if (n >= 90 && n <= 97) Pen.Foreground = n - 90 + 8;
            else if (n >= 40 && n <= 47) Pen.Background = n - 40;
            else if (n >= 100 && n <= 107) Pen.Background = n - 100 + 8;
            else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
                (n == 38 ? Pen.Foreground : Pen.Background) = numbers[i + 2];
                // Skips the 5 and the colour number, which would otherwise be read as codes
                // themselves. In "38;5;87;48;5;16" the loop goes from 38 straight to 48.
                i += 2;
            } else {
                ADD_FAILURE() << "unexpected SGR " << n;
            }
        }
    }

    // Carries out one sequence starting at `at` and returns the index of the byte after it. It
    // knows "ESC M" and the "ESC [" sequences; anything else is reported as a failure.
    size_t Escape(const std::string& bytes, size_t at) {
        // "ESC M" is a line feed upwards: on the top margin it scrolls the region down, elsewhere
        // it moves the cursor up a row.
        if (at + 1 < bytes.size() && bytes[at + 1] == 'M') {
            if (Row == Top) ScrollDown(Top, Bottom);
            else if (Row > 1) --Row;
            return at + 2;
        }
        EXPECT_EQ(bytes[at + 1], '[') << "escape other than CSI or RI";
        // A sequence runs up to its first byte from 40h to 7Eh, the final byte, which selects the
        // action; what stands before it is collected as parameters.
        size_t end = at + 2;
        std::string parameters;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) parameters += bytes[end++];
        const char final = bytes[end];
        // Begins with one zero, so a sequence without parameters still has a first number: "ESC [
        // m" acts as "ESC [ 0 m", and "12;40" gives 12 and 40.
        std::vector<int> numbers(1, 0);
        // Set by any parameter byte that is not a digit or semicolon: the question mark of "?25h",
        // but also the space in the cursor shape "3 q".
        bool isPrivate = false;
        for (char c : parameters) {
            if (c == ';') numbers.push_back(0);
            else if (c >= '0' && c <= '9') numbers.back() = numbers.back() * 10 + (c - '0');
            else isPrivate = true;
        }
        // A missing number or a 0 counts as 1, so "ESC [ H" goes to the top left corner and "ESC [
        // 5 H" to column 1 of row 5.
        auto count = [&numbers](size_t i) { return i < numbers.size() && numbers[i] > 0 ? numbers[i] : 1; };
        if (isPrivate) {
            if (parameters == "?25" && final == 'h') Visible = true;
            else if (parameters == "?25" && final == 'l') Visible = false;
            return end + 1;  // modes and cursor shapes change no cells
        }
        switch (final) {
        case 'H': Row = std::min(count(0), Rows), Column = std::min(count(1), Columns); break;
        case 'A': Row = std::max(1, Row - count(0)); break;
        case 'B': Row = std::min(Rows, Row + count(0)); break;
        case 'C': Column = std::min(Columns, Column + count(0)); break;
        case 'D': Column = std::max(1, Column - count(0)); break;
        case 'm': Sgr(numbers); break;
        case 'P': DeleteCells(count(0)); break;
        case '@': InsertCells(count(0)); break;
        // Modes with a question mark have returned above, so only the ANSI modes get here, and of
        // these only insert mode, number 4, is expected.
        case 'h':
        case 'l':
            EXPECT_EQ(numbers[0], 4) << "a mode other than insert";
            Inserting = final == 'h';
            break;
        case 'K':
            for (int column = Column; column <= Columns; ++column) CellAt(Row, column) = Blank();
            break;
        // Clears the whole screen but leaves the cursor where it was, so the writer has to
        // position it itself.
        case 'J':
            EXPECT_EQ(numbers[0], 2);
            for (auto& cell : Grid) cell = Blank();
            break;
        // Setting the margins also sends the cursor to the top left corner, so the writer must not
        // rely on its old position afterwards. Without numbers the margins enclose the whole
        // screen again.
        case 'r':
            Top = numbers.size() > 1 ? count(0) : 1;
            Bottom = numbers.size() > 1 ? count(1) : Rows;
            Row = Column = 1;
            break;
        default: ADD_FAILURE() << "unexpected sequence ending in " << final;
        }
        return end + 1;
    }

    int Rows, Columns;
    bool Bce;
    // Counted from 1; Top and Bottom are the scrolling margins, both rows included.
    int Row = 1, Column = 1, Top = 1, Bottom;
    bool Visible = true;
    bool Inserting = false;
    // The colours and attributes for the next glyph; its own glyph is never shown, since Put
    // replaces it.
    Cell Pen{U' ', -1, -1};
    std::vector<Cell> Grid;
};

// The character delete and insert of xterm's description: counted ones, a
// one-cell delete, and insert mode.
platform::RowShifts XtermShifts() {
    platform::RowShifts shifts;
    for (int count = 1; count <= platform::LongestShift; ++count) {
        // The index is the number of cells to move, so entry 0 is not filled: Delete[3] is "ESC [
        // 3 P", while Delete[1] uses the short form without a number.
        shifts.Delete[static_cast<size_t>(count)] = count == 1 ? "\x1b[P" : "\x1b[" + std::to_string(count) + "P";
        shifts.Insert[static_cast<size_t>(count)] = "\x1b[" + std::to_string(count) + "@";
    }
    shifts.InsertModeOn = "\x1b[4h";
    shifts.InsertModeOff = "\x1b[4l";
    return shifts;
}

// An older terminal's: a one-cell delete and insert mode.
platform::RowShifts DeleteOneAndInsertMode() {
    platform::RowShifts shifts;
    for (int count = 1; count <= platform::LongestShift; ++count) {
        // Several cells are deleted by repeating the one-cell delete: Delete[3] holds it three
        // times. Insert is left empty, so insert mode is the only way to move cells right.
        for (int i = 0; i < count; ++i) shifts.Delete[static_cast<size_t>(count)] += "\x1b[P";
    }
    shifts.InsertModeOn = "\x1b[4h";
    shifts.InsertModeOff = "\x1b[4l";
    return shifts;
}

// Takes away both ways of moving cells right, the counted insert and insert mode; with either
// left, the writer could still insert.
platform::RowShifts OnlyDeletes() {
    platform::RowShifts shifts = XtermShifts();
    shifts.Insert = {};
    shifts.InsertModeOn.clear();
    shifts.InsertModeOff.clear();
    return shifts;
}

platform::RowShifts OnlyInserts() {
    platform::RowShifts shifts = XtermShifts();
    shifts.Delete = {};
    return shifts;
}

// Tells whether the output moves cells sideways. The letters P and @ can also be glyphs of the
// picture, so they count only as the end of a sequence: in "ESC [ 3 P" the search steps back over
// the 3 and finds "ESC [", while in "ESC [ 5 H P" it meets the H and goes on.
bool SendsShifts(const std::string& bytes) {
    for (const char* sequence : {"P", "@", "\x1b[4h"}) {
        for (size_t at = bytes.find(sequence); at != std::string::npos; at = bytes.find(sequence, at + 1)) {
            // The insert mode sequence is complete in itself, so finding it is proof enough.
            if (sequence[0] == '\x1b') return true;
            // The final byte of a sequence: after "\e[" and digits only.
            size_t start = at;
            while (start > 0 && bytes[start - 1] >= '0' && bytes[start - 1] <= '9') --start;
            if (start >= 2 && bytes[start - 1] == '[' && bytes[start - 2] == '\x1b') return true;
        }
    }
    return false;
}

// Holds a text screen in PC layout, the writer under test and a model terminal. A test changes
// Cells or the cursor, calls Render, which passes the writer's bytes to the model, and then
// compares the model with Cells. The writer and the model both carry state from picture to
// picture, so they have to stay in step.
class ScreenOutput : public ::testing::Test {
protected:
    // Replaces the writer and the model together, as a new writer knows nothing of what an old
    // model shows. Row shifts must be given again afterwards, because they belong to the replaced
    // writer. Cells and the cursor keep their values.
    void Use(const TerminalTraits& traits) {
        Writer = ScreenWriter(traits);
        Model = TerminalModel(traits.Rows, traits.Columns, traits.BackColourErase);
        Traits = traits;
    }

    // Points at the fixture's own cells rather than at a copy. The video mode must fit the traits:
    // 7 for a terminal without colours, 3 for the others.
    ScreenState State() {
        ScreenState state;
        state.Cells = Cells.data();
        state.CursorColumn = CursorColumn;
        state.CursorRow = CursorRow;
        state.CursorFirstLine = CursorFirst;
        state.CursorLastLine = CursorLast;
        state.Blink = Blink;
        state.VideoMode = Traits.Depth == ColourDepth::None ? 7 : 3;
        return state;
    }

    // Hands on to the model whatever the writer sent. A test that calls Writer.Render directly
    // leaves the model behind, and must replace it before comparing again.
    std::string Render() {
        std::string out;
        Writer.Render(State(), out);
        Model.Feed(out);
        return out;
    }

    // A cell is two bytes, the character and then its attribute, with rows and columns counted
    // from 1. Column 40 of row 12 is at (11 * 80 + 39) * 2 = 1838, its attribute at 1839.
    void Set(int column, int row, uint8_t character, uint8_t attribute) {
        Cells[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2)] = character;
        Cells[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + 1)] = attribute;
    }

    // The model shows what the buffer holds: glyphs, and colours where they show.
    // On a terminal a row short, the rows the writer chose, from the top.
    void ExpectModelShowsBuffer(const std::string& when) {
        int faults = 0;
        // If the writer shows rows 2 to 25, buffer row 2 stands on the model's row 1; the cursor's
        // row below is shifted in the same way.
        const int first = Writer.FirstRowShown();
        const int last = first + Writer.RowsShown() - 1;
        for (int row = first; row <= last; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
                const auto look = platform::LookOfCell(Cells[at], Cells[at + 1], Traits.Depth, Blink);
                const TerminalModel::Cell& shown = Model.At(row - first + 1, column);
                bool same = shown.Glyph == look.Glyph && shown.Background == look.Background &&
                            shown.Reverse == look.Reverse && shown.Underline == look.Underline;
                // A space shows no foreground, bold or blink, so the writer is free to leave them
                // as they are and save bytes. Background, reverse and underline show on a space
                // too and were compared above.
                if (look.Glyph != U' ') {
                    same = same && shown.Foreground == look.Foreground && shown.Bold == look.Bold &&
                           shown.Blink == look.Blink;
                }
                // Reports at most five cells, so one misplaced row doesn't bury the message under
                // 80 others.
                if (!same && ++faults <= 5) {
                    ADD_FAILURE() << when << ": cell " << column << "," << row << " shows U+" << std::hex
                                  << unsigned(shown.Glyph) << " fg " << std::dec << shown.Foreground << " bg "
                                  << shown.Background << ", wanted U+" << std::hex << unsigned(look.Glyph) << " fg "
                                  << std::dec << look.Foreground << " bg " << look.Background;
                }
            }
        }
        // A first line below the last one means no cursor, as on the PC; the tests use 1 and 0.
        // The position of a hidden cursor is not compared.
        const bool hidden = CursorFirst > CursorLast;
        EXPECT_EQ(Model.CursorVisible(), !hidden) << when;
        if (!hidden) {
            EXPECT_EQ(Model.CursorRow(), CursorRow - first + 1) << when;
            EXPECT_EQ(Model.CursorColumn(), CursorColumn) << when;
        }
    }

    void FillBlank(uint8_t attribute = 0x07) {
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) Set(column, row, ' ', attribute);
        }
    }

    // Scrolls rows top to bottom by one in the buffer, as a program would; the row that becomes
    // free is filled with spaces in the attribute.
    void ScrollRows(int top, int bottom, bool up, uint8_t attribute) {
        // A row takes 160 bytes. row(26) is the end of the buffer, which is valid as the end of a
        // copy.
        auto row = [this](int r) { return Cells.begin() + (r - 1) * 160; };
        if (up) {
            std::copy(row(top + 1), row(bottom + 1), row(top));
            for (int column = 1; column <= 80; ++column) Set(column, bottom, ' ', attribute);
        } else {
            // Source and target overlap, so moving down has to copy from the end; a forward copy
            // would repeat the top row all the way down.
            std::copy_backward(row(top), row(bottom), row(bottom + 1));
            for (int column = 1; column <= 80; ++column) Set(column, top, ' ', attribute);
        }
    }

    // A screen where every cell differs from its neighbours in glyph and
    // colour, as the aerial view's marks in their three colours.
    void FillVaried() {
        constexpr std::array<uint8_t, 3> colours = {0x1A, 0x4E, 0x0B};
        for (int row = 1; row <= 25; ++row) {
            // The letter moves on by 1 per column and by 7 per row, and the colour changes with
            // each step. Drawing such a row again needs a colour sequence for cell after cell, so
            // a shift saves a great deal.
            for (int column = 1; column <= 80; ++column) {
                Set(column, row, static_cast<uint8_t>('A' + (row * 7 + column) % 26), colours[static_cast<size_t>((row + column) % 3)]);
            }
        }
    }

    // Moves cells First .. Last of the row by `count` to the left or right within
    // that span; the cells that come in get the character and attribute.
    void MoveCells(int row, int first, int last, int count, bool left, uint8_t character, uint8_t attribute) {
        auto cell = [this, row](int column) { return Cells.begin() + ((row - 1) * 80 + column - 1) * 2; };
        if (left) {
            // With First 10, Last 80 and a count of 1, cells 11 to 80 go to 10 to 79 and cell 80
            // is filled. The count must not exceed the length of the span.
            std::copy(cell(first + count), cell(last + 1), cell(first));
            for (int column = last - count + 1; column <= last; ++column) Set(column, row, character, attribute);
        } else {
            // Overlapping cells that move right must be copied from the end, or the first ones
            // would overwrite those still to be read.
            std::copy_backward(cell(first), cell(last - count + 1), cell(last + 1));
            for (int column = first; column < first + count; ++column) Set(column, row, character, attribute);
        }
    }

    // What the model shows right of the screen's 80 columns.
    std::vector<char32_t> BeyondTheScreen() const {
        std::vector<char32_t> glyphs;
        for (int row = 1; row <= Traits.Rows; ++row) {
            for (int column = 81; column <= Traits.Columns; ++column) glyphs.push_back(Model.At(row, column).Glyph);
        }
        return glyphs;
    }

    TerminalTraits Traits;
    ScreenWriter Writer{TerminalTraits{}};
    TerminalModel Model{25, 80, true};
    // 25 rows of 80 cells with two bytes each.
    std::array<uint8_t, 4000> Cells{};
    int CursorColumn = 1, CursorRow = 1;
    uint8_t CursorFirst = 6, CursorLast = 7;
    bool Blink = true;
};

TEST_F(ScreenOutput, RandomChangesAlwaysEndInTheBuffersPicture) {
    // Covers the colour depths and cursor controls, terminals with and without background colour
    // erase, larger ones, and ones of 24 rows, where the writer must choose which rows to show.
    const std::vector<TerminalTraits> terminals = {
        {ColourDepth::Full, platform::CursorControl::Decscusr, true, 25, 80},
        {ColourDepth::Sixteen, platform::CursorControl::None, true, 30, 100},
        {ColourDepth::Eight, platform::CursorControl::LinuxConsole, false, 25, 80},
        {ColourDepth::None, platform::CursorControl::Decscusr, true, 26, 80},
        {ColourDepth::Full, platform::CursorControl::Decscusr, true, 24, 80},
        {ColourDepth::Eight, platform::CursorControl::None, false, 24, 80},
    };
    for (const TerminalTraits& traits : terminals) {
        Use(traits);
        // The fixed seed starts anew for each terminal, so a step number in a failure message can
        // be reached again by running the same build.
        std::mt19937 random(7);
        auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        FillBlank();
        for (int step = 0; step < 300; ++step) {
            switch (pick(0, 6)) {
            case 0:
                for (int i = pick(1, 40); i > 0; --i) {
                    // Characters and attributes take in all byte values, including those that
                    // would be controls if they were sent as they are.
                    Set(pick(1, 80), pick(1, 25), static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)));
                }
                break;
            case 1: {
                const int row = pick(1, 25), from = pick(1, 80);
                const auto attribute = static_cast<uint8_t>(pick(0, 255));
                // Blank to the end of the row in one attribute: the kind of change where erasing
                // can take the place of drawing spaces.
                for (int column = from; column <= 80; ++column) Set(column, row, ' ', attribute);
                break;
            }
            case 2: {
                const int top = pick(1, 24), bottom = pick(top + 1, 25);
                ScrollRows(top, bottom, pick(0, 1) == 1, static_cast<uint8_t>(pick(0, 1) ? 0x07 : 0x1E));
                break;
            }
            case 3:
                CursorColumn = pick(1, 80), CursorRow = pick(1, 25);
                // The two lines are picked independently, so the first is often greater than the
                // last and the cursor is hidden.
                CursorFirst = static_cast<uint8_t>(pick(0, 7)), CursorLast = static_cast<uint8_t>(pick(0, 7));
                break;
            case 4:
                if (pick(0, 9) == 0) Blink = !Blink;
                break;
            case 5:
                if (pick(0, 19) == 0) Writer.Forget();
                break;
            default:
                // The row is picked again for each column, so the letters are scattered over the
                // screen and give many short runs instead of one full row.
                for (int column = 1; column <= 80; ++column) Set(column, pick(1, 25), static_cast<uint8_t>('A' + column % 26), 0x1F);
                break;
            }
            const std::string sent = Render();
            ExpectModelShowsBuffer("step " + std::to_string(step) + " of terminal " + std::to_string(&traits - terminals.data()));
            // Stops at the first wrong picture, since the later ones would build on it. The bytes
            // are printed with "<E>" for Esc, so the message can't act on the terminal it is read
            // on.
            if (HasFailure()) {
                std::string shown;
                for (char c : sent) shown += (c == 0x1b ? std::string("<E>") : std::string(1, c));
                ADD_FAILURE() << shown.substr(0, 3000);
            }
            if (HasFailure()) return;
        }
    }
}

// Rows that moved sideways, all of them or a span, are moved by the
// terminal's character delete and insert where it has them, the cells around
// the span stay, and the terminal shows the buffer's picture; without the
// sequences the row is drawn as before.
TEST_F(ScreenOutput, RowsMovedSidewaysAreMovedByTheTerminal) {
    struct Terminal {
        const char* Name;
        TerminalTraits Traits;
        platform::RowShifts Shifts;
        bool Moves;
    };
    const std::vector<Terminal> terminals = {
        {"xterm", {ColourDepth::Full, platform::CursorControl::Decscusr, true, 25, 80}, XtermShifts(), true},
        {"delete and insert mode, no colour erase", {ColourDepth::Sixteen, platform::CursorControl::None, false, 25, 80},
         DeleteOneAndInsertMode(), true},
        {"wider and taller", {ColourDepth::Full, platform::CursorControl::Decscusr, true, 30, 100}, XtermShifts(), true},
        {"a row short", {ColourDepth::Full, platform::CursorControl::Decscusr, true, 24, 80}, XtermShifts(), true},
        {"none", {ColourDepth::Full, platform::CursorControl::Decscusr, true, 25, 80}, platform::RowShifts{}, false},
    };
    // First and Last are columns and both belong to the span; Left is the way the cells go, so a
    // step right in the view moves them left. Character and Attribute fill the cells that come in.
    struct Move {
        const char* Name;
        int Row, First, Last, Count;
        bool Left;
        uint8_t Character, Attribute;
    };
    const std::vector<Move> moves = {
        {"a step right in the aerial view", 5, 1, 80, 1, true, 0xB0, 0x0C},
        {"a step left in the aerial view", 5, 1, 80, 1, false, 0xB0, 0x0A},
        {"a blank coming in", 7, 1, 80, 1, true, ' ', 0x0F},
        {"Delete at column 10", 9, 10, 80, 1, true, ' ', 0x1F},
        {"a character inserted at column 10", 9, 10, 80, 1, false, 'x', 0x1F},
        {"a span moved left", 12, 20, 40, 1, true, '#', 0x2F},
        {"a span moved right", 12, 20, 40, 1, false, '#', 0x2F},
        {"three cells left", 25, 1, 80, 3, true, ' ', 0x07},
        {"three cells right within a span", 2, 30, 79, 3, false, ' ', 0x70},
        {"the top row", 1, 1, 80, 2, true, 'z', 0x4E},
    };
    for (const Terminal& terminal : terminals) {
        for (const Move& move : moves) {
            const std::string name = std::string(move.Name) + " on " + terminal.Name;
            Use(terminal.Traits);
            Writer.UseRowShifts(terminal.Shifts);
            ScreenWriter redraw(terminal.Traits);  // the same screens without the sequences
            FillVaried();
            CursorRow = 14, CursorColumn = 40;
            std::string ignored;
            // Both writers first draw the same screen, so that their second outputs contain only
            // the answer to the move and can be compared.
            Render();
            redraw.Render(State(), ignored);
            const std::vector<char32_t> beyond = BeyondTheScreen();
            MoveCells(move.Row, move.First, move.Last, move.Count, move.Left, move.Character, move.Attribute);
            const std::string sent = Render();
            ExpectModelShowsBuffer(name);
            // A character delete also moves what stands right of column 80 on a wider terminal, so
            // the writer has to put back or avoid that shift.
            EXPECT_EQ(BeyondTheScreen(), beyond) << name;
            std::string drawn;
            redraw.Render(State(), drawn);
            const int firstShown = Writer.FirstRowShown();
            // With the cursor on row 14, a terminal of 24 rows shows rows 2 to 25, so the move on
            // row 1 must send nothing.
            if (move.Row < firstShown || move.Row >= firstShown + Writer.RowsShown()) {
                EXPECT_EQ(sent, "") << name << ": a row out of view";
            } else if (terminal.Moves) {
                EXPECT_TRUE(SendsShifts(sent)) << name;
                // The moved row must cost less than a third of drawing it again. Merely containing
                // a shift would not be enough, as the writer could send one and then redraw the
                // cells.
                EXPECT_LT(sent.size() * 3, drawn.size()) << name << ": " << sent.size() << " bytes";
            } else {
                // Empty row shifts must make no difference at all, down to the byte.
                EXPECT_EQ(sent, drawn) << name;
            }
            if (HasFailure()) return;
        }
    }
}

// A whole-row step of the aerial view on xterm: to the row's start, one
// delete, to its end, the new cell; then the cursor back.
TEST_F(ScreenOutput, ASidewaysStepSendsADeleteAndTheNewCell) {
    Use(TerminalTraits{});
    Writer.UseRowShifts(XtermShifts());
    FillVaried();
    CursorRow = 14, CursorColumn = 80;
    Render();
    MoveCells(5, 1, 80, 1, true, 0xB0, 0x0B);
    const std::string sent = Render();
    // After the delete the cursor is still in column 1, so 79 steps right bring it to column 80.
    // B0h is sent as the UTF-8 of the light shade. The last move is needed because drawing left
    // the cursor on row 5.
    EXPECT_EQ(sent, "\x1b[5H\x1b[P\x1b[79C\x1b[38;5;87;48;5;16m\xe2\x96\x91\x1b[14;80H");
    ExpectModelShowsBuffer("after the step");
}

// Cells that a shift brings in blank, in the colour the terminal erases in,
// need nothing more; where it erases in its own colour they are drawn.
TEST_F(ScreenOutput, BlanksComingInTakeThePenWhereTheTerminalErasesInIt) {
    for (bool erasesInColour : {true, false}) {
        TerminalTraits traits;
        traits.BackColourErase = erasesInColour;
        Use(traits);
        Writer.UseRowShifts(XtermShifts());
        FillVaried();
        // Hidden, so that no cursor shape is sent: "ESC [ 3 space q" contains a space, which the
        // search below would take for a drawn blank.
        CursorFirst = 1, CursorLast = 0;
        Render();
        MoveCells(9, 10, 80, 1, true, ' ', 0x1F);
        const std::string sent = Render();
        ExpectModelShowsBuffer(erasesInColour ? "colour erase" : "no colour erase");
        // Only the part from the delete onwards counts, where a space can only be the incoming
        // cell being drawn. Without any delete, substr throws and the test fails.
        const std::string tail = sent.substr(sent.find("\x1b[P"));
        EXPECT_EQ(tail.find(' ') != std::string::npos, !erasesInColour) << tail;
    }
}

// Random sideways moves of spans, by up to ten cells, among other changes,
// on terminals with some or all of the sequences: after every picture the
// terminal shows the buffer.
TEST_F(ScreenOutput, RandomSidewaysMovesAlwaysEndInTheBuffersPicture) {
    struct Terminal {
        TerminalTraits Traits;
        platform::RowShifts Shifts;
    };
    const std::vector<Terminal> terminals = {
        {{ColourDepth::Full, platform::CursorControl::Decscusr, true, 25, 80}, XtermShifts()},
        {{ColourDepth::Eight, platform::CursorControl::None, false, 25, 80}, DeleteOneAndInsertMode()},
        {{ColourDepth::Full, platform::CursorControl::Decscusr, true, 24, 80}, XtermShifts()},
        {{ColourDepth::Sixteen, platform::CursorControl::None, true, 26, 100}, XtermShifts()},
        {{ColourDepth::Full, platform::CursorControl::Decscusr, true, 25, 80}, OnlyDeletes()},
        {{ColourDepth::None, platform::CursorControl::Decscusr, true, 25, 80}, OnlyInserts()},
    };
    for (const Terminal& terminal : terminals) {
        Use(terminal.Traits);
        Writer.UseRowShifts(terminal.Shifts);
        std::mt19937 random(11);
        auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        FillVaried();
        for (int step = 0; step < 400; ++step) {
            // Six of the ten numbers go to the sideways moves in the default case; the others mix
            // in changes that such moves must get along with.
            switch (pick(0, 9)) {
            case 0:
                for (int i = pick(1, 10); i > 0; --i) {
                    Set(pick(1, 80), pick(1, 25), static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)));
                }
                break;
            case 1: {
                const int top = pick(1, 24), bottom = pick(top + 1, 25);
                ScrollRows(top, bottom, pick(0, 1) == 1, 0x07);
                break;
            }
            case 2:
                CursorColumn = pick(1, 80), CursorRow = pick(1, 25);
                CursorFirst = static_cast<uint8_t>(pick(0, 7)), CursorLast = static_cast<uint8_t>(pick(0, 7));
                break;
            case 3:
                if (pick(0, 9) == 0) Blink = !Blink;
                if (pick(0, 9) == 0) Writer.Forget();
                break;
            default: {
                // The limits keep at least one cell of the span in place of another: with a count
                // of 10, first is at most 70 and last at least first + 10, so 11 cells or more
                // take part.
                const int count = pick(1, 10), first = pick(1, 80 - count), last = pick(first + count, 80);
                const bool blank = pick(0, 1) == 1;
                // One to three rows next to each other, with top limited so that the last is at
                // most row 25: for three rows, 23 to 25. Each row picks its own direction.
                const int rows = pick(1, 3), top = pick(1, 26 - rows);
                for (int row = top; row < top + rows; ++row) {
                    MoveCells(row, first, last, count, pick(0, 1) == 1, static_cast<uint8_t>(blank ? ' ' : pick(0, 255)),
                              static_cast<uint8_t>(pick(0, 255)));
                }
                break;
            }
            }
            const std::string sent = Render();
            ExpectModelShowsBuffer("step " + std::to_string(step) + " of terminal " +
                                   std::to_string(&terminal - terminals.data()));
            if (HasFailure()) {
                std::string shown;
                for (char c : sent) shown += (c == 0x1b ? std::string("<E>") : std::string(1, c));
                ADD_FAILURE() << shown.substr(0, 3000);
                return;
            }
        }
    }
}

TEST_F(ScreenOutput, AnUnchangedScreenSendsNothing) {
    Use(TerminalTraits{});
    FillBlank(0x1F);
    Render();
    // The cursor did not change either, so not even its position may be sent again.
    EXPECT_EQ(Render(), "");
}

TEST_F(ScreenOutput, OneChangedCellSendsTheMoveAndTheGlyph) {
    Use(TerminalTraits{});
    FillBlank();
    CursorFirst = 1, CursorLast = 0;  // hidden
    Render();
    Set(40, 12, 'X', 0x07);
    // No colour is sent, because the pen still has attribute 07h from the blank screen. Writing
    // the X leaves the cursor in column 41, which is why the next cell needs no move.
    EXPECT_EQ(Render(), "\x1b[12;40HX");
    Set(41, 12, 0xDB, 0x07);
    EXPECT_EQ(Render(), "\xe2\x96\x88");  // the cursor is already there
}

TEST_F(ScreenOutput, AScrolledScreenIsScrolledByTheTerminal) {
    Use(TerminalTraits{});
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) Set(column, row, static_cast<uint8_t>('A' + (row + column) % 26), 0x1E);
    }
    CursorFirst = 1, CursorLast = 0;
    Render();
    ScrollRows(1, 25, true, 0x1E);
    const std::string sent = Render();
    // Far fewer bytes than the 80 characters of a single row, so neither the moved rows nor the
    // blank one can have been drawn.
    EXPECT_LT(sent.size(), 30u) << sent;
    ExpectModelShowsBuffer("after the scroll");
    // Part of the screen, so scrolling margins have to be set and taken back, and the row coming
    // in has a different attribute; hence the slightly higher limit.
    ScrollRows(3, 20, false, 0x07);
    const std::string down = Render();
    EXPECT_LT(down.size(), 40u) << down;
    ExpectModelShowsBuffer("after a scroll down within rows");
}

TEST_F(ScreenOutput, CellBytesNeverReachTheTerminalAsControls) {
    Use(TerminalTraits{});
    // The length is given because the text holds a zero byte, where a plain literal would end.
    const std::string payload("\x1b]0;PWNED\x07\x1b[2J\x9b" "31m\x00\x08\x0a\x0d\x7f\x90\x9d", 23);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // The index runs on from one row to the next, so the bytes stand side by side in their
            // order and would form whole sequences if they were sent raw.
            Set(column, row, static_cast<uint8_t>(payload[static_cast<size_t>((row * 80 + column) % 23)]), 0x07);
        }
    }
    const std::string sent = Render();
    EXPECT_EQ(sent.find("\x1b]"), std::string::npos);
    EXPECT_EQ(sent.find('\x07'), std::string::npos);
    EXPECT_EQ(sent.find('\x00'), std::string::npos);
    const size_t clear = sent.find("\x1b[2J");
    EXPECT_EQ(sent.find("\x1b[2J", clear + 1), std::string::npos);  // only the writer's own clear
    ExpectModelShowsBuffer("payload");
}

TEST_F(ScreenOutput, CursorShapesAreSentWhenTheyChange) {
    Use(TerminalTraits{});
    FillBlank();
    CursorColumn = 5, CursorRow = 3;
    CursorFirst = 6, CursorLast = 7;
    const std::string first = Render();
    EXPECT_NE(first.find("\x1b[?25h\x1b[3 q"), std::string::npos);
    CursorFirst = 4;
    // Only the shape goes out, as visibility and position are unchanged. Hiding the cursor, in
    // turn, sends no shape.
    EXPECT_EQ(Render(), "\x1b[5 q");
    CursorFirst = 1, CursorLast = 0;
    EXPECT_EQ(Render(), "\x1b[?25l");
}

TEST_F(ScreenOutput, ASmallTerminalGetsTheRequestAndABigOneTheScreenAgain) {
    Use(TerminalTraits{});
    FillBlank();
    Set(1, 1, 'Q', 0x07);
    Render();
    Writer.Resize(24, 80);
    // 24 rows are enough although the screen has 25, as one row can be left out of view; columns
    // cannot, so 79 are too few.
    EXPECT_FALSE(Writer.TooSmall());
    Writer.Resize(23, 80);
    EXPECT_TRUE(Writer.TooSmall());
    std::string request;
    // Goes past the model, since the request is not the buffer's picture.
    Writer.Render(State(), request);
    EXPECT_NE(request.find("Please enlarge the terminal to at least 80 x 24"), std::string::npos);
    EXPECT_NE(request.find("To leave, press Ctrl+C twice."), std::string::npos);
    Writer.Resize(25, 79);
    EXPECT_TRUE(Writer.TooSmall());
    Writer.Resize(25, 80);
    // Starts with unwritten cells, so the comparison passes only if the writer sends the complete
    // screen after a resize instead of the differences.
    Model = TerminalModel(25, 80, true);
    Render();
    ExpectModelShowsBuffer("after the resize");
}

// A terminal of 24 rows shows rows 2-25 (the message and status lines in
// view) while the cursor is below row 1, and rows 1-24 while it is on row 1.
TEST_F(ScreenOutput, ATerminalARowShortFollowsTheCursor) {
    TerminalTraits traits;
    traits.Rows = 24;
    Use(traits);
    // A different letter at the start of each row makes a view that is off by one row show up.
    for (int row = 1; row <= 25; ++row) Set(1, row, static_cast<uint8_t>('A' + row - 1), 0x1E);
    struct Step {
        int CursorRow;
        int FirstShown;
    };
    // Row 2 is visible in both views, yet the view goes back to rows 2 to 25 as soon as the cursor
    // leaves row 1. The repeated step on row 1 checks that the view then stays put.
    const std::vector<Step> steps = {{20, 2}, {25, 2}, {1, 1}, {1, 1}, {2, 2}, {24, 2}, {1, 1}, {13, 2}};
    for (const Step& step : steps) {
        CursorRow = step.CursorRow;
        CursorColumn = 5;
        Set(10, step.CursorRow, 'x', 0x4F);  // typing where the cursor is
        Render();
        EXPECT_EQ(Writer.FirstRowShown(), step.FirstShown) << "cursor on row " << step.CursorRow;
        ExpectModelShowsBuffer("cursor on row " + std::to_string(step.CursorRow));
    }
}

// Without a cursor the view follows the rows a change touched, and stays
// where it is while those rows are in view.
TEST_F(ScreenOutput, ATerminalARowShortWithoutCursorFollowsTheChange) {
    TerminalTraits traits;
    traits.Rows = 24;
    Use(traits);
    CursorFirst = 1, CursorLast = 0;
    FillBlank();
    Render();
    EXPECT_EQ(Writer.FirstRowShown(), 2) << "the first screen";
    struct Step {
        const char* Name;
        std::vector<int> Rows;
        int FirstShown;
    };
    // The steps build on each other. Rows 2 and 3 fit both views, so the highlight keeps the view
    // at row 1; row 12 likewise keeps it at row 2. Rows 1 and 25 can't be shown together, and then
    // the lower view wins.
    const std::vector<Step> steps = {
        {"a box at the top", {1, 2, 3}, 1},
        {"its highlight moves", {2, 3}, 1},
        {"nothing changes", {}, 1},
        {"the status line", {25}, 2},
        {"the middle", {12}, 2},
        {"the top again", {1}, 1},
        {"top and bottom at once", {1, 25}, 2},
    };
    uint8_t character = 'a';
    for (const Step& step : steps) {
        for (int row : step.Rows) Set(40, row, character, 0x70);
        // A new character for each step, as writing the same one again would not count as a
        // change: row 1 is used three times.
        ++character;
        Render();
        EXPECT_EQ(Writer.FirstRowShown(), step.FirstShown) << step.Name;
        ExpectModelShowsBuffer(step.Name);
    }
}

// Growing to 25 rows shows the whole screen from row 1; shrinking to 24
// chooses the rows again; every time the terminal shows all of what it shows.
TEST_F(ScreenOutput, ResizingBetween24And25RowsRedrawsTheScreen) {
    TerminalTraits traits;
    traits.Rows = 24;
    Use(traits);
    for (int row = 1; row <= 25; ++row) Set(3, row, static_cast<uint8_t>('a' + row - 1), 0x2F);
    CursorRow = 20;
    Render();
    ExpectModelShowsBuffer("at 24 rows");
    for (int rows : {25, 24, 30, 24}) {
        Writer.Resize(rows, 80);
        // A new model each time, so that cells which the writer fails to send again after the
        // resize are noticed.
        Model = TerminalModel(rows, 80, true);
        Traits.Rows = rows;
        Render();
        EXPECT_EQ(Writer.FirstRowShown(), rows == 24 ? 2 : 1) << rows << " rows";
        ExpectModelShowsBuffer("after resizing to " + std::to_string(rows) + " rows");
    }
    // Without a cursor, a terminal shrunk to 24 rows shows the bottom ones,
    // wherever the last change was.
    CursorFirst = 1, CursorLast = 0;
    Writer.Resize(25, 80);
    Model = TerminalModel(25, 80, true);
    Traits.Rows = 25;
    // A change on row 1 would bring the view to row 1 on a terminal of 24 rows. Here it is made at
    // 25 rows, and shrinking must choose the bottom rows all the same.
    Set(5, 1, 'T', 0x07);
    Render();
    Writer.Resize(24, 80);
    Model = TerminalModel(24, 80, true);
    Traits.Rows = 24;
    Render();
    EXPECT_EQ(Writer.FirstRowShown(), 2);
    ExpectModelShowsBuffer("shrunk without a cursor");
}

// A terminal that would send Alt+letter as the letter with bit 7 set (typed
// as an accented letter here) is asked to send Esc and the letter, and gets
// its own setting back at the end; the session ends as it found the terminal.
TEST(TerminalSession, OpeningAsksForEscWithAltAndClosingGivesTheSettingBack) {
    const ScreenWriter writer(TerminalTraits{});
    const std::string opening = writer.Opening();
    const size_t saved = opening.find("\x1b[?1036s");
    const size_t set = opening.find("\x1b[?1036h");
    ASSERT_NE(saved, std::string::npos);
    ASSERT_NE(set, std::string::npos);
    // The save has to come first; otherwise the value saved would be the one just set, and
    // restoring it at the end would change nothing.
    EXPECT_LT(saved, set);
    const std::string closing = writer.Closing();
    EXPECT_NE(closing.find("\x1b[?1036r"), std::string::npos);
    EXPECT_NE(closing.find("\x1b[?25h"), std::string::npos);
    EXPECT_NE(closing.find("\x1b[?7h"), std::string::npos);
    // The program never showed a cursor: the terminal's shape is left alone.
    EXPECT_EQ(closing.find(" q"), std::string::npos);
}

// Once the program has shaped the cursor, the end gives the terminal the
// shape it had: as the terminal said, else by the description's reset, else
// by the general reset.
TEST(TerminalSession, ClosingGivesTheCursorShapeBackOnlyWhenItWasChanged) {
    struct Case {
        const char* Name;
        platform::CursorControl Control;
        std::string Restore;
        bool CursorShown;
        std::string Wanted;  // in the closing; "" for no shape at all
    };
    const std::vector<Case> cases = {
        {"shape said by the terminal", platform::CursorControl::Decscusr, "\x1b[2 q", true, "\x1b[2 q"},
        {"the general reset", platform::CursorControl::Decscusr, "", true, "\x1b[0 q"},
        {"never shown", platform::CursorControl::Decscusr, "\x1b[2 q", false, ""},
        {"the console's reset", platform::CursorControl::LinuxConsole, "", true, "\x1b[?0c"},
        {"no cursor control", platform::CursorControl::None, "", true, ""},
    };
    std::array<uint8_t, 4000> cells{};
    for (const Case& c : cases) {
        TerminalTraits traits;
        traits.Cursor = c.Control;
        // A new writer for each case, because it remembers whether it has ever shaped the cursor.
        ScreenWriter writer(traits);
        platform::SessionModes modes;
        modes.CursorRestore = c.Restore;
        writer.UseModes(modes);
        ScreenState state;
        state.Cells = cells.data();
        state.CursorFirstLine = c.CursorShown ? 6 : 1;
        state.CursorLastLine = c.CursorShown ? 7 : 0;
        std::string out;
        writer.Render(state, out);
        const std::string closing = writer.Closing();
        if (c.Wanted.empty()) {
            EXPECT_EQ(closing.find(" q"), std::string::npos) << c.Name;
            // The console's cursor sequence ends in 'c', the other kind in " q", so neither may
            // occur when no shape is expected.
            EXPECT_EQ(closing.find("c"), std::string::npos) << c.Name;
        } else {
            EXPECT_NE(closing.find(c.Wanted), std::string::npos) << c.Name;
        }
        // A shape counts as changed only if a cursor was shown and the terminal has a way to shape
        // it.
        EXPECT_EQ(writer.CursorShapeChanged(), c.CursorShown && c.Control != platform::CursorControl::None) << c.Name;
    }
}

// The keypad's application mode and mouse reports are asked for at the start
// and switched off at the end, mouse reports only where they are wanted.
TEST(TerminalSession, KeypadAndMouseModesAreTakenAndGivenBack) {
    for (bool mouse : {true, false}) {
        ScreenWriter writer(TerminalTraits{});
        platform::SessionModes modes;
        // Arbitrary strings to the writer: they must turn up unaltered in the opening and the
        // closing.
        modes.KeypadOn = "\x1b[?1h\x1b=";
        modes.KeypadOff = "\x1b[?1l\x1b>";
        modes.Mouse = mouse;
        writer.UseModes(modes);
        const std::string opening = writer.Opening();
        const std::string closing = writer.Closing();
        EXPECT_NE(opening.find(modes.KeypadOn), std::string::npos);
        EXPECT_NE(closing.find(modes.KeypadOff), std::string::npos);
        // Comparing with `mouse` checks both directions: the modes are present when wanted and
        // absent when not. What the opening switches on with 'h', the closing must switch off with
        // 'l'.
        EXPECT_EQ(opening.find("\x1b[?1006h") != std::string::npos, mouse);
        EXPECT_EQ(opening.find("\x1b[?1000h") != std::string::npos, mouse);
        EXPECT_EQ(closing.find("\x1b[?1000l") != std::string::npos, mouse);
        EXPECT_EQ(closing.find("\x1b[?1006l") != std::string::npos, mouse);
    }
}

}  // namespace
