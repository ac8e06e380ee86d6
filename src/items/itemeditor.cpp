/*
 * Runs the dialog in which an item's symbol, colour, storage and options are set, followed by a
 * question for its command. EditItem copies the record into an Editing value, and RunSections
 * passes that from section to section until one leaves it at Finished. Each section names its
 * successor before it reads keys; Enter keeps that choice, Shift+Tab replaces it with the section
 * before, and Esc returns false all the way out. The record is written only after the last section
 * is completed, so an abandoned dialog leaves it as it was. Drawing goes through the global
 * CurColour.
 */
#include "items/itemeditor.h"

#include <algorithm>
#include <string>

#include "editor/modes.h"
#include "platform/console.h"
#include "shell/help.h"
#include "toolkit/lineedit.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

// The dialog counts rows and columns from 1, so a cell is read as [row - 1][column - 1]. Some
// characters occur twice, and searches settle on the last place: 0xCD is in rows 2 and 3, and row
// 3 is the one highlighted.
const uint8_t SymbolTable[SymbolRows][SymbolColumns] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4, 0xC1, 0xC2},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9, 0xCA, 0xCB},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3, 0xC6, 0xB5, 0xCF, 0xD1},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA, 0xC7, 0xB6, 0xD0, 0xD2},
    {0xC5, 0xCE, 0xD8, 0xD7, 0xE8, 0xE9, 0x9B, 0x9C, 0x99, 0xEF},
    {0xB0, 0xB1, 0xB2, 0xDB, 0xDF, 0xDC, 0xDD, 0xDE, 0xFE, 0xFA},
    {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF0, 0x7F, 0x0E, 0x0F},
    {0x18, 0x19, 0x1E, 0x1F, 0x10, 0x11, 0x12, 0x1D, 0x14, 0x15},
    {0xAE, 0xAF, 0xF2, 0xF3, 0xA9, 0xAA, 0xFD, 0xF6, 0xAB, 0xAC},
    {0xE3, 0xF1, 0xF4, 0xF5, 0xEA, 0x9D, 0xE4, 0xF8, 0xFB, 0xFC},
    {0xE0, 0xE1, 0xE2, 0xE5, 0xE6, 0xE7, 0xEB, 0xEC, 0xED, 0xEE},
    {0x80, 0x87, 0xA5, 0xA4, 0x98, 0x9F, 0xF7, 0xF9, 0xAD, 0xA8},
    {0x83, 0x84, 0x85, 0xA0, 0xA6, 0x86, 0x8E, 0x8F, 0x91, 0x92},
    {0x88, 0x89, 0x8A, 0x82, 0x90, 0x8C, 0x8B, 0x8D, 0xA1, 0x9E},
    {0x93, 0x94, 0x95, 0xA2, 0xA7, 0x96, 0x81, 0x97, 0xA3, 0x9A},
};

// Indexed by the colour number. The longest name has 12 characters, the width DrawColourName pads
// to.
const char* const ColourNames[16] = {
    "Black",     "Dark Blue", "Dark Green", "Cyan",      "Red",   "Deep Purple", "Brown",  "Light Grey",
    "Dark Grey", "Blue",      "Green",      "Light Blue", "Light Red", "Magenta", "Yellow", "Bright White",
};

namespace {

constexpr uint8_t EditItemMode = 8;
constexpr uint8_t ScanUpKey = 72, ScanDownKey = 80, ScanLeftKey = 75, ScanRightKey = 77, ScanShiftTab = 15;
constexpr uint8_t KeyEnterChar = 13, KeyEscChar = 27, KeyTabChar = 9;
// Backgrounds added to the item's colour in the preview: 32 for a symbol from the table, 144 for
// one typed on the keyboard.
constexpr uint8_t FromTablePreview = 32, TypedPreview = 144;
constexpr uint8_t PlainCell = 15, HighlightCell = 159, MarkAttr = 5, BlankSymbolAttr = 15;
// The column between the brackets of each "[ ]", whose texts start at column 53.
constexpr uint8_t StorageColumn = 54;
constexpr uint8_t ElsewhereRow = 22, RebornRow = 23;

// Finished is no section of its own; it ends the loop in RunSections.
enum Section { CharacterSection = 1, ColourSection, StorageSection, OtherSection, Finished };

// The dialog's working copy of the record.
struct Editing {
    uint8_t Symbol = 0;
    uint8_t Colour = 0;
    uint8_t Storage = 0;
    uint8_t FlagBit = 0;
    uint8_t FlagByte = 0;
    uint8_t GetElsewhere = 0;
    uint8_t Reborn = 0;
    // Where the litebar starts when the symbol is not in the table. Arrow keys move on from this
    // cell.
    int GridRow = 7;
    int GridColumn = 5;
    // Holds the section to run next, which a running section sets before it returns.
    int Section = CharacterSection;
};

struct Key {
    uint8_t Char;  // 0 for an extended key
    uint8_t Scan;
};

Key ReadKey() {
    // An extended key arrives as 0 followed by its scan code, so a second read is needed to take
    // the whole key.
    const uint8_t c = ReadKeyChar();
    if (c != 0) return {c, 0};
    return {0, ReadKeyChar()};
}

// The zero test matters because scan codes overlap with letters: 72 is both the up arrow's code
// and the character 'H'.
bool IsExtended(const Key& key, uint8_t scan) { return key.Char == 0 && key.Scan == scan; }
// A blank symbol shows no colour, so the colour section is skipped for it in both directions.
bool IsBlank(const Editing& e) { return e.Symbol == ' '; }
// The record may hold a colour or storage value outside the lists. These two tests keep such a
// value from indexing the names or placing a mark on a wrong row.
bool IsKnownColour(uint8_t colour) { return colour <= 15; }
bool IsKnownStorage(uint8_t storage) { return storage >= StoreInIdf && storage <= StoreInBit; }

void PutAt(uint8_t column, uint8_t row, uint8_t attribute, uint8_t character) {
    CurColour = attribute;
    PutChar(column, row, character);
}

void WriteIn(uint8_t column, uint8_t row, uint8_t attribute, std::string_view text) {
    CurColour = attribute;
    WriteAt(column, row, text);
}

// --- Drawing ------------------------------------------------------------------

void DrawTableCell(int row, int column, uint8_t attribute) {
    // The first cell is drawn at column 5, row 9, and columns are two apart, so row 15, column 10
    // lands at column 23, row 23.
    PutAt(static_cast<uint8_t>(2 * column + 3), static_cast<uint8_t>(row + 8), attribute,
          SymbolTable[row - 1][column - 1]);
}

void ShowPreview(const Editing& e, uint8_t background) {
    // A blank would leave nothing to see, so a fixed " i " stands in for it, whatever the colour
    // and background.
    if (IsBlank(e)) {
        WriteIn(44, 2, BlankSymbolAttr, " i ");
        return;
    }
    // Colour 14 from the table gives 14 + 32 = 46, which is foreground 14 on background 2.
    CurColour = static_cast<uint8_t>(e.Colour + background);
    PutChar(44, 2, ' ');
    PutChar(45, 2, e.Symbol);
    PutChar(46, 2, ' ');
}

void HighlightGridCell(const Editing& e) {
    // Draws what the table holds at the grid position but previews e.Symbol, so callers bring the
    // two into line first.
    DrawTableCell(e.GridRow, e.GridColumn, HighlightCell);
    ShowPreview(e, FromTablePreview);
}

void UnhighlightGridCell(const Editing& e) { DrawTableCell(e.GridRow, e.GridColumn, PlainCell); }

void DrawColourName(uint8_t colour, uint8_t attribute) {
    if (!IsKnownColour(colour)) return;
    // Colours 0 to 15 occupy rows 8 to 23. The name and its two blanks fill columns 35 to 48, the
    // width the colour section repaints.
    WriteIn(35, static_cast<uint8_t>(colour + 8), attribute, " " + PadRight(ColourNames[colour], 12) + " ");
}

void DrawStorageMark(const Editing& e, uint8_t character, uint8_t attribute) {
    if (IsKnownStorage(e.Storage)) PutAt(StorageColumn, static_cast<uint8_t>(e.Storage + 15), attribute, character);
}

void MoveStorageMark(Editing& e, uint8_t storage) {
    // The mark's row comes from e.Storage, so the old mark has to be erased before the value
    // changes.
    DrawStorageMark(e, ' ', PlainCell);
    e.Storage = storage;
    DrawStorageMark(e, 'X', MarkAttr);
}

// Any value other than 0 shows as set, also one from the record that is not 1.
void DrawOptionMark(uint8_t row, uint8_t flag) { PutAt(StorageColumn, row, MarkAttr, flag != 0 ? 'X' : ' '); }

void DrawOptionMarks(const Editing& e) {
    DrawOptionMark(ElsewhereRow, e.GetElsewhere);
    DrawOptionMark(RebornRow, e.Reborn);
}

void DrawFlagValues(const Editing& e) {
    // Both columns fall in gaps of the row 18 text, after "bit" and after "#", so that text must
    // be on the screen first.
    WriteIn(64, 18, 7, IntToText(e.FlagBit));
    WriteIn(75, 18, 7, IntToText(e.FlagByte));
}

void DrawHeadings() {
    // The symbol's preview is drawn over this bar later, at columns 44 to 46.
    WriteIn(2, 2, 32, CentreText("Item:  ", 78));
    WriteIn(4, 4, 95, CentreText("Character", 21));
    WriteIn(31, 4, 95, CentreText("Color", 17));
    WriteIn(53, 4, 79, CentreText("Storage", 24));
    WriteIn(53, 20, 79, CentreText("Other", 24));
}

void DrawTexts() {
    WriteIn(4, 6, 3, "Press the key or move");
    WriteIn(3, 7, 3, "litebar with arrow keys");
    WriteIn(31, 6, 8, "Select Color");
    const char* const advice[] = {
        "Where should Vorn store", "a \"1\" when this item is", "picked up?", "If there will be more",
        "than one of these items", "in this world, you must", "select \"In an IDF\".",
    };
    uint8_t row = 6;
    for (const char* line : advice) WriteIn(53, row++, 8, line);
    WriteIn(53, 14, 8, "SPACE = select/toggle");
    WriteIn(53, 16, 7, "[ ] In an IDF");
    WriteIn(53, 17, 7, "[ ] In Inventory");
    WriteIn(53, 18, 7, "[ ] In bit   of byte #");
    WriteIn(53, 22, 7, "[ ] Get elsewhere");
    WriteIn(53, 23, 7, "[ ] Reborn each day");
}

void DrawSymbolTable() {
    for (int row = 1; row <= SymbolRows; ++row) {
        for (int column = 1; column <= SymbolColumns; ++column) DrawTableCell(row, column, PlainCell);
    }
}

void DrawColourList() {
    for (uint8_t colour = 0; colour < 16; ++colour) {
        // Two cells in the colour itself stand before each name, on the same row.
        PutAt(31, static_cast<uint8_t>(colour + 8), colour, 0xDB);
        PutAt(32, static_cast<uint8_t>(colour + 8), colour, 0xDB);
        DrawColourName(colour, 7);
    }
}

void DrawLayout() {
    CurColour = 15;
    // Wipes everything the dialog uses below its title row, so values and marks can only be drawn
    // after this function.
    FillBox(2, 3, 79, 24, ' ');
    DrawHeadings();
    DrawTexts();
    DrawSymbolTable();
    DrawColourList();
}

// --- Character section ----------------------------------------------------------

// Every occurrence in reading order, so the last one ends up highlighted.
bool SelectFromTable(Editing& e, uint8_t character) {
    bool found = false;
    for (int row = 1; row <= SymbolRows; ++row) {
        for (int column = 1; column <= SymbolColumns; ++column) {
            if (SymbolTable[row - 1][column - 1] != character) continue;
            // The old cell is found through the grid position, so it is reset before that changes.
            // With a character that occurs twice, the highlight passes over the first place and
            // remains on the second.
            UnhighlightGridCell(e);
            e.GridRow = row;
            e.GridColumn = column;
            e.Symbol = character;
            HighlightGridCell(e);
            found = true;
        }
    }
    // On false nothing has been changed or drawn, and TypeSymbol handles the character as a typed
    // one.
    return found;
}

void PlaceSymbolInTable(Editing& e) {
    // Used when the dialog opens and no cell is highlighted yet, so the last place is found first
    // and drawn once. It is the same place SelectFromTable would end on.
    int foundRow = 0, foundColumn = 0;
    for (int row = 1; row <= SymbolRows; ++row) {
        for (int column = 1; column <= SymbolColumns; ++column) {
            if (SymbolTable[row - 1][column - 1] != e.Symbol) continue;
            foundRow = row;
            foundColumn = column;
        }
    }
    if (foundRow == 0) {
        // The grid position keeps its starting cell, and no cell is highlighted.
        ShowPreview(e, TypedPreview);
        return;
    }
    e.GridRow = foundRow;
    e.GridColumn = foundColumn;
    HighlightGridCell(e);
}

void MoveInTable(Editing& e, uint8_t scan) {
    int row = e.GridRow, column = e.GridColumn;
    switch (scan) {
    // The litebar stops at the edges instead of wrapping round.
    case ScanUpKey: row = std::max(row - 1, 1); break;
    case ScanDownKey: row = std::min(row + 1, SymbolRows); break;
    case ScanLeftKey: column = std::max(column - 1, 1); break;
    case ScanRightKey: column = std::min(column + 1, SymbolColumns); break;
    default: return;
    }
    UnhighlightGridCell(e);
    e.GridRow = row;
    e.GridColumn = column;
    // The symbol follows the litebar, even where the edge kept it in place. After typing a letter
    // with the litebar at row 7, column 5, the right arrow replaces the letter with the symbol at
    // row 7, column 6.
    e.Symbol = SymbolTable[row - 1][column - 1];
    HighlightGridCell(e);
}

void TypeSymbol(Editing& e, uint8_t character) {
    if (SelectFromTable(e, character)) return;
    // The litebar disappears, but its position is kept for the next arrow key.
    UnhighlightGridCell(e);
    e.Symbol = character;
    ShowPreview(e, TypedPreview);
}

// Esc abandons the dialog in every section; Tab shows the help and is used up.
bool IsEscape(const Key& key) { return key.Char == KeyEscChar; }
bool TookHelpKey(const Key& key) {
    if (key.Char != KeyTabChar) return false;
    ShowHelp();
    return true;
}

bool RunCharacterSection(Editing& e) {
    SetCursorShape(UnderlineCursor);
    // The cursor waits on the symbol in the preview, at the middle of its three cells.
    platform::ConGotoXY(45, 2);
    for (;;) {
        const Key key = ReadKey();
        if (IsEscape(key)) return false;
        if (TookHelpKey(key)) continue;
        if (key.Char == 0) {
            // Any extended key comes here; those that are not arrows are ignored by MoveInTable.
            MoveInTable(e, key.Scan);
        } else if (key.Char == KeyEnterChar) {
            // Repaints the panel in the colours of an inactive section.
            PaintBox(3, 5, 25, 7, 8);
            PaintBox(3, 8, 25, 23, 7);
            e.Section = IsBlank(e) ? StorageSection : ColourSection;
            return true;
        } else if (key.Char != DeletedSymbol) {
            // The deleted mark as a symbol would delete the item being set up.
            TypeSymbol(e, key.Char);
        }
    }
}

// --- Colour section -------------------------------------------------------------

void ShowColourChoice(const Editing& e) {
    // The preview is redrawn with the name because it shows the symbol in the chosen colour.
    DrawColourName(e.Colour, HighlightCell);
    ShowPreview(e, FromTablePreview);
}

// Back in the character section: the grid position only holds the symbol
// when it came from the table; a typed one keeps its own preview.
void ShowSymbolChoice(const Editing& e) {
    if (IsBlank(e)) return;
    if (SymbolTable[e.GridRow - 1][e.GridColumn - 1] == e.Symbol) {
        HighlightGridCell(e);
    } else {
        ShowPreview(e, TypedPreview);
    }
}

// A colour read from the file beyond the list comes into it at its end.
void StepColour(Editing& e, uint8_t scan) {
    // The old name loses its highlight before the colour changes. For a colour beyond the list
    // there is no name to redraw.
    DrawColourName(e.Colour, PlainCell);
    if (scan == ScanUpKey) {
        if (!IsKnownColour(e.Colour)) {
            // With a colour of 200, the up arrow gives 15, while the down arrow leaves 200 because
            // nothing follows the list.
            e.Colour = 15;
        } else if (e.Colour > 0) {
            --e.Colour;
        }
    } else if (e.Colour < 15) {
        ++e.Colour;
    }
    ShowColourChoice(e);
}

bool ChooseColour(Editing& e) {
    for (;;) {
        const Key key = ReadKey();
        if (IsEscape(key)) return false;
        if (TookHelpKey(key)) continue;
        // The caller has already set the storage section as the next one, so Enter has nothing to
        // add.
        if (key.Char == KeyEnterChar) return true;
        if (IsExtended(key, ScanUpKey) || IsExtended(key, ScanDownKey)) {
            StepColour(e, key.Scan);
        } else if (IsExtended(key, ScanShiftTab)) {
            // Overrides the successor set by RunColourSection. Returning true means the dialog
            // goes on, not that the colour was confirmed.
            e.Section = CharacterSection;
            ShowSymbolChoice(e);
            return true;
        }
    }
}

bool RunColourSection(Editing& e) {
    SetCursorShape(HiddenCursor);
    PaintBox(31, 5, 48, 6, 3);
    // The names are painted first; painting after ShowColourChoice would wipe out the highlight.
    PaintBox(35, 7, 48, 23, 15);
    ShowColourChoice(e);
    // Set before any key is read, so that Shift+Tab can still replace it.
    e.Section = StorageSection;
    if (!ChooseColour(e)) return false;
    // Reached by Enter and Shift+Tab alike, so the panel becomes inactive in both directions; this
    // also removes the highlight from the chosen name.
    PaintBox(31, 5, 48, 6, 8);
    PaintBox(35, 7, 48, 23, 7);
    return true;
}

// --- Storage section ------------------------------------------------------------

uint8_t EditFlagValue(uint8_t column, uint8_t value, uint8_t width) {
    platform::ConGotoXY(column, 18);
    // A value wider than its field ("-1" gives 255, an item file any byte)
    // gets the room it needs: cut to the field, Enter would change it.
    const std::string shown = IntToText(value);
    // A value of 7 in a field of width 1 gets one place, and 255 gets three.
    const auto room = static_cast<uint8_t>(std::max<size_t>(width, shown.size()));
    // Only the low byte is kept, so "-1" is 255; a text that is no number is 0.
    return static_cast<uint8_t>(TextToInt(EditLine(shown, room)));
}

void ChooseStorage(Editing& e, uint8_t line) {
    // Choosing the storage already marked changes neither the mark nor the options.
    if (line != e.Storage) {
        MoveStorageMark(e, line);
        // An item in an IDF cannot be got elsewhere, and only an item in an IDF can be reborn. The
        // option that no longer fits is cleared here; ToggleOption keeps the same rule from the
        // other side.
        if (e.Storage == StoreInIdf) {
            e.GetElsewhere = 0;
            DrawOptionMark(ElsewhereRow, e.GetElsewhere);
        } else {
            e.Reborn = 0;
            DrawOptionMark(RebornRow, e.Reborn);
        }
    }
    // Tested apart from the change above, so pressing Space again on the bit line reopens its two
    // numbers.
    if (line != StoreInBit) return;
    e.FlagBit = EditFlagValue(64, e.FlagBit, 1);
    e.FlagByte = EditFlagValue(75, e.FlagByte, 2);
    // Editing the numbers moved the cursor away; it returns to the mark of the same line.
    platform::ConGotoXY(StorageColumn, 18);
}

bool ChooseStorageLine(Editing& e) {
    // A storage value outside the list starts the cursor on the first line. No mark is shown, and
    // the value stays until Space picks a line.
    uint8_t line = IsKnownStorage(e.Storage) ? e.Storage : StoreInIdf;
    platform::ConGotoXY(StorageColumn, line + 15);
    for (;;) {
        const Key key = ReadKey();
        if (IsEscape(key)) return false;
        if (TookHelpKey(key)) continue;
        if (key.Char == KeyEnterChar) return true;
        if (key.Char == ' ') {
            ChooseStorage(e, line);
        } else if (IsExtended(key, ScanUpKey) && line > StoreInIdf) {
            // The line and the cursor move together, and the limits keep them on rows 16 to 18.
            platform::ConGotoXY(StorageColumn, --line + 15);
        } else if (IsExtended(key, ScanDownKey) && line < StoreInBit) {
            platform::ConGotoXY(StorageColumn, ++line + 15);
        } else if (IsExtended(key, ScanShiftTab)) {
            // Goes back past the colour section for a blank symbol, just as Enter in the character
            // section skipped it.
            e.Section = IsBlank(e) ? CharacterSection : ColourSection;
            return true;
        }
    }
}

bool RunStorageSection(Editing& e) {
    PaintBox(51, 6, 76, 14, 3);
    PaintBox(56, 15, 76, 18, 15);
    // Leaving this section paints over the mark's column, so on a return by Shift+Tab the mark
    // needs its own colour again.
    DrawStorageMark(e, 'X', MarkAttr);
    e.Section = OtherSection;
    SetCursorShape(UnderlineCursor);
    if (!ChooseStorageLine(e)) return false;
    PaintBox(51, 5, 76, 14, 8);
    PaintBox(51, 16, 76, 18, 7);
    return true;
}

// --- Other section --------------------------------------------------------------

void ToggleOption(Editing& e, int line) {
    if (line == 0) {
        // Starting from an IDF with Reborn set, Space on this line moves the storage to the
        // inventory, sets GetElsewhere to 1 and clears Reborn.
        if (e.Storage == StoreInIdf) MoveStorageMark(e, StoreInInventory);
        // Any value other than 0 turns into 0 and 0 turns into 1, so an odd value from the record
        // is normalised by its first toggle.
        e.GetElsewhere = e.GetElsewhere != 0 ? 0 : 1;
        if (e.GetElsewhere != 0) {
            e.Reborn = 0;
            DrawOptionMark(RebornRow, e.Reborn);
        }
    } else {
        // Starting from a bit with GetElsewhere set, this moves the mark to the IDF line; Reborn
        // becomes 1 and GetElsewhere 0. The bit and byte numbers are kept.
        if (e.Storage != StoreInIdf) MoveStorageMark(e, StoreInIdf);
        e.Reborn = e.Reborn != 0 ? 0 : 1;
        if (e.Reborn != 0) {
            e.GetElsewhere = 0;
            DrawOptionMark(ElsewhereRow, e.GetElsewhere);
        }
    }
    DrawOptionMarks(e);
}

bool ChooseOptions(Editing& e) {
    int line = 0;
    platform::ConGotoXY(StorageColumn, ElsewhereRow);
    for (;;) {
        const Key key = ReadKey();
        if (IsEscape(key)) return false;
        if (TookHelpKey(key)) continue;
        if (key.Char == KeyEnterChar) return true;
        if (key.Char == ' ') {
            ToggleOption(e, line);
        } else if (IsExtended(key, ScanUpKey) || IsExtended(key, ScanDownKey)) {
            // With only two lines, up means the first and down the second, so no limits have to be
            // checked.
            line = key.Scan == ScanUpKey ? 0 : 1;
            platform::ConGotoXY(StorageColumn, ElsewhereRow + line);
        } else if (IsExtended(key, ScanShiftTab)) {
            // Replaces Finished, so RunSections goes round again instead of ending the dialog.
            e.Section = StorageSection;
            return true;
        }
    }
}

bool RunOtherSection(Editing& e) {
    PaintBox(56, 22, 75, 23, 15);
    DrawOptionMarks(e);
    // Enter leaves this value standing, which is what ends the dialog.
    e.Section = Finished;
    if (!ChooseOptions(e)) return false;
    PaintBox(56, 22, 75, 23, 7);
    return true;
}

// --- The dialog -----------------------------------------------------------------

bool RunSections(Editing& e) {
    while (e.Section != Finished) {
        bool goOn = true;
        switch (e.Section) {
        case CharacterSection: goOn = RunCharacterSection(e); break;
        case ColourSection: goOn = RunColourSection(e); break;
        case StorageSection: goOn = RunStorageSection(e); break;
        // Finished never gets this far, which leaves only the options section for the default.
        default: goOn = RunOtherSection(e); break;
        }
        // Esc ends the loop at once, whatever section was set to follow.
        if (!goOn) return false;
    }
    return true;
}

Editing FromRecord(const ItemRecord& record) {
    // The grid position and the first section keep their defaults. The command is not copied,
    // because it is edited in the record itself once the sections are done.
    Editing e;
    e.Symbol = record.Symbol;
    e.Colour = record.Colour;
    e.Storage = record.Storage;
    e.FlagBit = record.FlagBit;
    e.FlagByte = record.FlagByte;
    e.GetElsewhere = record.GetElsewhere;
    e.Reborn = record.RebornDaily;
    return e;
}

void StoreInRecord(const Editing& e, ItemRecord& record) {
    record.Symbol = e.Symbol;
    record.Colour = e.Colour;
    record.Storage = e.Storage;
    record.FlagBit = e.FlagBit;
    record.FlagByte = e.FlagByte;
    record.GetElsewhere = e.GetElsewhere;
    record.RebornDaily = e.Reborn;
}

void AskForCommand(const Editing& e, ItemRecord& record) {
    // The title depends on the final GetElsewhere value, so the question can only come after the
    // options have been settled.
    const char* title =
        e.GetElsewhere != 0 ? "Command to execute when not owned" : "Command to execute when picked up";
    record.Command.SetClean(InputBox(title, "", record.Command.Get(), 20));
}

}  // namespace

bool EditItem(ItemRecord& record) {
    CurMode = EditItemMode;
    ScreenRegion saved;
    // Covers the whole area the dialog draws on, title row included, so that it can be put back on
    // either way out.
    SaveRegion(2, 2, 79, 24, saved);
    // The layout wipes the area and writes the texts, so it comes before the values and marks that
    // are placed among them.
    DrawLayout();
    Editing e = FromRecord(record);
    DrawFlagValues(e);
    DrawStorageMark(e, 'X', MarkAttr);
    DrawOptionMarks(e);
    PlaceSymbolInTable(e);
    CurColour = e.Colour;
    const bool completed = RunSections(e);
    // On Esc both steps are skipped. On completion the command is asked for while the dialog is
    // still on the screen.
    if (completed) {
        AskForCommand(e, record);
        StoreInRecord(e, record);
    }
    RestoreRegion(2, 2, saved);
    // The saved area is released only after it has been drawn back.
    FreeRegion(saved);
    SetCursorShape(HiddenCursor);
    return completed;
}

bool NewItem(uint16_t& count, ItemRecord& record) {
    // The record is overwritten with the defaults before the dialog opens, and keeps them if the
    // user presses Esc.
    record = DefaultItem;
    if (!EditItem(record)) return false;
    // Counted only once the dialog is completed, so an abandoned item leaves the count as it was.
    ++count;
    return true;
}
