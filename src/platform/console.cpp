/*
 * Writes text straight into the active page of text video memory, as pairs of character and
 * attribute bytes, inside a window with its own cursor. The window, the cursor and a half-read key
 * live in Con; the attribute is CurColour. Output passes through WriteOne, which moves only the
 * cursor in Con, and the public functions then call SyncCursor once to move the hardware cursor.
 */
#include "platform/console.h"

#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace platform {

uint8_t CurColour = 0x07;

namespace {

// The cursor stays inside the window: Left <= Column <= Right and Top <= Row <= Bottom. Cell does
// no range check and relies on this.
struct ConsoleState {
    int Left = 1, Top = 1, Right = ScreenColumns, Bottom = ScreenRows;
    int Column = 1, Row = 1;  // absolute screen position of the cursor
    uint8_t PendingScan = 0;
    bool HasPending = false;
};

ConsoleState Con;

// Two bytes a cell, counted from 0: if ScreenColumns is 80, column 3 of row 2 is at (80 + 2) * 2 =
// 164.
uint8_t* Cell(int column, int row) {
    return VideoMemory(ActiveVideoSegment()) + ((row - 1) * ScreenColumns + (column - 1)) * 2;
}

void SyncCursor() { SetHardwareCursor(Con.Column, Con.Row); }

void ScrollWindowUp() {
    BiosScrollUp(static_cast<uint8_t>(Con.Left - 1), static_cast<uint8_t>(Con.Top - 1),
                 static_cast<uint8_t>(Con.Right - 1), static_cast<uint8_t>(Con.Bottom - 1),
                 CurColour);
}

// The column is kept; on the bottom row the text moves up and the cursor stays.
void LineFeed() {
    if (Con.Row < Con.Bottom) {
        ++Con.Row;
    } else {
        ScrollWindowUp();
    }
}

void PutVisible(uint8_t character) {
    uint8_t* cell = Cell(Con.Column, Con.Row);
    cell[0] = character;
    cell[1] = CurColour;
    // Wraps as soon as the last column is filled, so a character in the bottom right cell scrolls
    // the window at once.
    if (++Con.Column > Con.Right) {
        Con.Column = Con.Left;
        LineFeed();
    }
}

void WriteOne(uint8_t character) {
    switch (character) {
    case 7: ActiveFrontEnd().Bell(); break;
    case 8:
        if (Con.Column > Con.Left) --Con.Column;
        break;
    case 10: LineFeed(); break;
    case 13: Con.Column = Con.Left; break;
    default: PutVisible(character); break;
    }
}

}  // namespace

void ConWindow(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > ScreenColumns || bottom > ScreenRows || left > right ||
        top > bottom) {
        return;
    }
    Con.Left = left;
    Con.Top = top;
    Con.Right = right;
    Con.Bottom = bottom;
    // The old position may lie outside the new window, so the cursor has to move with it.
    Con.Column = left;
    Con.Row = top;
    SyncCursor();
}

int ConWindowLeft() { return Con.Left; }
int ConWindowTop() { return Con.Top; }
int ConWindowRight() { return Con.Right; }
int ConWindowBottom() { return Con.Bottom; }

void ConGotoXY(int column, int row) {
    int x = Con.Left + column - 1;
    int y = Con.Top + row - 1;
    // In a window from 10 to 20, column 11 gives x = 20 and is taken; column 12 gives 21 and is
    // ignored.
    if (column < 1 || row < 1 || x > Con.Right || y > Con.Bottom) return;
    Con.Column = x;
    Con.Row = y;
    SyncCursor();
}

int ConWhereX() { return Con.Column - Con.Left + 1; }
int ConWhereY() { return Con.Row - Con.Top + 1; }

void ConWriteChar(uint8_t character) {
    WriteOne(character);
    SyncCursor();
}

void ConWrite(std::string_view text) {
    for (char ch : text) WriteOne(static_cast<uint8_t>(ch));
    SyncCursor();
}

void ConWriteLine(std::string_view text) {
    ConWrite(text);
    WriteOne(13);
    WriteOne(10);
    SyncCursor();
}

void ConClrScr() {
    for (int row = Con.Top; row <= Con.Bottom; ++row) {
        for (int column = Con.Left; column <= Con.Right; ++column) {
            uint8_t* cell = Cell(column, row);
            cell[0] = ' ';
            cell[1] = CurColour;
        }
    }
    Con.Column = Con.Left;
    Con.Row = Con.Top;
    SyncCursor();
}

void ConClrEol() {
    for (int column = Con.Column; column <= Con.Right; ++column) {
        uint8_t* cell = Cell(column, Con.Row);
        cell[0] = ' ';
        cell[1] = CurColour;
    }
}

ConsoleView SaveConsoleView() {
    return {Con.Left, Con.Top, Con.Right, Con.Bottom, ConWhereX(), ConWhereY()};
}

void RestoreConsoleView(const ConsoleView& view) {
    // The window goes first: setting it homes the cursor, and the saved position is relative to
    // it.
    ConWindow(view.Left, view.Top, view.Right, view.Bottom);
    ConGotoXY(view.Column, view.Row);
}

uint8_t ConReadKey() {
    if (Con.HasPending) {
        Con.HasPending = false;
        return Con.PendingScan;
    }
    uint16_t key = BiosReadKey();
    auto character = static_cast<uint8_t>(key & 0xFF);
    auto scan = static_cast<uint8_t>(key >> 8);
    // E0h with a scan code is an extended key, E0h without one a plain character: 4800h and 48E0h
    // both give 0, then 48h on the next call, while 00E0h gives E0h.
    if (character == 0 || (character == 0xE0 && scan != 0)) {
        Con.PendingScan = scan;
        Con.HasPending = true;
        return 0;
    }
    return character;
}

// A waiting scan code counts as a key, since the next ConReadKey returns it without asking the
// BIOS.
bool ConKeyPressed() { return Con.HasPending || BiosKeyReady(); }

void ResetConsole() {
    Con = ConsoleState{};
    CurColour = 0x07;
    SyncCursor();
}

}  // namespace platform
