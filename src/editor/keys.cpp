#include "editor/keys.h"

#include "blocks/options.h"
#include "editor/commands.h"
#include "editor/grids.h"
#include "editor/history.h"
#include "editor/status.h"
#include "items/itemmode.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "shell/config.h"
#include "shell/external.h"
#include "shell/help.h"
#include "spots/spotkeys.h"
#include "shell/worldfile.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"
#include "toolkit/keycodes.h"

namespace {

constexpr uint16_t KeyAltU = 0x1600, KeyAltG = 0x2200, KeyAltY = 0x1500, KeyAltI = 0x1700;
constexpr uint16_t KeyAltRight = 0x9D00, KeyAltLeft = 0x9B00;
constexpr uint16_t KeyAltZ = 0x2C00, KeyAltX = 0x2D00;
constexpr uint16_t KeyAltC = 0x2E00, KeyAltL = 0x2600;
constexpr uint16_t KeyAltF1 = 0x6800, KeyAltF10 = 0x7100;
constexpr uint16_t KeyCtrlF1 = 0x5E00, KeyCtrlF5 = 0x6200;
constexpr uint16_t KeyF1 = 0x3B00, KeyF10 = 0x4400;
// The keys of the modes that work on a map alone: hot spot, items shown,
// items and specials, fill specials, Hards+Hots, spots shown.
constexpr uint16_t KeyAltM = 0x3200, KeyAltO = 0x1800, KeyAltP = 0x1900, KeyAltN = 0x3100;
constexpr uint16_t KeyAltH = 0x2300, KeyAltS = 0x1F00;

constexpr uint8_t BlankAttr = 0x0F;

uint8_t ScanOf(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
uint8_t CharOf(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }

// The arrow keys and the keys that jump within the rectangle.
bool HandleCursorKey(uint8_t scan, bool isTemplate, EditorState& s, const EditRect& rect) {
    switch (scan) {
    case ScanUp:
        if (s.CursorRow > rect.Y1) {
            --s.CursorRow;
        } else if (GoToNeighbourMap(isTemplate, s, rect, -1, 0)) {
            s.CursorRow = rect.Y2;
        }
        return true;
    case ScanDown:
        if (s.CursorRow < rect.Y2) {
            ++s.CursorRow;
        } else if (GoToNeighbourMap(isTemplate, s, rect, 1, 0)) {
            s.CursorRow = rect.Y1;
        }
        return true;
    case ScanLeft:
        if (s.CursorColumn > rect.X1) {
            --s.CursorColumn;
        } else if (GoToNeighbourMap(isTemplate, s, rect, 0, -1)) {
            s.CursorColumn = rect.X2;
        }
        return true;
    case ScanRight:
        if (s.CursorColumn < rect.X2) {
            ++s.CursorColumn;
        } else if (GoToNeighbourMap(isTemplate, s, rect, 0, 1)) {
            s.CursorColumn = rect.X1;
        }
        return true;
    case ScanHome: s.CursorColumn = rect.X1; return true;
    case ScanEnd: s.CursorColumn = rect.X2; return true;
    case ScanPgUp: s.CursorRow = rect.Y1; return true;
    case ScanPgDn: s.CursorRow = rect.Y2; return true;
    default: return false;
    }
}

// Ctrl+PgUp, Ctrl+PgDn, Ctrl+Home, Ctrl+End: the neighbouring map, cursor kept.
bool HandleMapMoveKey(uint8_t scan, bool isTemplate, EditorState& s, const EditRect& rect) {
    switch (scan) {
    case ScanCtrlPgUp: GoToNeighbourMap(isTemplate, s, rect, -1, 0); return true;
    case ScanCtrlPgDn: GoToNeighbourMap(isTemplate, s, rect, 1, 0); return true;
    case ScanCtrlHome: GoToNeighbourMap(isTemplate, s, rect, 0, -1); return true;
    case ScanCtrlEnd: GoToNeighbourMap(isTemplate, s, rect, 0, 1); return true;
    default: return false;
    }
}

bool HandleColourKey(uint8_t scan, EditorState& s) {
    switch (scan) {
    case ScanCtrlLeft: s.Background = s.Background == 0 ? 7 : static_cast<uint8_t>(s.Background - 1); break;
    case ScanCtrlRight: s.Background = s.Background >= 7 ? 0 : static_cast<uint8_t>(s.Background + 1); break;
    case ScanCtrlUp: s.Foreground = s.Foreground >= 15 ? 0 : static_cast<uint8_t>(s.Foreground + 1); break;
    case ScanCtrlDown: s.Foreground = s.Foreground == 0 ? 15 : static_cast<uint8_t>(s.Foreground - 1); break;
    default: return false;
    }
    ShowColour(s.Foreground, s.Background);
    return true;
}

void ToggleInsert(EditorState& s) {
    s.Insert = !s.Insert;
    SetCursorShape(s.Insert ? Config.InsertCursorShape : Config.OverwriteCursorShape);
}

void PickUpColour(EditorState& s) {
    const uint8_t attribute = ReadAttr(s.CursorColumn, s.CursorRow);
    s.Foreground = attribute % 16;
    s.Background = attribute / 16;
    ShowColour(s.Foreground, s.Background);
}

bool HandleCharSetKey(uint16_t key, EditorState& s) {
    if (key >= KeyAltF1 && key <= KeyAltF10 && CharOf(key) == 0) {
        SelectCharSet(s.CharSet, static_cast<uint8_t>(ScanOf(key) - ScanOf(KeyAltF1) + 1));
        return true;
    }
    if (key >= KeyCtrlF1 && key <= KeyCtrlF5 && CharOf(key) == 0) {
        SelectCharSet(s.CharSet, static_cast<uint8_t>(ScanOf(key) - ScanOf(KeyCtrlF1) + 11));
        return true;
    }
    return false;
}

// Enter: a "GN" hot spot leads to another map; on anything else the cursor
// goes to the start of the next row. False when the key is left to drawing.
// The template editor never leaves for a map: the screen holds the template,
// which the save prompt of a map would take for the map's cells.
bool HandleEnter(bool isTemplate, EditorState& s, const EditRect& rect) {
    const std::string command = HotSpotGrid(s.CursorColumn, s.CursorRow).Command.Get();
    const std::string upper = UpperCase(command);
    if (upper.rfind("KRE", 0) == 0) {
        RunExternal(TextEditorProgram(), command, false);
        return true;
    }
    if (!isTemplate && upper.rfind("GN", 0) == 0) {
        FollowGoCommand(command, s, rect);
        return true;
    }
    s.CursorColumn = rect.X1;
    if (s.CursorRow < rect.Y2) ++s.CursorRow;
    return true;
}

void DeleteAtCursor(EditorState& s, const EditRect& rect) {
    HotSpot& spot = HotSpotGrid(s.CursorColumn, s.CursorRow);
    if (!spot.Command.Empty()) {
        spot.Command.Length = 0;
        return;
    }
    DeleteCell(s.CursorColumn, s.CursorRow, rect.X2);
}

void EmptyGridRow(int row, const EditRect& rect) {
    for (int column = rect.X1; column <= rect.X2; ++column) EmptyGridCell(column, row);
}

void DeleteRow(const EditorState& s, const EditRect& rect) {
    ScrollBoxUp(rect.X1, s.CursorRow, rect.X2, rect.Y2, BlankAttr);
    for (int row = s.CursorRow; row < rect.Y2; ++row) {
        for (int column = rect.X1; column <= rect.X2; ++column) CopyGridCell(column, row, column, row + 1);
    }
    EmptyGridRow(rect.Y2, rect);
}

void InsertRow(const EditorState& s, const EditRect& rect) {
    ScrollBoxDown(rect.X1, s.CursorRow, rect.X2, rect.Y2, BlankAttr);
    for (int row = rect.Y2; row > s.CursorRow; --row) {
        for (int column = rect.X1; column <= rect.X2; ++column) CopyGridCell(column, row, column, row - 1);
    }
    EmptyGridRow(s.CursorRow, rect);
}

void InsertColumn(const EditorState& s, const EditRect& rect) {
    for (uint8_t row = rect.Y1; row <= rect.Y2; ++row) {
        InsertCell(s.CursorColumn, row, rect.X2);
        CurColour = BlankAttr;
        PutChar(s.CursorColumn, row, ' ');
    }
}

void DeleteColumn(const EditorState& s, const EditRect& rect) {
    for (uint8_t row = rect.Y1; row <= rect.Y2; ++row) DeleteCell(s.CursorColumn, row, rect.X2);
}

void DrawCharacter(uint16_t key, EditorState& s, const EditRect& rect) {
    const uint8_t character = KeyToChar(key, s.CharSet);
    if (s.Insert) InsertCell(s.CursorColumn, s.CursorRow, rect.X2);
    CurColour = static_cast<uint8_t>(s.Foreground + 16 * s.Background);
    PutChar(s.CursorColumn, s.CursorRow, character);
    if (s.CursorColumn < rect.X2) ++s.CursorColumn;
}

// The keys tested by their character byte, after the cursor and map keys.
bool HandleCharacterKey(uint8_t character, bool isTemplate, EditorState& s, const EditRect& rect) {
    switch (character) {
    case CharCtrlN:
        if (!isTemplate) NameMap(s);
        return true;
    case CharCtrlP: PasteClipboard(s, rect); return true;
    default: return false;
    }
}

// Tab, Insert, Alt+U, Enter, Alt+G, Delete and Backspace; false for keys that
// are none of them.
bool HandleEditingKey(uint16_t key, bool isTemplate, EditorState& s, const EditRect& rect) {
    if (key == KeyTab) {
        ShowHelp();
    } else if (ScanOf(key) == ScanInsert) {
        ToggleInsert(s);
    } else if (key == KeyAltU) {
        PickUpColour(s);
    } else if (key == KeyEnter) {
        return HandleEnter(isTemplate, s, rect);
    } else if (key == KeyAltC) {
        RunExternal(MapScriptCompiler, HotSpotGrid(s.CursorColumn, s.CursorRow).Command.Get(), true);
    } else if (key == KeyAltL) {
        // Named through the world's placeholder, which is filled in after the
        // name is cut: a directory called here with a blank or "#" in it, or a
        // long one, still gives the world's own MAPS.KRS.
        RunExternal(TextEditorProgram(), "*3MAPS.KRS", false);
    } else if (key == KeyAltG) {
        if (!isTemplate) JumpToMapByNumber(s, rect);
    } else if (ScanOf(key) == ScanDelete) {
        DeleteAtCursor(s, rect);
    } else if (CharOf(key) == CharBackspace) {
        if (s.CursorColumn > 1) {
            --s.CursorColumn;
            DeleteCell(s.CursorColumn, s.CursorRow, rect.X2);
        }
    } else {
        return false;
    }
    return true;
}

bool HandleRowColumnKey(uint16_t key, const EditorState& s, const EditRect& rect) {
    switch (key) {
    case KeyAltY: DeleteRow(s, rect); return true;
    case KeyAltI: InsertRow(s, rect); return true;
    case KeyAltRight: InsertColumn(s, rect); return true;
    case KeyAltLeft: DeleteColumn(s, rect); return true;
    default: return false;
    }
}

// Alt+Z takes the last change back, Alt+X does it again; the bell when there
// is none. Neither is a change of its own.
bool HandleHistoryKey(uint16_t key, EditorState& s) {
    if (key != KeyAltZ && key != KeyAltX) return false;
    CancelChange();
    const bool done = key == KeyAltZ ? UndoChange(s.CursorColumn, s.CursorRow)
                                     : RedoChange(s.CursorColumn, s.CursorRow);
    if (!done) RingBell();
    return true;
}

// A click in the rectangle puts the cursor on the cell; any other mouse
// event (elsewhere, another button, the wheel) is no command.
void HandleMouse(EditorState& s, const EditRect& rect) { ClickedCell(rect, s.CursorColumn, s.CursorRow); }

bool IsMapModeKey(uint16_t key) {
    switch (key) {
    case KeyAltM: case KeyAltO: case KeyAltP: case KeyAltN: case KeyAltH: case KeyAltS: return true;
    default: return false;
    }
}

}  // namespace

bool ClickedCell(const EditRect& rect, uint8_t& column, uint8_t& row) {
    const platform::MouseEvent& mouse = platform::LastMouseEvent();
    if (!mouse.IsPlainClick()) return false;
    if (mouse.Column < rect.X1 || mouse.Column > rect.X2 || mouse.Row < rect.Y1 || mouse.Row > rect.Y2) return false;
    column = static_cast<uint8_t>(mouse.Column);
    row = static_cast<uint8_t>(mouse.Row);
    return true;
}

void HandleKey(uint16_t key, bool isTemplate, EditorState& state, const EditRect& rect) {
    // The arrows cover cells that most commands read or move; they are drawn
    // again by the loop before the next key.
    HideCursorArrows();
    if (key == platform::MouseKey) {
        HandleMouse(state, rect);
        return;
    }
    const uint8_t scan = ScanOf(key);
    if (HandleCursorKey(scan, isTemplate, state, rect)) return;
    if (CharOf(key) == CharEsc) {
        state.Quit = true;
        return;
    }
    if (HandleMapMoveKey(scan, isTemplate, state, rect)) return;
    if (HandleColourKey(scan, state)) return;
    if (HandleCharacterKey(CharOf(key), isTemplate, state, rect)) return;
    if (HandleCharSetKey(key, state)) return;
    if (HandleEditingKey(key, isTemplate, state, rect)) return;
    if (HandleRowColumnKey(key, state, rect)) return;
    if (HandleHistoryKey(key, state)) return;
    if (!isTemplate && HandleSpotKey(key, state, rect)) return;
    if (key == KeyAltB) {
        OpenBlockMode(isTemplate, state, rect);
        return;
    }
    // The template has no hot spots, items or hard spots of its own.
    if (isTemplate && IsMapModeKey(key)) return;
    if (HandleItemKey(key, state.CursorColumn, state.CursorRow, rect)) return;
    DrawCharacter(key, state, rect);
}

void DeleteCell(uint8_t column, uint8_t row, uint8_t rightEdge) {
    if (column > rightEdge) return;
    for (uint8_t i = column; i < rightEdge; ++i) {
        CurColour = ReadAttr(static_cast<uint8_t>(i + 1), row);
        PutChar(i, row, ReadChar(static_cast<uint8_t>(i + 1), row));
        CopyGridCell(i, row, i + 1, row);
    }
    EmptyGridCell(rightEdge, row);
    CurColour = BlankAttr;
    PutChar(rightEdge, row, ' ');
}

void InsertCell(uint8_t column, uint8_t row, uint8_t rightEdge) {
    if (column > rightEdge) return;
    for (uint8_t i = rightEdge; i > column; --i) {
        CurColour = ReadAttr(static_cast<uint8_t>(i - 1), row);
        PutChar(i, row, ReadChar(static_cast<uint8_t>(i - 1), row));
        CopyGridCell(i, row, i - 1, row);
    }
    EmptyGridCell(column, row);
}

uint8_t KeyToChar(uint16_t key, uint8_t charSet) {
    if (key >= KeyF1 && key <= KeyF10 && CharOf(key) == 0 && charSet >= 1 && charSet <= CharSetCount) {
        return CharSets[charSet - 1][ScanOf(key) - ScanOf(KeyF1)];
    }
    return CharOf(key) != 0 ? CharOf(key) : ScanOf(key);
}
