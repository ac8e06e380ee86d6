/*
 * Lets the user mark a rectangle by keyboard or mouse in two stages, one corner and then the
 * opposite one. SelectBlock saves the map area, runs ChooseFirstCorner and, if that ended with
 * Space, ChooseSecondCorner, then restores the screen and the cursor shape either way. The corners
 * travel by reference and change as keys arrive, so their entry values are kept aside for Esc.
 * Saved strips take shading away as the rectangle shrinks.
 */
#include "blocks/select.h"

#include <algorithm>

#include "blocks/strips.h"
#include "editor/status.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/keycodes.h"

namespace {

// The cursor is set last, so it stands on the cell while the key is awaited.
uint16_t ReadKeyAt(uint8_t column, uint8_t row, uint8_t left, uint8_t top) {
    ShowPosition(column, row, left, top);
    platform::ConGotoXY(column, row);
    return ReadKeyCode();
}

enum class StageEnd { Space, Esc };

// The cell a plain click put the corner on, if it fell within the bounds.
bool ClickedWithin(uint16_t key, uint8_t L, uint8_t T, uint8_t R, uint8_t B, uint8_t& column, uint8_t& row) {
    // On false, column and row keep their values, so ChooseFirstCorner can pass its live corner
    // and ignore the result.
    if (key != platform::MouseKey) return false;
    const platform::MouseEvent& mouse = platform::LastMouseEvent();
    if (!mouse.IsPlainClick() || mouse.Column < L || mouse.Column > R || mouse.Row < T || mouse.Row > B) return false;
    column = static_cast<uint8_t>(mouse.Column);
    row = static_cast<uint8_t>(mouse.Row);
    return true;
}

// This stage draws no shading, so a move just changes a coordinate, tested against its bound
// first.
StageEnd ChooseFirstCorner(uint8_t& c1, uint8_t& r1, uint8_t L, uint8_t T, uint8_t R, uint8_t B) {
    for (;;) {
        const uint16_t key = ReadKeyAt(c1, r1, L, T);
        const auto scan = static_cast<uint8_t>(key >> 8);
        const auto character = static_cast<uint8_t>(key & 0xFF);
        if (key == platform::MouseKey) {
            ClickedWithin(key, L, T, R, B, c1, r1);
        } else if (scan == ScanUp) {
            if (r1 > T) --r1;
        } else if (scan == ScanDown) {
            if (r1 < B) ++r1;
        } else if (scan == ScanLeft) {
            if (c1 > L) --c1;
        } else if (scan == ScanRight) {
            if (c1 < R) ++c1;
        } else if (scan == ScanHome) {
            c1 = L;
        } else if (scan == ScanEnd) {
            c1 = R;
        } else if (scan == ScanPgUp) {
            r1 = T;
        } else if (scan == ScanPgDn) {
            r1 = B;
        } else if (character == CharEsc) {
            return StageEnd::Esc;
        } else if (character == CharSpace) {
            return StageEnd::Space;
        }
    }
}

StageEnd ChooseSecondCorner(MapAreaStrips& saved, uint8_t c1, uint8_t r1, uint8_t& c2, uint8_t& r2,
                            uint8_t L, uint8_t T, uint8_t R, uint8_t B) {
    for (;;) {
        const uint16_t key = ReadKeyAt(c2, r2, L, T);
        const auto scan = static_cast<uint8_t>(key >> 8);
        const auto character = static_cast<uint8_t>(key & 0xFF);
        bool highlight = true;
        uint8_t column = 0, row = 0;
        if (key == platform::MouseKey) {
            // The corner goes where it was clicked, as far as it can: never
            // above or left of the first one.
            highlight = ClickedWithin(key, L, T, R, B, column, row);
            if (highlight) {
                // A click can shrink the box both ways, so all shading goes first. With c1 = 10, a
                // click in column 5 gives c2 = 10.
                saved.PutAllBack();
                c2 = std::max(column, c1);
                r2 = std::max(row, r1);
            }
        } else if (scan == ScanUp) {
            // The row is put back while r2 still names it: with r1 = 5 and r2 = 8, row 8 is
            // restored, r2 becomes 7 and rows 5 to 7 keep their shading.
            saved.PutRowBack(r2);
            if (r2 > r1) --r2;
            highlight = false;
        } else if (scan == ScanDown) {
            if (r2 < B) ++r2;
        } else if (scan == ScanLeft) {
            saved.PutColumnBack(c2);
            if (c2 > c1) --c2;
            highlight = false;
        } else if (scan == ScanRight) {
            if (c2 < R) ++c2;
        } else if (scan == ScanHome) {
            // Several columns may leave at once, so everything is put back and the one column left
            // is shaded again below.
            saved.PutAllBack();
            c2 = c1;
        } else if (scan == ScanEnd) {
            c2 = R;
        } else if (scan == ScanPgUp) {
            saved.PutAllBack();
            r2 = r1;
        } else if (scan == ScanPgDn) {
            r2 = B;
        } else if (character == CharEsc) {
            // The shading stays on the screen here; SelectBlock removes it.
            return StageEnd::Esc;
        } else if (character == CharSpace) {
            return StageEnd::Space;
        } else {
            highlight = false;
        }
        if (highlight) ShadeBox(c1, r1, c2, r2);
    }
}

}  // namespace

bool SelectBlock(uint8_t& c1, uint8_t& r1, uint8_t& c2, uint8_t& r2, uint8_t L, uint8_t T,
                 uint8_t R, uint8_t B) {
    const uint16_t keptShape = GetCursorShape();
    // Taken before the clamping, so Esc hands back the caller's corners even if they lie outside
    // the bounds.
    const uint8_t entry[4] = {c1, r1, c2, r2};
    SetCursorShape(BlockCursor);
    // A corner read from a file may lie anywhere; the selection starts within the bounds.
    c1 = std::clamp(c1, L, std::max(L, R));
    // std::clamp needs an upper limit no lower than the lower one, hence the max. With T = 1 and B
    // = 20, an r1 of 0 becomes 1.
    r1 = std::clamp(r1, T, std::max(T, B));
    MapAreaStrips saved;
    saved.Save();

    ShowPrompt("Move to UPPER LEFT corner and press SPACE.");
    bool chosen = ChooseFirstCorner(c1, r1, L, T, R, B) == StageEnd::Space;
    if (chosen) {
        ShowPrompt("Move to LOWER RIGHT corner and press SPACE.");
        // Marked after the save, so PutAllBack also removes this mark.
        PutAttr(c1, r1, 0x04);
        c2 = c1;
        r2 = r1;
        chosen = ChooseSecondCorner(saved, c1, r1, c2, r2, L, T, R, B) == StageEnd::Space;
    }

    saved.PutAllBack();
    saved.Release();
    ClearPromptLine();
    SetCursorShape(keptShape);
    if (!chosen) {
        c1 = entry[0];
        r1 = entry[1];
        c2 = entry[2];
        r2 = entry[3];
    }
    return chosen;
}
