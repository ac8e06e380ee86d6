/*
 * Draws the editor's text rows below the map and the two arrows that point at a cursor which would
 * otherwise be invisible. Drawing goes through the global CurColour, and many functions leave it
 * changed; ShowPosition and HideCursorArrows put it back, while ShowColour changes it on purpose.
 * Row 25 is shared: DrawKeyLine clears it and lays down the fixed parts, and the position, colour
 * sample, mode and set are then written into their own columns. The map line on row 21 is written
 * inside a temporary console window, and the columns of its editable fields are returned to the
 * caller.
 */
#include "editor/status.h"

#include "editor/editor.h"
#include "editor/grids.h"
#include "editor/modes.h"
#include "mapstore/mapfile.h"
#include "platform/console.h"
#include "shell/config.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

// Sets are numbered from 1 for the user and from 0 here: the fourth character of set 3 is
// CharSets[2][3].
const uint8_t CharSets[CharSetCount][10] = {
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

namespace {

constexpr uint8_t KeyLineRow = 25;
constexpr uint8_t PromptRow = 24;
constexpr uint8_t CommandRow = 23;
constexpr uint8_t MapLineRow = 21;

// These are attribute bytes, with the foreground in the low four bits and the background in the
// high four: 0x5F is foreground 15 on background 5.
constexpr uint8_t PositionColour = 0x0C;
constexpr uint8_t ModeColour = 0x0A;
constexpr uint8_t SetColour = 0x0E;
constexpr uint8_t LabelColour = 0x1B;
constexpr uint8_t SetCharColour = 0x1E;
constexpr uint8_t PromptColour = 0x0E;
constexpr uint8_t CommandColour = 0x5F;
constexpr uint8_t MapLineColour = 0x1F;
constexpr uint8_t ArrowColour = 0x4F;

constexpr uint8_t DownArrow = 0x1F;
constexpr uint8_t UpArrow = 0x1E;

// What an arrow has overwritten. Drawn tells whether there is anything to put back, since at the
// edge of the rectangle one of the arrows is left out.
struct CoveredCell {
    bool Drawn = false;
    uint8_t Column = 0, Row = 0, Char = 0, Attr = 0;
};

struct CursorArrowState {
    bool Shown = false;
    uint8_t Column = 0, Row = 0;
    CoveredCell Above, Below;
};

// Carries the covered cells from ShowCursorArrows to HideCursorArrows.
CursorArrowState Arrows;

void ClearRowAt(uint8_t row) {
    // Clearing works from the console cursor to the end of the line, so the cursor goes to column
    // 1 first and is left there.
    platform::ConGotoXY(1, row);
    platform::ConClrEol();
}

bool HidesCursor(uint8_t character, uint8_t attribute) {
    // Besides the two block characters, a cell whose foreground equals its background counts: 0x44
    // gives 4 and 4, while 0x1F gives 15 and 1 and does not.
    return character == 0xDB || character == 0xDC || (attribute & 0x0F) == (attribute >> 4);
}

void DrawArrow(CoveredCell& cell, uint8_t column, uint8_t row, uint8_t arrow) {
    // The cell must be read before the arrow is put over it. The arrow takes the colour the caller
    // has set.
    cell = {true, column, row, ReadChar(column, row), ReadAttr(column, row)};
    PutChar(column, row, arrow);
}

void PutBack(CoveredCell& cell) {
    if (!cell.Drawn) return;
    CurColour = cell.Attr;
    PutChar(cell.Column, cell.Row, cell.Char);
    // Marked as done, so a second call does not write an old character over newer content.
    cell.Drawn = false;
}

}  // namespace

void ShowMode(uint8_t mode) {
    CurMode = mode;
    CurColour = ModeColour;
    // A number without a name shows an empty field, but CurMode has taken it all the same.
    const char* text = mode < ModeCount ? ModeNames[mode] : "";
    WriteAt(17, KeyLineRow, CentreText(text, 17));
}

void ShowPosition(uint8_t column, uint8_t row, uint8_t x1, uint8_t y1) {
    const uint8_t saved = CurColour;
    CurColour = PositionColour;
    // Both numbers count from 1 at the rectangle's corner and are padded to two places, so the
    // text keeps its width and covers the last one. Column 12, row 5 with the corner at (10, 5)
    // shows "( 3, 1)".
    const std::string text = "(" + PadLeft(IntToText(column - x1 + 1), 2) + "," +
                             PadLeft(IntToText(row - y1 + 1), 2) + ")";
    WriteAt(1, KeyLineRow, text);
    CurColour = saved;
}

static void DrawSetLabels() {
    CurColour = LabelColour;
    for (int i = 1; i <= 10; ++i) {
        // The labels begin at columns 40, 44 and so on up to 76.
        WriteAt(static_cast<uint8_t>(36 + 4 * i), KeyLineRow, " " + IntToText(i) + "= ");
    }
}

void DrawKeyLine() {
    CurColour = PositionColour;
    // This also wipes the mode, the colour sample and the set number, which have to be shown again
    // afterwards.
    ClearRowAt(KeyLineRow);
    WriteAt(1, KeyLineRow, "(");
    CurColour = SetColour;
    WriteAt(34, KeyLineRow, "Set:");
    DrawSetLabels();
}

void SelectCharSet(uint8_t& charSet, uint8_t number) {
    charSet = number;
    // The characters of a one-digit set stand one column left of those of a
    // two-digit set: the labels are drawn again first so that none of the last
    // set's characters stay behind. The number comes after them, because the
    // blank behind a two-digit number covers the first label's leading blank.
    const bool known = number >= 1 && number <= CharSetCount;
    if (known) DrawSetLabels();
    CurColour = SetColour;
    const std::string digits = IntToText(number);
    WriteAt(38, KeyLineRow, digits + " ");
    // A number outside the table is stored and shown, but must not index CharSets; the labels and
    // characters already on the row stay.
    if (!known) return;
    CurColour = SetCharColour;
    for (int i = 1; i <= 10; ++i) {
        // The first character stands at column 43 for set 5 and at column 44 for set 12.
        const auto column = static_cast<uint8_t>(38 + 4 * i + static_cast<int>(digits.size()));
        PutChar(column, KeyLineRow, CharSets[number - 1][i - 1]);
    }
}

void ShowColour(uint8_t foreground, uint8_t background) {
    // Foreground 14 on background 1 gives 14 + 16 = 30, or 0x1E.
    CurColour = static_cast<uint8_t>(foreground + 16 * background);
    WriteAt(10, KeyLineRow, "Color");
}

void ClearPromptLine() {
    CurColour = PromptColour;
    ClearRowAt(PromptRow);
}

void ShowPrompt(const std::string& text) {
    // Clearing first removes the rest of a longer message, and also sets the colour the new text
    // is written in.
    ClearPromptLine();
    WriteAt(1, PromptRow, text);
}

void ShowHotSpotCommand(uint8_t column, uint8_t row, std::string& lastCommand) {
    if (!IsMapCell(column, row)) return;
    const std::string command = HotSpotGrid(column, row).Command.Get();
    // The caller keeps lastCommand between calls, so moving over cells with the same command, or
    // with none, does not redraw the row.
    if (command == lastCommand) return;
    // Clearing the row moves the console cursor, so its place is kept and restored at the end.
    const int savedX = platform::ConWhereX();
    const int savedY = platform::ConWhereY();
    CurColour = 0x0F;
    ClearRowAt(CommandRow);
    if (!command.empty()) {
        CurColour = CommandColour;
        // Written cell by cell, not through the console: a command read from a
        // file may hold control bytes, which are shown as their characters.
        const auto start = static_cast<uint8_t>(41 - command.size() / 2);
        WriteAt(start, CommandRow, " " + command + " ");
    }
    platform::ConGotoXY(savedX, savedY);
    lastCommand = command;
}

void ShowCursorArrows(uint8_t column, uint8_t row, uint8_t y1, uint8_t y2) {
    // Arrows still on the screen must be hidden before this call: what they cover is forgotten
    // here, and a new arrow could record an old one as map content.
    Arrows.Shown = false;
    if (!Config.ShowArrows || !HidesCursor(ReadChar(column, row), ReadAttr(column, row))) return;
    CurColour = ArrowColour;
    // The limits keep the arrows inside the rectangle; on its first row only the lower arrow is
    // drawn, on its last only the upper.
    if (row > y1) DrawArrow(Arrows.Above, column, static_cast<uint8_t>(row - 1), DownArrow);
    if (row < y2) DrawArrow(Arrows.Below, column, static_cast<uint8_t>(row + 1), UpArrow);
    Arrows.Shown = true;
    Arrows.Column = column;
    Arrows.Row = row;
}

void HideCursorArrows() {
    if (!Arrows.Shown) return;
    // PutBack sets CurColour to each covered cell's attribute, so the drawing colour is saved
    // around both calls.
    const uint8_t saved = CurColour;
    PutBack(Arrows.Above);
    PutBack(Arrows.Below);
    Arrows.Shown = false;
    CurColour = saved;
}

bool CursorArrowsShown() { return Arrows.Shown; }

void ShowTemplateLine() {
    CurColour = MapLineColour;
    ClearRowAt(MapLineRow);
    platform::ConGotoXY(1, MapLineRow);
    WriteColoured(CentreText(" `AEditting Template.  `FHit `BTAB`F for Help.", 80));
}

namespace {

// Writes the map line through the console, confined to rows 21 and 22: a name
// read from a file may hold line feeds or carriage returns, and those must
// never move or scroll the map above.
class MapLineWindow {
public:
    MapLineWindow()
        : Left(platform::ConWindowLeft()), Top(platform::ConWindowTop()),
          Right(platform::ConWindowRight()), Bottom(platform::ConWindowBottom()) {
        // From here on console positions count from the window's corner, so its row 1 is screen
        // row 21. The second row takes text that wraps.
        platform::ConWindow(1, MapLineRow, 80, MapLineRow + 1);
    }
    ~MapLineWindow() {
        // The cursor's screen position is worked out while the small window is still set, then
        // turned into one relative to the restored window. Position (30, 1) here is screen (30,
        // 21), and stays (30, 21) if the old window began at (1, 1).
        const int column = platform::ConWindowLeft() + platform::ConWhereX() - 1;
        const int row = platform::ConWindowTop() + platform::ConWhereY() - 1;
        platform::ConWindow(Left, Top, Right, Bottom);
        platform::ConGotoXY(column - Left + 1, row - Top + 1);
    }
    // A copy would restore the window a second time when it is destroyed.
    MapLineWindow(const MapLineWindow&) = delete;
    MapLineWindow& operator=(const MapLineWindow&) = delete;

private:
    int Left, Top, Right, Bottom;
};

std::string MapNumberText() { return IntToText(MapNumberOf(CurRow, CurCol)); }

// Equal to the screen column as long as MapLineWindow is active, because that window starts at
// column 1.
uint8_t CursorColumnOnMapLine() { return static_cast<uint8_t>(platform::ConWhereX()); }

// The chance and the random KRE; where each of them begins is noted, so that
// Ctrl+N types them in place whatever the name and the map number before them.
void WriteRandomKrePart(const std::string& randomKre, const std::string& chanceText,
                        MapLineFields& fields) {
    // The chance text may carry trailing blanks; they are trimmed for the test only and written
    // below as they are. Without a positive chance neither field is noted, and both keep their
    // defaults.
    if (TextToInt(TrimRight(chanceText, ' ')) > 0) {
        WriteColoured(" `A1`2:`A");
        fields.Chance = CursorColumnOnMapLine();
        WriteColoured(chanceText + " `3of `B");
        fields.RandomKre = CursorColumnOnMapLine();
        WriteColoured(randomKre + "`9.");
    } else {
        WriteColoured(" `7(No Random KRE).");
    }
}

}  // namespace

MapLineFields ShowMapStatus(const std::string& name, const std::string& randomKre,
                            const std::string& chanceText, bool full) {
    MapLineFields fields;
    const uint16_t shape = GetCursorShape();
    // Hidden while the line is written piece by piece; the former shape returns at the end.
    SetCursorShape(HiddenCursor);
    CurColour = MapLineColour;
    {
        // The block ends the window's life before the function returns, which restores the old
        // limits and carries the cursor over.
        MapLineWindow window;
        platform::ConGotoXY(7, 1);
        // A name of just this one character stands for a map without a screen, and the line
        // invites the user to create one. Without full it is treated like any other name.
        if (name == "\x08" && full) {
            WriteColoured("`7Hit `FEnter `7to create a map screen here `9(`3Map `B" + MapNumberText() +
                          "`9)`7.");
            platform::ConClrEol();
        } else {
            WriteColoured(name.substr(0, 20) + " `9(`3Map `B" + MapNumberText() + "`9),");
            if (full) {
                WriteRandomKrePart(randomKre, chanceText, fields);
            } else {
                WriteColoured(" `7(Hit `FS `7for more info).");
            }
        }
        WriteColoured(" `FTAB `7= Help.");
        // Column 1 means the text has just wrapped or broken onto a new line, so no rest of the
        // written line is left to clear.
        if (platform::ConWhereX() != 1) platform::ConClrEol();
    }
    SetCursorShape(shape);
    return fields;
}

void ResetEditorDisplayState() {
    // Forgets the covered cells without putting them back, so this suits a screen that is drawn
    // anew.
    Arrows = {};
    CurMode = 0;
}
