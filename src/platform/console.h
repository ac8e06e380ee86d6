#pragma once
// The console text library: a text cursor inside an output window and text
// written at it in CurColour.
#include <cstdint>
#include <string_view>

namespace platform {

// The one current text attribute, shared by the console and the screen toolkit.
extern uint8_t CurColour;

// The output window in screen coordinates (1-based, inclusive). Sets the cursor
// to the window's top-left cell. Invalid windows are ignored.
void ConWindow(int left, int top, int right, int bottom);
int ConWindowLeft();
int ConWindowTop();
int ConWindowRight();
int ConWindowBottom();

// The cursor, relative to the window (1,1 is its top-left cell). Positions
// outside the window are ignored.
void ConGotoXY(int column, int row);
int ConWhereX();
int ConWhereY();

// Writes at the cursor: byte 7 rings the bell, 8 moves one column left (not past
// the window's left edge), 13 returns to the left edge, 10 moves down a row;
// other bytes are shown. Output wraps at the window's right edge and scrolls the
// window at its bottom.
void ConWrite(std::string_view text);
void ConWriteChar(uint8_t character);
void ConWriteLine(std::string_view text = {});

// Blanks the window in CurColour and puts the cursor at its top-left cell.
void ConClrScr();
// Blanks from the cursor to the window's right edge in CurColour.
void ConClrEol();

// The output window and the cursor in it, as a box takes them and gives them back.
struct ConsoleView {
    int Left, Top, Right, Bottom;
    int Column, Row;  // relative to the window
};
ConsoleView SaveConsoleView();
void RestoreConsoleView(const ConsoleView& view);

// The console's key read: an extended key gives 0, then its scan code.
uint8_t ConReadKey();
bool ConKeyPressed();

void ResetConsole();

}  // namespace platform
