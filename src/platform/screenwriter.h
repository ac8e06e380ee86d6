#pragma once
// The bytes that bring a terminal from what it shows to what the video buffer
// holds: only the cells that differ, the fewest cursor moves, one colour
// change per run of cells, the terminal's own scrolling when rows moved and
// its own character delete and insert when part of a row moved sideways, and
// erasing to the end of the row for blank tails. Every cell is sent as the
// Unicode glyph of its code page 437 byte, so no byte of the buffer ever
// reaches the terminal as a control character.
#include <array>
#include <cstdint>
#include <string>

#include "platform/cellstyle.h"
#include "platform/frontend.h"
#include "platform/video.h"

namespace platform {

struct TerminalTraits {
    ColourDepth Depth = ColourDepth::Full;
    CursorControl Cursor = CursorControl::Decscusr;
    bool BackColourErase = true;  // erasing and scrolling fill with the current background
    int Rows = ScreenRows;        // the terminal's size
    int Columns = ScreenColumns;
};

// What a session asks of the terminal beyond the screen, and gives back.
struct SessionModes {
    // The keypad's application mode (the description's keypad-transmit strings).
    std::string KeypadOn, KeypadOff;
    bool Mouse = false;  // ask for mouse reports (xterm's SGR form)
    // What gives the terminal its own cursor shape back once the program has
    // changed it; empty: the general reset of the terminal's cursor control.
    std::string CursorRestore;
};

// The farthest a row may have moved sideways for the terminal to move it.
inline constexpr int LongestShift = 8;

// What the terminal description offers to move the rest of a row sideways:
// Delete[n] and Insert[n] take out or open up n cells at the cursor, which
// stays; insert mode makes the glyphs written push the row right. Empty
// where the description has none.
struct RowShifts {
    std::array<std::string, LongestShift + 1> Delete, Insert;
    std::string InsertModeOn, InsertModeOff;
};

// The fewest rows a terminal needs: one less than the screen, which then
// shows all rows but one (see ScreenWriter::FirstRowShown).
inline constexpr int FewestRows = ScreenRows - 1;

class ScreenWriter {
public:
    explicit ScreenWriter(const TerminalTraits& traits) : Traits(traits) {}
    void UseModes(const SessionModes& modes) { Modes = modes; }
    void UseRowShifts(const RowShifts& shifts) { Shifts = shifts; }
    const SessionModes& ModesInUse() const { return Modes; }

    // The terminal's size changed, or its contents are unknown (after a child
    // program or a resize): the next Render repaints everything.
    void Resize(int rows, int columns);
    void Forget();
    bool TooSmall() const { return Traits.Rows < FewestRows || Traits.Columns < ScreenColumns; }
    // The screen row at the terminal's top row: 1, or 2 on a terminal of 24
    // rows while the cursor (or, without one, the latest change) is below row 1.
    int FirstRowShown() const { return Top + 1; }
    int RowsShown() const { return Traits.Rows >= ScreenRows ? ScreenRows : FewestRows; }
    // The program changed the cursor's shape at some time.
    bool CursorShapeChanged() const { return ShapeEverSent; }
    const TerminalTraits& TraitsInUse() const { return Traits; }

    // Appends the bytes that make the terminal show the screen and its cursor.
    void Render(const ScreenState& screen, std::string& out);
    // Appends the bytes of a request to make the terminal larger.
    void RenderEnlargeRequest(std::string& out);
    // What starts and ends a session on the terminal (without the alternate screen).
    std::string Opening() const;
    std::string Closing() const;

private:
    struct Pen {
        int Foreground = -1, Background = -1;
        bool Bold = false, Blink = false, Underline = false, Reverse = false;
        bool operator==(const Pen&) const = default;
    };

    // Part of a row moved sideways by Count cells: Left, the cells of
    // First + Count .. Last are now at First .. Last - Count and new ones
    // come in at the end of the span; else those of First .. Last - Count
    // are now at First + Count .. Last and new ones come in at First.
    struct Shift {
        int Count = 0;
        bool Left = true;
        int First = 0, Last = 0;
    };
    // What drawing one row may change, to try two ways of drawing it.
    struct RowSnapshot {
        std::array<uint8_t, ScreenColumns * 2> Cells{};
        std::array<bool, ScreenColumns> Known{};
        int CursorRow = 0, CursorColumn = 0;
        Pen Current;
        bool PenKnown = false;
    };

    Pen PenOf(uint8_t character, uint8_t attribute, bool blink) const;
    void SetPen(const Pen& pen, std::string& out);
    void MoveTo(int row, int column, std::string& out);
    std::string MoveBytes(int row, int column) const;
    void RepaintAll(const uint8_t* cells, bool blink, std::string& out);
    void ScrollWhereRowsMoved(const uint8_t* cells, bool blink, std::string& out);
    void ScrollRegion(int top, int bottom, bool up, const uint8_t* cells, bool blink, std::string& out);
    void DrawRow(int row, const uint8_t* cells, bool blink, std::string& out);
    void DrawRowShiftingWhereCheaper(int row, const uint8_t* cells, bool blink, std::string& out);
    bool FindShift(int row, const uint8_t* cells, Shift& best) const;
    int SpanOfShift(int row, const uint8_t* cells, int count, bool left, Shift& span) const;
    bool CanShift(const Shift& shift) const;
    bool CanInsert(int count) const;
    void ApplyShift(int row, const Shift& shift, const uint8_t* cells, bool blink, std::string& out);
    void MoveShownCells(int row, const Shift& shift);
    void InsertCells(int row, int column, int count, const uint8_t* cells, bool blink, std::string& out);
    bool PenForBlanks(int row, int column, int count, const uint8_t* cells, bool blink, std::string& out);
    void MarkEntering(int row, int column, int count, const uint8_t* cells, bool known);
    RowSnapshot SnapshotOf(int row) const;
    void RestoreRow(int row, const RowSnapshot& snapshot);
    bool EraseTail(int row, int column, const uint8_t* cells, bool blink, std::string& out);
    void WriteCell(int row, int column, const uint8_t* cells, bool blink, std::string& out);
    void ShowCursor(const ScreenState& screen, std::string& out);
    bool RowShown(int shownRow, const uint8_t* cells, int wantedRow) const;
    bool CellShown(int index, const uint8_t* cells) const;
    int ChooseTop(const ScreenState& screen) const;
    bool CursorVisibleIn(const ScreenState& screen) const;

    TerminalTraits Traits;
    SessionModes Modes;
    RowShifts Shifts;
    bool ScreenKnown = false;
    bool ShownBlink = true;
    std::array<uint8_t, VideoBytes> Shown{};
    std::array<bool, ScreenColumns * ScreenRows> Known{};
    int CursorRow = 0;  // 1-based; 0 when unknown
    int CursorColumn = 0;
    Pen Current;
    bool PenKnown = false;
    int CursorVisible = -1;  // -1 unknown
    int ShapeShown = -1;
    bool ShapeEverSent = false;
    int Top = 0;  // screen rows above the terminal's first row
    // The screen as last rendered, to tell which rows a change touched.
    std::array<uint8_t, VideoBytes> LastScreen{};
    bool HaveLastScreen = false;
};

}  // namespace platform
