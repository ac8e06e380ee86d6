#include "spots/spotkeys.h"

#include "editor/status.h"
#include "toolkit/screen.h"
#include "spots/hardhot.h"

namespace {

constexpr uint16_t KeyAltM = 0x3200, KeyAltH = 0x2300, KeyAltS = 0x1F00;
constexpr uint8_t EditMapMode = 0;

bool InsideWindow(uint8_t column, uint8_t row, const EditRect& rect) {
    return column >= rect.X1 && column <= rect.X2 && row >= rect.Y1 && row <= rect.Y2;
}

}  // namespace

bool HandleSpotKey(uint16_t key, EditorState& s, const EditRect& rect) {
    switch (key) {
    case KeyAltM:
        // Only the window's hot spots are saved: a command typed for a cell
        // outside it (Backspace can put the cursor there) would be lost.
        if (!InsideWindow(s.CursorColumn, s.CursorRow, rect)) {
            RingBell();
            return true;
        }
        EditHotSpot(s.CursorColumn, s.CursorRow);
        // The prompt cleared row 23: the cell's command is shown anew.
        s.LastCommand.clear();
        ShowHotSpotCommand(s.CursorColumn, s.CursorRow, s.LastCommand);
        return true;
    case KeyAltH:
        HideCursorArrows();
        HardHotMode(s.CursorColumn, s.CursorRow, rect.X1, rect.Y1, rect.X2, rect.Y2);
        ShowMode(EditMapMode);
        return true;
    case KeyAltS:
        HideCursorArrows();
        ShowSpots(s.CursorColumn, s.CursorRow, rect.X1, rect.Y1, rect.X2, rect.Y2);
        return true;
    default: return false;
    }
}
