/*
 * Lets the author place items and specials on the map and manage the world's item list in a
 * full-screen picker. HandleItemKey is the way in from the map editor: it starts the placement
 * mode, a plain display of what is placed, or a fill with specials. ItemMode runs one key at a
 * time through ActOnModeKey, each key wrapped in a change of the history; keys that need an item
 * call SelectItem, which covers the screen with the picker and puts it back. Placing writes
 * ItemGrid or SpecialGrid and zeroes the other, while the cell snapshot supplies the map's look
 * underneath. CurItem is shared state that outlives the picker, so it is brought into range on
 * each opening.
 */
#include "items/itemmode.h"

#include <vector>

#include "blocks/select.h"
#include "editor/grids.h"
#include "editor/history.h"
#include "editor/keys.h"
#include "editor/modes.h"
#include "editor/status.h"
#include "items/itemeditor.h"
#include "items/itemfile.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "shell/config.h"
#include "shell/help.h"
#include "spots/cellsnapshot.h"
#include "toolkit/keycodes.h"
#include "toolkit/picklist.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"
#include "toolkit/warning.h"

namespace {

constexpr uint8_t ItemsMode = 7, ItemBlockMode = 4, EditMapMode = 0;
// Whole key values hold the scan code in the high byte and the character in the low one; for these
// Alt keys the character is 0.
constexpr uint16_t KeyAltP = 0x1900, KeyAltO = 0x1800, KeyAltN = 0x3100;
constexpr uint16_t KeySpace = 0x3920;
constexpr uint8_t ScanB = 0x30;
constexpr uint8_t ScanRightKey = 77, ScanLeftKey = 75, ScanDownKey = 80, ScanUpKey = 72, ScanDelKey = 83;
constexpr uint8_t SpecialTypes = 5;
// The slot layout, the up and down arrows and the click test all use this width; with 240 items it
// gives ten lines.
constexpr uint8_t ItemsPerRow = 24;

uint8_t ScanOf(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
uint8_t CharOf(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }

void WaitForEnter() {
    while (ReadKeyChar() != CharEnter) {
    }
}

// "Special type 1" ... "Special type 5", "[Back]"; the type chosen, or 0.
uint8_t ChooseSpecialType() {
    // The list is filled from entry 1, so the position chosen is the type itself. "[Back]" stands
    // at 6, and anything above 5 is turned into 0.
    for (uint8_t t = 1; t <= SpecialTypes; ++t) PickItems[t] = "Special type " + IntToText(t);
    PickItems[SpecialTypes + 1] = "[Back]";
    PickCount = SpecialTypes + 1;
    const uint8_t chosen = RunPickList();
    return chosen <= SpecialTypes ? chosen : 0;
}

// --- The picker -----------------------------------------------------------------

struct Picker {
    std::vector<ItemRecord> Records;  // as loaded and written since; item n is Records[n - 1]
    // Kept equal to Records.size(); it grows only after a new record has reached the file.
    uint16_t Count = 0;
};

void ShowPickerCursor() {
    CurColour = 11;
    WriteAt(73, 1, PadLeft(IntToText(CurItem), 3));
    const ItemSlotPlace slot = ItemSlot(CurItem);
    // Whether the item is deleted is read from the screen, so its slot must be drawn before the
    // cursor is shown.
    CurColour = ReadChar(slot.Column, slot.Row) == DeletedSymbol ? 8 : 143;
    PutChar(static_cast<uint8_t>(slot.Column - 1), slot.Row, 16);
    PutChar(static_cast<uint8_t>(slot.Column + 1), slot.Row, 17);
}

void HidePickerCursor() {
    const ItemSlotPlace slot = ItemSlot(CurItem);
    CurColour = 7;
    PutChar(static_cast<uint8_t>(slot.Column - 1), slot.Row, ' ');
    PutChar(static_cast<uint8_t>(slot.Column + 1), slot.Row, ' ');
}

void MovePickerCursor(uint16_t to) {
    // Hiding works from CurItem, so it has to come before the change; otherwise the marks round
    // the old slot would stay on screen.
    HidePickerCursor();
    CurItem = to;
    ShowPickerCursor();
}

void DrawSlot(uint16_t number, const ItemRecord& record) {
    const ItemSlotPlace slot = ItemSlot(number);
    DrawItem(slot.Column, slot.Row, record);
}

// A world without items gets its first one when the picker opens.
bool CreateFirstItem(Picker& p) {
    ItemRecord record;
    uint16_t count = 0;
    // CreateItemFile is used because WriteItem needs a file that exists. If the author gives up or
    // the write fails, the picker's list stays empty and OpenPicker fails in turn.
    if (!NewItem(count, record) || !CreateItemFile(record)) return false;
    p.Records.assign(1, record);
    p.Count = 1;
    DrawSlot(1, record);
    CurItem = 1;
    return true;
}

// The record as the file holds it now; the one loaded when it cannot be read.
ItemRecord CurrentRecord(const Picker& p) {
    // CurItem must lie in 1..Count here, which OpenPicker and the cursor moves ensure. ReadItem
    // leaves this copy alone when it fails.
    ItemRecord record = p.Records[CurItem - 1];
    ReadItem(CurItem, record);
    return record;
}

void EditPickedItem(Picker& p) {
    ItemRecord record = CurrentRecord(p);
    if (!EditItem(record)) return;
    // The list and the slot change only once the file holds the record, so the screen never shows
    // an edit that was not saved.
    if (WriteItem(CurItem, record)) {
        p.Records[CurItem - 1] = record;
        DrawSlot(CurItem, record);
    }
    // The edit may have given a deleted item a new symbol, and the cursor's colour depends on the
    // symbol in the slot.
    ShowPickerCursor();
}

void CreatePickedItem(Picker& p) {
    // A record past the last one read would never be read again (or would
    // overwrite one the editor does not show).
    if (p.Count >= MaxItems) {
        ShowWarning("The world holds the most items it can (" + IntToText(MaxItems) + ").");
        return;
    }
    ItemRecord record;
    // NewItem raises this copy, so p.Count stays right if the write fails. With 12 items it
    // becomes 13: the record is appended as item 13 and lands in Records[12].
    uint16_t count = p.Count;
    if (!NewItem(count, record) || !WriteItem(count, record)) return;
    p.Records.push_back(record);
    p.Count = count;
    DrawSlot(count, record);
    MovePickerCursor(count);
}

void DeletePickedItem(Picker& p) {
    ItemRecord record = CurrentRecord(p);
    // The record stays in the file with only its symbol changed, so the items after it keep their
    // numbers and the map cells that name them still fit.
    record.Symbol = DeletedSymbol;
    if (WriteItem(CurItem, record)) {
        p.Records[CurItem - 1] = record;
        const ItemSlotPlace slot = ItemSlot(CurItem);
        PutChar(slot.Column, slot.Row, DeletedSymbol);
    }
    ShowPickerCursor();
}

struct PickerKey {
    uint8_t Char;  // 0 for an extended key
    uint8_t Scan;
};

PickerKey ReadPickerKey() {
    const uint8_t c = ReadKeyChar();
    // An extended key arrives as two reads, a 0 and then its scan code; the second must be taken
    // here or it would pass for a character.
    if (c != 0) return {c, 0};
    return {0, ReadKeyChar()};
}

// Left and right run on across line ends, from 24 to 25. Down needs a real item below, so with 30
// items it moves from 6 to 30 but does nothing from 7; no move wraps round.
void MoveByArrow(const Picker& p, uint8_t scan) {
    if (scan == ScanRightKey && CurItem < p.Count) MovePickerCursor(CurItem + 1);
    if (scan == ScanLeftKey && CurItem > 1) MovePickerCursor(CurItem - 1);
    if (scan == ScanDownKey && CurItem + ItemsPerRow <= p.Count) MovePickerCursor(CurItem + ItemsPerRow);
    if (scan == ScanUpKey && CurItem > ItemsPerRow) MovePickerCursor(CurItem - ItemsPerRow);
}

// The item whose slot a plain click fell on (its symbol or the cursor's
// marks either side), or 0 when it fell between the rows or past the last item.
uint16_t ItemClicked(const Picker& p, const platform::MouseEvent& mouse) {
    const int firstColumn = ItemSlot(1).Column - 1, firstRow = ItemSlot(1).Row;
    // Clicks left of or above the grid must go before the divisions, which round towards zero:
    // column 4 would give (4 - 5) / 3 = 0 and pass for the first slot.
    if (!mouse.IsPlainClick() || mouse.Column < firstColumn || mouse.Row < firstRow) return 0;
    const int column = (mouse.Column - firstColumn) / 3, line = (mouse.Row - firstRow) / 2;
    if ((mouse.Row - firstRow) % 2 != 0 || column >= ItemsPerRow || line >= MaxItems / ItemsPerRow) return 0;
    // A click at column 12, row 6 gives column (12 - 5) / 3 = 2 and line (6 - 4) / 2 = 1, hence
    // item 24 + 2 + 1 = 27.
    const int number = line * ItemsPerRow + column + 1;
    return number <= p.Count ? static_cast<uint16_t>(number) : 0;
}

void MoveByClick(const Picker& p) {
    const uint16_t clicked = ItemClicked(p, platform::LastMouseEvent());
    if (clicked != 0 && clicked != CurItem) MovePickerCursor(clicked);
}

uint16_t RunPicker(Picker& p) {
    for (;;) {
        const PickerKey key = ReadPickerKey();
        if (key.Char == 0) {
            if (key.Scan == platform::MouseScan) {
                MoveByClick(p);
            } else if (key.Scan == ScanDelKey) {
                DeletePickedItem(p);
            } else {
                MoveByArrow(p, key.Scan);
            }
        } else if (key.Char == CharEnter) {
            const ItemSlotPlace slot = ItemSlot(CurItem);
            // A deleted item cannot be placed: Enter on it closes the picker as Esc does. The
            // symbol on screen also covers items deleted a moment ago.
            return ReadChar(slot.Column, slot.Row) == DeletedSymbol ? 0 : CurItem;
        } else if (key.Char == CharEsc) {
            return 0;
        } else if (key.Char == 'E' || key.Char == 'e') {
            EditPickedItem(p);
        } else if (key.Char == 'N' || key.Char == 'n') {
            CreatePickedItem(p);
        }
    }
}

void DrawPickerTexts() {
    CurColour = 79;
    WriteAt(2, 2, CentreText("Select Item", 78));
    CurColour = 31;
    WriteAt(2, 24, CentreText("E = Edit Item   N = Create New Item   ENTER = Place   ESC = Abort", 78));
}

// The picker's screen over everything: the frame, the number box and the
// items loaded. False when the world has no item and the author did not
// create its first.
bool OpenPicker(Picker& p) {
    DrawBox(1, 1, 80, 25, 5);
    CurColour = 9;
    WriteAt(72, 1, "[   ]");
    bool unreadable = false;
    p.Count = LoadItemList(p.Records, unreadable);
    for (uint16_t n = 1; n <= p.Count; ++n) DrawSlot(n, p.Records[n - 1]);
    // Must be tested before the count: an unreadable file also gives 0 items, and CreateFirstItem
    // would then replace it.
    if (unreadable) {
        ShowWarning("ITEMS.DAT could not be read.", "The item file is as it was.");
        return false;
    }
    if (p.Count == 0 && !CreateFirstItem(p)) return false;
    // The number kept in the position file may be from a world with more
    // items, or anything at all.
    if (CurItem > p.Count) CurItem = p.Count;
    if (CurItem < 1) CurItem = 1;
    DrawPickerTexts();
    ShowPickerCursor();
    return true;
}

// --- The placement mode ---------------------------------------------------------

struct ItemModeState {
    // The cursor's cell, in the same screen coordinates as Rect and the grids.
    uint8_t C = 1, R = 1;
    EditRect Rect;
    // The looks of the window's cells without items or specials; clearing a cell or drawing an
    // item over a special starts from them.
    CellSnapshot Snapshot;
};

// Stops at the right edge, unlike the right arrow, which wraps to the left one.
void StepRight(ItemModeState& s) {
    if (s.C < s.Rect.X2) ++s.C;
}

void ClearCell(ItemModeState& s, uint8_t column, uint8_t row) {
    SpecialGrid(column, row) = 0;
    ItemGrid(column, row) = 0;
    RestoreSnapshotLook(s.Snapshot, column, row);
}

// Corners are inclusive and cells outside the map are skipped. Nothing happens when the first
// corner lies right of or below the second.
template <typename CellAction>
void ForEachBlockCell(uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2, CellAction action) {
    for (uint8_t row = r1; row <= r2 && row <= MapRows; ++row) {
        for (uint8_t column = c1; column <= c2 && column <= MapColumns; ++column) action(column, row);
    }
}

void ShowWindowItems(const ItemModeState& s) { ShowItems(s.Rect.X1, s.Rect.Y1, s.Rect.X2, s.Rect.Y2); }

void BlockOfSpecials(const ItemModeState& s, uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2) {
    const uint8_t type = ChooseSpecialType();
    if (type == 0) return;
    ForEachBlockCell(c1, r1, c2, r2, [&](uint8_t column, uint8_t row) {
        // A cell shows either a special or an item, so setting one clears the other. No look needs
        // restoring, since the "X" brings its own attribute.
        SpecialGrid(column, row) = type;
        ItemGrid(column, row) = 0;
    });
    ShowWindowItems(s);
}

// An item takes its background from the cell, which must be the map's own
// look and not the black of a special's "X" drawn there.
void DrawItemOnMap(const ItemModeState& s, uint8_t column, uint8_t row, const ItemRecord& record) {
    RestoreSnapshotLook(s.Snapshot, column, row);
    DrawItem(column, row, record);
}

void BlockOfItems(const ItemModeState& s, uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2) {
    const uint16_t number = SelectItem();
    if (number == 0) return;
    // The record is read once for the whole block; if that fails, the cells are drawn with the
    // default look but still get the chosen number.
    ItemRecord record = DefaultItem;
    ReadItem(number, record);
    ForEachBlockCell(c1, r1, c2, r2, [&](uint8_t column, uint8_t row) { DrawItemOnMap(s, column, row, record); });
    ForEachBlockCell(c1, r1, c2, r2, [&](uint8_t column, uint8_t row) {
        // The number fits the cell's byte because the picker offers no item above 240.
        ItemGrid(column, row) = static_cast<uint8_t>(number);
        SpecialGrid(column, row) = 0;
    });
}

// Tab shows the help of the block mode; the first other key, upper-cased.
// The mouse is no key here: a click would otherwise drop the marked block.
uint8_t ReadBlockChoice() {
    for (;;) {
        const uint16_t key = ReadKeyCode();
        if (key == platform::MouseKey) continue;
        uint8_t choice = CharOf(key);
        if (choice >= 'a' && choice <= 'z') choice = static_cast<uint8_t>(choice - 'a' + 'A');
        if (choice != CharTab) return choice;
        ShowHelp();
    }
}

void BlockOption(ItemModeState& s) {
    HideCursorArrows();
    ShowMode(ItemBlockMode);
    // The block starts as the cursor's own cell, and SelectBlock changes the corners through these
    // variables. When it returns false, no cell is touched.
    uint8_t c1 = s.C, r1 = s.R, c2 = s.C, r2 = s.R;
    if (SelectBlock(c1, r1, c2, r2, s.Rect.X1, s.Rect.Y1, s.Rect.X2, s.Rect.Y2)) {
        ShowPrompt("Select Block Option  (I)tem (N)oitem (S)pecial (N)otspecial");
        switch (ReadBlockChoice()) {
        case 'S': BlockOfSpecials(s, c1, r1, c2, r2); break;
        case 'I': BlockOfItems(s, c1, r1, c2, r2); break;
        case 'N':
            ForEachBlockCell(c1, r1, c2, r2, [&](uint8_t column, uint8_t row) { ClearCell(s, column, row); });
            break;
        // Any other key, Esc included, just drops the block. ItemMode tests only the key it read
        // itself, so Esc here does not end the placement mode.
        default: break;
        }
    }
    ClearPromptLine();
    ShowMode(ItemsMode);
}

// Arrows wrap at the window's edges: up from the top row goes to the bottom one. False means the
// scan code is no movement key and the caller should try its other keys.
bool MoveCursor(ItemModeState& s, uint8_t scan) {
    const EditRect& w = s.Rect;
    switch (scan) {
    case ScanUp: s.R = s.R > w.Y1 ? static_cast<uint8_t>(s.R - 1) : w.Y2; return true;
    case ScanDown: s.R = s.R < w.Y2 ? static_cast<uint8_t>(s.R + 1) : w.Y1; return true;
    case ScanLeft: s.C = s.C > w.X1 ? static_cast<uint8_t>(s.C - 1) : w.X2; return true;
    case ScanRight: s.C = s.C < w.X2 ? static_cast<uint8_t>(s.C + 1) : w.X1; return true;
    case ScanHome: s.C = w.X1; return true;
    case ScanEnd: s.C = w.X2; return true;
    case ScanPgUp: s.R = w.Y1; return true;
    case ScanPgDn: s.R = w.Y2; return true;
    default: return false;
    }
}

// The digits 1-5 of the main keyboard, by their whole key value.
uint8_t SpecialOfKey(uint16_t key) {
    for (uint8_t t = 1; t <= SpecialTypes; ++t) {
        // Type 3 gives scan code 4 and character '3', so 0433h. A digit from the keypad has
        // another scan code and does not match.
        if (key == static_cast<uint16_t>((t + 1) << 8 | ('0' + t))) return t;
    }
    return 0;
}

void PlaceSpecial(ItemModeState& s, uint8_t type) {
    SpecialGrid(s.C, s.R) = type;
    ItemGrid(s.C, s.R) = 0;
    DrawSpecial(s.C, s.R, type);
    StepRight(s);
}

void PlaceChosenItem(ItemModeState& s) {
    const uint16_t number = SelectItem();
    if (number > 0) {
        ItemGrid(s.C, s.R) = static_cast<uint8_t>(number);
        SpecialGrid(s.C, s.R) = 0;
        // ShowItems draws the item over the cell's look: the map's, not a special's.
        RestoreSnapshotLook(s.Snapshot, s.C, s.R);
        StepRight(s);
    }
    // Runs even when no item was chosen: the author may have edited or deleted items in the
    // picker, and the screen it put back still shows their old looks.
    ShowWindowItems(s);
}

void ActOnModeKey(ItemModeState& s, uint16_t key) {
    if (key == platform::MouseKey) {
        ClickedCell(s.Rect, s.C, s.R);
        return;
    }
    if (key == KeyTab) {
        ShowHelp();
        return;
    }
    // Movement goes by scan code alone and is tried first, so keypad keys move the cursor even
    // when they yield digits.
    if (MoveCursor(s, ScanOf(key))) return;
    // Compared by scan code, so B works in either case.
    if (ScanOf(key) == ScanB) {
        BlockOption(s);
    } else if (key == KeySpace) {
        ClearCell(s, s.C, s.R);
        StepRight(s);
    } else if (const uint8_t type = SpecialOfKey(key); type != 0) {
        PlaceSpecial(s, type);
    } else if (key == KeyEnter) {
        PlaceChosenItem(s);
    }
}

}  // namespace

ItemSlotPlace ItemSlot(uint16_t number) {
    // Slots are 3 columns and 2 rows apart, leaving room for the cursor's marks: item 1 is at
    // column 6, row 4, item 25 at column 6, row 6, and item 240 at column 75, row 22. Number 0
    // gets the slot of item 1.
    const int index = number >= 1 ? number - 1 : 0;
    return {static_cast<uint8_t>(6 + 3 * (index % ItemsPerRow)), static_cast<uint8_t>(4 + 2 * (index / ItemsPerRow))};
}

uint16_t SelectItem() {
    // The item editor leaves its own mode behind; the help of the caller's
    // mode must follow the picker.
    const uint8_t mode = CurMode;
    const uint16_t shape = GetCursorShape();
    SetCursorShape(HiddenCursor);
    ScreenRegion saved;
    SaveRegion(1, 1, 80, 25, saved);
    Picker picker;
    // Every way out of the picker comes back through here, so the screen, cursor shape and mode
    // are restored after an abort or a failed opening too.
    const uint16_t result = OpenPicker(picker) ? RunPicker(picker) : 0;
    RestoreRegion(1, 1, saved);
    FreeRegion(saved);
    SetCursorShape(shape);
    CurMode = mode;
    return result;
}

void ItemMode(uint8_t& column, uint8_t& row, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    ItemModeState s;
    s.C = column;
    s.R = row;
    s.Rect = EditRect{left, top, right, bottom};
    // The snapshot and the saved window must both be taken before ShowItems draws, or items would
    // become part of the map's look.
    TakeCellSnapshot(s.Snapshot, s.Rect);
    ScreenRegion window;
    SaveRegion(left, top, right, bottom, window);
    ShowItems(left, top, right, bottom);
    ShowMode(ItemsMode);
    uint16_t key = 0;
    do {
        ShowPosition(s.C, s.R, left, top);
        platform::ConGotoXY(s.C, s.R);
        // Each key of the mode is a change of its own; the screen shows the
        // items and specials drawn over the cells, whose looks the snapshot keeps.
        BeginChange(s.Rect, s.C, s.R, &s.Snapshot.Cells);
        ShowCursorArrows(s.C, s.R, top, bottom);
        key = ReadKeyCode();
        HideCursorArrows();
        ActOnModeKey(s, key);
        EndChange();
    } while (CharOf(key) != CharEsc);
    // Takes the items and specials off the screen only; what was placed stays in the grids.
    RestoreRegion(left, top, window);
    FreeRegion(window);
    column = s.C;
    row = s.R;
}

void ShowItemsOnMap(uint8_t column, uint8_t row, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    ScreenRegion area;
    SaveRegion(1, 1, 80, 20, area);
    // The saved screen is needed only when something was drawn, but the region is freed on both
    // paths.
    if (ShowItems(left, top, right, bottom)) {
        ShowPrompt("Hit [Enter] to continue editing..");
        platform::ConGotoXY(column, row);
        WaitForEnter();
        RestoreRegion(1, 1, area);
    } else {
        ShowPrompt("There are currently no items on this map. [Enter]");
        WaitForEnter();
    }
    ClearPromptLine();
    FreeRegion(area);
}

void FillSpecials() {
    const uint8_t type = ChooseSpecialType();
    if (type == 0) return;
    for (int row = 1; row <= MapRows; ++row) {
        for (int column = 1; column <= MapColumns; ++column) {
            // Only cells with 0 in HardGrid that are not hot cells get the special. Nothing is
            // drawn here; the specials appear the next time ShowItems runs.
            if (HardGrid(column, row) == 0 && !IsHotCell(column, row)) SpecialGrid(column, row) = type;
        }
    }
}

// True tells the caller that the key was used up. The column and row are references because the
// placement mode hands back the cell where its cursor ended.
bool HandleItemKey(uint16_t key, uint8_t& column, uint8_t& row, const EditRect& rect) {
    switch (key) {
    case KeyAltP:
        HideCursorArrows();
        ItemMode(column, row, rect.X1, rect.Y1, rect.X2, rect.Y2);
        ShowMode(EditMapMode);
        return true;
    case KeyAltO:
        HideCursorArrows();
        ShowItemsOnMap(column, row, rect.X1, rect.Y1, rect.X2, rect.Y2);
        return true;
    case KeyAltN:
        HideCursorArrows();
        FillSpecials();
        return true;
    default: return false;
    }
}
