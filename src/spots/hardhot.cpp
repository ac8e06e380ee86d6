#include "spots/hardhot.h"

#include <algorithm>
#include <string>

#include "blocks/select.h"
#include "editor/grids.h"
#include "editor/history.h"
#include "editor/keys.h"
#include "editor/status.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "shell/help.h"
#include "spots/cellsnapshot.h"
#include "toolkit/keycodes.h"
#include "toolkit/lineedit.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

constexpr uint8_t HotMarkChar = '*', HotMarkAttr = 0x8C;  // blinking bright red
constexpr uint8_t HardMarkChar = 'X', HardMarkAttr = 0x04;
constexpr uint8_t HardHotModeNumber = 2, SpotBlockModeNumber = 4;
constexpr uint8_t ScanB = 0x30;  // b, B, Ctrl+B and Alt+B alike
constexpr uint8_t PromptColumn = 25, PromptRow = 23;
constexpr uint8_t CommandLength = 20;

uint8_t ScanOf(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
uint8_t CharOf(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }

uint8_t ClampInto(uint8_t value, uint8_t low, uint8_t high) {
    return high < low ? low : std::clamp(value, low, high);
}

bool IsHard(int column, int row) { return HardGrid(column, row) == 1; }

void DrawMark(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
    CurColour = attribute;
    PutChar(column, row, character);
}

void DrawHardMark(uint8_t column, uint8_t row) { DrawMark(column, row, HardMarkChar, HardMarkAttr); }

void WaitForEnter() {
    while (ReadKeyChar() != CharEnter) {
    }
}

// What the mode works on while it runs.
struct SpotMode {
    uint8_t& Column;
    uint8_t& Row;
    EditRect Window;
    const CellSnapshot& Snapshot;
    std::string LastCommand;
};

// The cursor keys wrap around at the window's edges.
void MoveCursor(uint8_t scan, SpotMode& m) {
    const EditRect& w = m.Window;
    switch (scan) {
    case ScanUp: m.Row = m.Row > w.Y1 ? static_cast<uint8_t>(m.Row - 1) : w.Y2; break;
    case ScanDown: m.Row = m.Row < w.Y2 ? static_cast<uint8_t>(m.Row + 1) : w.Y1; break;
    case ScanLeft: m.Column = m.Column > w.X1 ? static_cast<uint8_t>(m.Column - 1) : w.X2; break;
    case ScanRight: m.Column = m.Column < w.X2 ? static_cast<uint8_t>(m.Column + 1) : w.X1; break;
    case ScanHome: m.Column = w.X1; break;
    case ScanEnd: m.Column = w.X2; break;
    case ScanPgUp: m.Row = w.Y1; break;
    case ScanPgDn: m.Row = w.Y2; break;
    default: break;
    }
}

// Space: a hot spot goes together with any hardness under it; otherwise the
// cell flips between hard and plain. Then one step right, but not past the edge.
void ToggleCell(SpotMode& m) {
    const uint8_t c = m.Column, r = m.Row;
    if (IsHotCell(c, r)) {
        HotSpotGrid(c, r).Command.Length = 0;
        HardGrid(c, r) = 0;
        RestoreSnapshotLook(m.Snapshot, c, r);
    } else if (IsHard(c, r)) {
        HardGrid(c, r) = 0;
        RestoreSnapshotLook(m.Snapshot, c, r);
    } else {
        HardGrid(c, r) = 1;
        DrawHardMark(c, r);
    }
    if (m.Column < m.Window.X2) ++m.Column;
}

// Hot cells keep their hardness whatever the option.
void SetBlockHardness(const SpotMode& m, const EditRect& block, bool hard) {
    for (int r = block.Y1; r <= block.Y2; ++r) {
        for (int c = block.X1; c <= block.X2; ++c) {
            if (!IsMapCell(c, r) || IsHotCell(c, r)) continue;
            HardGrid(c, r) = hard ? 1 : 0;
            const auto column = static_cast<uint8_t>(c), row = static_cast<uint8_t>(r);
            if (hard) {
                DrawHardMark(column, row);
            } else {
                RestoreSnapshotLook(m.Snapshot, column, row);
            }
        }
    }
}

// A letter for the block; the scan code of an extended key is taken with it,
// so that it is not read later as a typed character. The mouse is no key
// here: a click would otherwise drop the marked block.
uint8_t ReadOptionKey() {
    for (;;) {
        const uint8_t character = ReadKeyChar();
        if (character == 0 && ReadKeyChar() == platform::MouseScan) continue;
        return static_cast<uint8_t>(UpperCase(std::string(1, static_cast<char>(character)))[0]);
    }
}

void ChooseBlockOption(const SpotMode& m, const EditRect& block) {
    ShowPrompt("Select Block Option  Hard Nothard");
    for (;;) {
        const uint8_t option = ReadOptionKey();
        if (option == CharTab) {
            ShowHelp();
            continue;
        }
        if (option == 'H') SetBlockHardness(m, block, true);
        if (option == 'N') SetBlockHardness(m, block, false);
        return;
    }
}

void SpotBlock(const SpotMode& m) {
    HideCursorArrows();
    ShowMode(SpotBlockModeNumber);
    const EditRect& w = m.Window;
    EditRect block{m.Column, m.Row, m.Column, m.Row};
    if (SelectBlock(block.X1, block.Y1, block.X2, block.Y2, w.X1, w.Y1, w.X2, w.Y2)) {
        ChooseBlockOption(m, block);
    }
    ClearPromptLine();
    ShowMode(HardHotModeNumber);
}

void EnterCommand(SpotMode& m) {
    EditHotSpot(m.Column, m.Row);
    // A hot spot whose command was emptied would go on showing its mark.
    if (!IsHotCell(m.Column, m.Row) && !IsHard(m.Column, m.Row)) {
        RestoreSnapshotLook(m.Snapshot, m.Column, m.Row);
    }
    DrawSpots(m.Window.X1, m.Window.Y1, m.Window.X2, m.Window.Y2);
    m.LastCommand.clear();
    ShowHotSpotCommand(m.Column, m.Row, m.LastCommand);
}

// The rows of the key table that apply, in the table's order.
void ActOnKey(uint16_t key, SpotMode& m) {
    if (key == platform::MouseKey) {
        ClickedCell(m.Window, m.Column, m.Row);
        return;
    }
    if (key == KeyTab) ShowHelp();
    MoveCursor(ScanOf(key), m);
    if (ScanOf(key) == ScanB) SpotBlock(m);
    if (CharOf(key) == CharSpace) ToggleCell(m);
    if (CharOf(key) == CharEnter) EnterCommand(m);
}

uint16_t ReadModeKey(SpotMode& m) {
    ShowHotSpotCommand(m.Column, m.Row, m.LastCommand);
    ShowPosition(m.Column, m.Row, m.Window.X1, m.Window.Y1);
    platform::ConGotoXY(m.Column, m.Row);
    ShowCursorArrows(m.Column, m.Row, m.Window.Y1, m.Window.Y2);
    const uint16_t key = ReadKeyCode();
    HideCursorArrows();
    return key;
}

}  // namespace

bool DrawSpots(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    bool drawn = false;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (!IsMapCell(c, r)) continue;
            const auto column = static_cast<uint8_t>(c), row = static_cast<uint8_t>(r);
            if (IsHotCell(c, r)) {
                DrawMark(column, row, HotMarkChar, HotMarkAttr);
            } else if (IsHard(c, r)) {
                DrawHardMark(column, row);
            } else {
                continue;
            }
            drawn = true;
        }
    }
    return drawn;
}

void ShowSpots(uint8_t column, uint8_t row, uint8_t left, uint8_t top, uint8_t right,
               uint8_t bottom) {
    ScreenRegion mapArea;
    SaveRegion(1, 1, 80, 20, mapArea);
    if (DrawSpots(left, top, right, bottom)) {
        ShowPrompt("Hit [Enter] to continue editing..");
        platform::ConGotoXY(column, row);
        WaitForEnter();
        RestoreRegion(1, 1, mapArea);
        ClearPromptLine();
    } else {
        ShowPrompt("There are currently no \"hard\" or \"hot\" spots on this map. [Enter]");
        WaitForEnter();
        ClearPromptLine();
    }
    FreeRegion(mapArea);
}

void EditHotSpot(uint8_t column, uint8_t row) {
    if (!IsMapCell(column, row)) return;
    platform::ConGotoXY(PromptColumn, PromptRow);
    CurColour = 0x0D;
    WriteColoured("`DH`5o`8tspot: ");
    PString<CommandLength>& command = HotSpotGrid(column, row).Command;
    command.Set(EditLine(command.Get(), CommandLength));
    platform::ConGotoXY(PromptColumn, PromptRow);
    platform::ConClrEol();
}

void HardHotMode(uint8_t& column, uint8_t& row, uint8_t left, uint8_t top, uint8_t right,
                 uint8_t bottom) {
    const EditRect window{left, top, right, bottom};
    // Backspace can leave the editor's cursor left of the window; the mode
    // marks only cells of the window.
    column = ClampInto(column, left, right);
    row = ClampInto(row, top, bottom);
    CellSnapshot snapshot;
    TakeCellSnapshot(snapshot, window);
    ScreenRegion screen;
    SaveRegion(1, 1, 80, 25, screen);
    DrawSpots(left, top, right, bottom);
    ShowMode(HardHotModeNumber);
    SpotMode mode{column, row, window, snapshot, {}};
    uint16_t key;
    do {
        // Each key of the mode is a change of its own; the cells' looks are
        // the snapshot's, since the screen shows the marks.
        BeginChange(window, mode.Column, mode.Row, &snapshot.Cells);
        key = ReadModeKey(mode);
        ActOnKey(key, mode);
        EndChange();
    } while (CharOf(key) != CharEsc);
    RestoreRegion(1, 1, screen);
    FreeRegion(screen);
}
