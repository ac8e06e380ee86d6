/*
 * Shows one or two lines in a red box in the middle of the screen and waits for a key, then puts
 * back the cells, cursor shape and colour it found.
 */
#include "toolkit/warning.h"

#include <algorithm>

#include "platform/console.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

void ShowWarning(const std::string& line1, const std::string& line2) {
    const std::string hint = "Hit Any Key";
    size_t width = std::max({line1.size(), line2.size(), hint.size()});
    // At 74 the box runs from column 1 to column 78; the hint alone, 11 characters, gives columns
    // 33 to 47.
    width = std::min<size_t>(width, 74);
    const auto left = static_cast<uint8_t>(40 - (width + 4) / 2);
    const auto right = static_cast<uint8_t>(left + width + 3);
    const uint8_t top = 9;
    const uint8_t bottom = line2.empty() ? 14 : 15;

    ScreenRegion saved;
    // Must come before the first drawing, or the box itself would be saved.
    SaveRegion(left, top, right, bottom, saved);
    const uint8_t savedColour = CurColour;
    const uint16_t savedShape = GetCursorShape();
    SetCursorShape(HiddenCursor);
    CurColour = 0x4C;
    DrawBox(left, top, right, bottom, 1);
    FillBox(static_cast<uint8_t>(left + 1), top + 1, static_cast<uint8_t>(right - 1), bottom - 1, ' ');
    CurColour = 0x4F;
    const auto textColumn = static_cast<uint8_t>(left + 2);
    // WriteAt prints the line as it stands, so a colour code would show as text.
    WriteAt(textColumn, top + 2, line1.substr(0, width));
    if (!line2.empty()) WriteAt(textColumn, top + 3, line2.substr(0, width));
    CurColour = 0x4E;
    WriteAt(static_cast<uint8_t>(right - 1 - hint.size()), bottom - 1, hint);
    WaitForAnyKey();
    RestoreRegion(left, top, saved);
    FreeRegion(saved);
    SetCursorShape(savedShape);
    CurColour = savedColour;
}
