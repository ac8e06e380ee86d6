// Key commands that stay on the current map: cursor, drawing, colours,
// character sets, cells, rows and columns.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "editor/status.h"
#include "shell/config.h"
#include "toolkit/screen.h"

namespace editor_testing {
namespace {

// Fixture for pressing keys in a window of columns 1 to 80 and rows 1 to 20. A test fills cells
// with MarkCell, builds a cursor state with StateAt, sends key words through Press, and then
// compares screen and grids with ExpectMarked or ExpectEmpty. Screen and grids live outside
// EditorState, so a second state in the same test still sees what the first one changed.
class KeyCommands : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        DrawWithWindow(1, 1, 80, 20);
    }
    // A marked cell: character, attribute and all four grid entries.
    void MarkCell(int column, int row, uint8_t character, const std::string& command = {}) {
        // The attribute is derived from the character, so a move that carries one without the
        // other is noticed: 'q' is 0x71 and gets attribute 0x71. CurColour keeps this value
        // afterwards; a test that draws its own cells must set it again.
        CurColour = static_cast<uint8_t>(character & 0x7F);
        PutChar(static_cast<uint8_t>(column), static_cast<uint8_t>(row), character);
        ItemGrid(column, row) = character;
        SpecialGrid(column, row) = 3;
        HardGrid(column, row) = 1;
        // Without a command the hot spot holds the character itself, which is what ExpectMarked
        // compares. A cell marked with a longer text such as "KRE ONE" therefore needs its own
        // check.
        HotSpotGrid(column, row).Command.Set(command.empty() ? std::string(1, static_cast<char>(character)) : command);
    }
    void ExpectMarked(int column, int row, uint8_t character) {
        EXPECT_EQ(CharAt(column, row), character) << column << "," << row;
        EXPECT_EQ(AttrAt(column, row), character & 0x7F) << column << "," << row;
        EXPECT_EQ(ItemGrid(column, row), character) << column << "," << row;
        EXPECT_EQ(SpecialGrid(column, row), 3) << column << "," << row;
        EXPECT_EQ(HardGrid(column, row), 1) << column << "," << row;
        EXPECT_EQ(GridCommand(column, row), std::string(1, static_cast<char>(character)));
    }
    void ExpectEmpty(int column, int row) {
        EXPECT_EQ(CharAt(column, row), ' ') << column << "," << row;
        EXPECT_EQ(AttrAt(column, row), 0x0F) << column << "," << row;
        EXPECT_EQ(ItemGrid(column, row), 0) << column << "," << row;
        EXPECT_EQ(SpecialGrid(column, row), 0);
        EXPECT_EQ(HardGrid(column, row), 0);
        const HotSpot empty{};
        // The comparison covers the whole HotSpot, so bytes of an old command left behind a
        // shortened string also count as not empty.
        EXPECT_EQ(std::memcmp(&HotSpotGrid(column, row), &empty, sizeof(HotSpot)), 0);
    }
};

struct MoveCase {
    // A key word has the scan code in its high byte and the character in its low byte: 0x1E61 is
    // scan code 0x1E with 'a'.
    uint16_t Key;
    int Column, Row;
};

TEST_F(KeyCommands, CursorKeysMoveWithinTheRectangle) {
    // The order is left, top, right, bottom, so Home and End must reach columns 10 and 30, and
    // PgUp and PgDn rows 5 and 15.
    Rect = {10, 5, 30, 15};
    const MoveCase cases[] = {
        {key::Up, 20, 9},      {key::Down, 20, 11},    {key::Left, 19, 10}, {key::Right, 21, 10},
        {key::Home, 10, 10},   {key::End, 30, 10},     {key::PgUp, 20, 5},  {key::PgDn, 20, 15},
        {0x4838, 20, 9},  // keypad 8 with Num Lock on
        {0x48E0, 20, 9},  // the separate cursor block
    };
    for (const MoveCase& c : cases) {
        // A new state for each case keeps the moves from adding up; the expected positions are all
        // counted from (20, 10).
        EditorState state = StateAt(20, 10);
        Press(state, c.Key);
        EXPECT_EQ(state.CursorColumn, c.Column) << std::hex << c.Key;
        EXPECT_EQ(state.CursorRow, c.Row) << std::hex << c.Key;
    }
}

TEST_F(KeyCommands, TemplateArrowsStopAtTheEdge) {
    EditorState state = StateAt(1, 1);
    // The last argument selects the template editor. On a map the same arrows at the edge would
    // lead to a neighbouring map, so the map position is checked as well.
    Press(state, {key::Up, key::Left}, true);
    EXPECT_EQ(state.CursorColumn, 1);
    EXPECT_EQ(state.CursorRow, 1);
    EXPECT_EQ(CurRow, 30);
    EXPECT_EQ(CurCol, 120);
}

TEST_F(KeyCommands, TypingDrawsInTheDrawingColourAndAdvances) {
    EditorState state = StateAt(5, 3);
    state.Foreground = 14;
    state.Background = 1;
    // The attribute is foreground plus 16 times background: 14 + 16 * 1 = 30, or 0x1E. Two
    // characters take the cursor from column 5 to 7.
    Press(state, {0x1E61, 0x3062});  // "a", "b"
    EXPECT_EQ(TextAt(5, 3, 2), "ab");
    EXPECT_EQ(AttrAt(5, 3), 0x1E);
    EXPECT_EQ(AttrAt(6, 3), 0x1E);
    EXPECT_EQ(state.CursorColumn, 7);
}

TEST_F(KeyCommands, DrawingLeavesTheGridsAlone) {
    MarkCell(5, 3, 'q');
    EditorState state = StateAt(5, 3);
    // Typing in overwrite mode replaces only what is seen; the item and the hot spot stay with the
    // position, not with the old character.
    Press(state, 0x1E61);
    EXPECT_EQ(CharAt(5, 3), 'a');
    EXPECT_EQ(ItemGrid(5, 3), 'q');
    EXPECT_EQ(GridCommand(5, 3), "q");
}

TEST_F(KeyCommands, TypingAtTheRightEdgeStaysThere) {
    EditorState state = StateAt(80, 3);
    Press(state, 0x1E61);
    EXPECT_EQ(state.CursorColumn, 80);
    // The cursor did not advance past column 80, so the second character overwrites the first
    // instead of landing beside it or on the next row.
    Press(state, 0x3062);
    EXPECT_EQ(CharAt(80, 3), 'b');
    EXPECT_EQ(CharAt(79, 3), ' ');
}

TEST_F(KeyCommands, InsertModeShiftsTheRowAndLosesTheLastCell) {
    // The characters repeat only after 40 columns, so a shift by one is visible in each cell.
    // Column 5 holds '5' and column 6 holds '6'.
    for (int c = 1; c <= 80; ++c) MarkCell(c, 4, static_cast<uint8_t>('0' + c % 40));
    EditorState state = StateAt(5, 4);
    Press(state, key::Insert);
    EXPECT_TRUE(state.Insert);
    EXPECT_EQ(GetCursorShape(), static_cast<uint16_t>(Config.InsertCursorShape));
    Press(state, 0x1E61);
    EXPECT_EQ(CharAt(5, 4), 'a');
    EXPECT_EQ(ItemGrid(5, 4), 0);  // the gap's grid entries are emptied
    // Old columns 5 to 79 now stand in 6 to 80 with their grid entries, so column 6 shows '5'. The
    // old column 80 has no place left and is dropped.
    for (int c = 6; c <= 80; ++c) ExpectMarked(c, 4, static_cast<uint8_t>('0' + (c - 1) % 40));
    Press(state, key::Insert);
    EXPECT_FALSE(state.Insert);
    EXPECT_EQ(GetCursorShape(), static_cast<uint16_t>(Config.OverwriteCursorShape));
}

struct CharCase {
    uint16_t Key;
    uint8_t CharSet;
    uint8_t Drawn;
};

TEST_F(KeyCommands, KeysBecomeCharacters) {
    const CharCase cases[] = {
        {key::AltQ, 6, 0x10},  // no character: the scan code
        {key::F1, 6, 0xB0},    {0x4400, 6, 0xFA}, {key::F1, 1, 0xDA},
        {0x4400, 15, 0x9A},    {0x1E41, 6, 'A'},  {0x3920, 6, ' '},
    };
    // The conversion is checked twice, directly through KeyToChar and by drawing it. Only keys
    // with a zero low byte are looked up: F1 depends on the set, while 0x1E41 gives 'A' from its
    // low byte.
    for (const CharCase& c : cases) {
        EXPECT_EQ(KeyToChar(c.Key, c.CharSet), c.Drawn) << std::hex << c.Key;
        EditorState state = StateAt(10, 10);
        state.CharSet = c.CharSet;
        Press(state, c.Key);
        EXPECT_EQ(CharAt(10, 10), c.Drawn) << std::hex << c.Key;
    }
}

TEST_F(KeyCommands, CharacterSetKeys) {
    // The key line has to be on the screen first, because the set number is read back from row 25
    // at the end.
    DrawKeyLine();
    EditorState state = StateAt(10, 10);
    Press(state, key::AltF1);
    EXPECT_EQ(state.CharSet, 1);
    Press(state, 0x7100);  // Alt+F10
    EXPECT_EQ(state.CharSet, 10);
    // Numbering runs on from the Alt keys, which choose sets 1 to 10, to the Ctrl keys: Ctrl+F1 is
    // 11 and Ctrl+F5 is 15.
    Press(state, key::CtrlF1);
    EXPECT_EQ(state.CharSet, 11);
    Press(state, 0x6200);  // Ctrl+F5
    EXPECT_EQ(state.CharSet, 15);
    EXPECT_EQ(TextAt(38, 25, 3), "15 ");
    Press(state, 0x3B00);  // F1 draws from set 15
    EXPECT_EQ(CharAt(10, 10), 0x93);
}

struct ColourCase {
    uint16_t Key;
    uint8_t Foreground, Background;
    uint8_t WantForeground, WantBackground;
};

TEST_F(KeyCommands, ColourKeysWrapAround) {
    // The background wraps within 0 to 7 and the foreground within 0 to 15. A background above 7
    // is possible at the start, and Ctrl+Right takes 9 to 0 rather than to 10.
    const ColourCase cases[] = {
        {key::CtrlLeft, 15, 0, 15, 7},  {key::CtrlLeft, 15, 3, 15, 2},
        {key::CtrlRight, 15, 7, 15, 0}, {key::CtrlRight, 15, 9, 15, 0},
        {key::CtrlUp, 15, 0, 0, 0},     {key::CtrlDown, 0, 0, 15, 0},
        {key::CtrlDown, 5, 0, 4, 0},
    };
    for (const ColourCase& c : cases) {
        EditorState state = StateAt(10, 10);
        state.Foreground = c.Foreground;
        state.Background = c.Background;
        Press(state, c.Key);
        EXPECT_EQ(state.Foreground, c.WantForeground) << std::hex << c.Key;
        EXPECT_EQ(state.Background, c.WantBackground) << std::hex << c.Key;
        // Row 25 must show the new colours at once: foreground 15 on background 7 gives 15 + 16 *
        // 7 = 127.
        EXPECT_EQ(AttrAt(10, 25), c.WantForeground + 16 * c.WantBackground);
    }
}

TEST_F(KeyCommands, AltUPicksUpTheColourUnderTheCursor) {
    CurColour = 0x9E;
    PutChar(10, 10, 'x');
    EditorState state = StateAt(10, 10);
    Press(state, key::AltU);
    // 0x9E splits into 14 and 9. The high bit of the background is kept here, although the colour
    // keys alone do not step beyond 7.
    EXPECT_EQ(state.Foreground, 14);
    EXPECT_EQ(state.Background, 9);
    EXPECT_EQ(AttrAt(10, 25), 0x9E);
    Press(state, key::CtrlRight);
    EXPECT_EQ(state.Background, 0);
}

TEST_F(KeyCommands, DeleteRemovesAHotSpotFirstThenTheCell) {
    MarkCell(10, 5, 'a', "KRE ONE");
    MarkCell(11, 5, 'b');
    EditorState state = StateAt(10, 5);
    Press(state, key::Delete);
    EXPECT_EQ(GridCommand(10, 5), "");
    EXPECT_EQ(CharAt(10, 5), 'a');
    EXPECT_EQ(ItemGrid(10, 5), 'a');
    // With the hot spot gone, the second press removes the cell: 'b' moves from column 11 to 10
    // and a blank enters at column 80.
    Press(state, key::Delete);
    ExpectMarked(10, 5, 'b');
    ExpectEmpty(80, 5);
}

TEST_F(KeyCommands, DeleteCellMovesCellsAndGridsLeft) {
    for (int c = 1; c <= 80; ++c) MarkCell(c, 7, static_cast<uint8_t>('A' + c % 26));
    // The arguments are column, row and right edge. Columns 4 to 40 move one to the left, so
    // column 3 gets 'E' from column 4, and column 40 is emptied.
    DeleteCell(3, 7, 40);
    ExpectMarked(2, 7, 'A' + 2);
    for (int c = 3; c < 40; ++c) ExpectMarked(c, 7, static_cast<uint8_t>('A' + (c + 1) % 26));
    ExpectEmpty(40, 7);
    ExpectMarked(41, 7, 'A' + 41 % 26);  // beyond the right edge nothing moves
}

TEST_F(KeyCommands, InsertCellOpensAGap) {
    for (int c = 1; c <= 80; ++c) MarkCell(c, 7, static_cast<uint8_t>('A' + c % 26));
    InsertCell(3, 7, 40);
    EXPECT_EQ(CharAt(3, 7), 'A' + 3);  // the screen cell is left for the caller
    EXPECT_EQ(ItemGrid(3, 7), 0);
    EXPECT_EQ(GridCommand(3, 7), "");
    // Columns 3 to 39 have moved one to the right, so column 4 holds the 'D' of column 3. What
    // stood in column 40 is lost, and column 41 is untouched.
    for (int c = 4; c <= 40; ++c) ExpectMarked(c, 7, static_cast<uint8_t>('A' + (c - 1) % 26));
    ExpectMarked(41, 7, 'A' + 41 % 26);
}

TEST_F(KeyCommands, BackspaceBoundIsScreenColumnOne) {
    MarkCell(10, 5, 'k');
    // The window starts at column 10, yet Backspace still goes to column 9 and pulls 'k' along.
    // Only screen column 1 stops it.
    Rect = {10, 1, 80, 20};
    EditorState state = StateAt(10, 5);
    Press(state, key::Backspace);
    EXPECT_EQ(state.CursorColumn, 9);
    ExpectMarked(9, 5, 'k');
    EditorState atEdge = StateAt(1, 6);
    MarkCell(1, 6, 'z');
    Press(atEdge, key::Backspace);
    EXPECT_EQ(atEdge.CursorColumn, 1);
    ExpectMarked(1, 6, 'z');
}

TEST_F(KeyCommands, DeleteAndInsertRows) {
    for (int r = 1; r <= 20; ++r) MarkCell(5, r, static_cast<uint8_t>('a' + r));
    Rect = {1, 3, 80, 18};
    EditorState state = StateAt(5, 6);
    // Only rows 6 to 18 take part: each receives the row below it, and row 18, the bottom of the
    // window, becomes empty.
    Press(state, key::AltY);
    ExpectMarked(5, 5, 'a' + 5);
    for (int r = 6; r < 18; ++r) ExpectMarked(5, r, static_cast<uint8_t>('a' + r + 1));
    ExpectEmpty(5, 18);
    ExpectMarked(5, 19, 'a' + 19);
    // The rows go back down, so rows 7 to 18 have their first contents again. Row 6 stays empty
    // because its old contents went with Alt+Y.
    Press(state, key::AltI);
    ExpectEmpty(5, 6);
    for (int r = 7; r <= 18; ++r) ExpectMarked(5, r, static_cast<uint8_t>('a' + r));
    ExpectMarked(5, 19, 'a' + 19);
}

TEST_F(KeyCommands, InsertAndDeleteColumns) {
    for (int r = 1; r <= 20; ++r) {
        MarkCell(10, r, 'x');
        MarkCell(11, r, 'y');
    }
    Rect = {1, 2, 80, 19};
    EditorState state = StateAt(10, 8);
    // Alt+Right opens an empty column at the cursor in rows 2 to 19, and Alt+Left closes it again,
    // which brings 'x' and 'y' back to columns 10 and 11.
    Press(state, key::AltRight);
    for (int r = 2; r <= 19; ++r) {
        ExpectEmpty(10, r);
        ExpectMarked(11, r, 'x');
        ExpectMarked(12, r, 'y');
    }
    ExpectMarked(10, 1, 'x');  // rows outside the rectangle keep their cells
    Press(state, key::AltLeft);
    for (int r = 2; r <= 19; ++r) {
        ExpectMarked(10, r, 'x');
        ExpectMarked(11, r, 'y');
        ExpectEmpty(80, r);
    }
}

TEST_F(KeyCommands, EnterWithoutHotSpotGoesToTheNextRow) {
    Rect = {10, 5, 30, 15};
    EditorState state = StateAt(20, 10);
    Press(state, key::Enter);
    EXPECT_EQ(state.CursorColumn, 10);
    EXPECT_EQ(state.CursorRow, 11);
    EditorState bottom = StateAt(20, 15);
    // On the bottom row Enter still returns to the left edge, but the row stays at 15.
    Press(bottom, key::Enter);
    EXPECT_EQ(bottom.CursorColumn, 10);
    EXPECT_EQ(bottom.CursorRow, 15);
}

TEST_F(KeyCommands, EscEndsTheLoop) {
    EditorState state = StateAt(20, 10);
    Press(state, key::Esc);
    EXPECT_TRUE(state.Quit);
}

TEST_F(KeyCommands, MapOnlyKeysDoNothingOnTheTemplate) {
    const auto before = Snapshot();
    EditorState state = StateAt(20, 10);
    for (uint16_t k : {key::CtrlN, key::CtrlPgUp, key::CtrlPgDn, key::CtrlHome, key::CtrlEnd}) {
        Press(state, k, true);
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CurRow, 30);
    EXPECT_EQ(CurCol, 120);
}

TEST_F(KeyCommands, MapOnlyModeKeysDrawNothingOnTheTemplate) {
    // Alt+M, Alt+O, Alt+P, Alt+N, Alt+H, Alt+S belong to the map alone.
    const auto before = Snapshot();
    for (uint16_t k : std::initializer_list<uint16_t>{0x3200, 0x1800, 0x1900, 0x3100, 0x2300, 0x1F00}) {
        // None of these keys has a character, so by the rule for such keys Alt+M (0x3200) would
        // draw 0x32, a '2', if it were treated as typing. An unmoved cursor and an equal snapshot
        // rule that out.
        EditorState state = StateAt(20, 10);
        Press(state, k, true);
        EXPECT_EQ(state.CursorColumn, 20) << std::hex << k;
        EXPECT_EQ(Snapshot(), before) << std::hex << k;
    }
}

TEST_F(KeyCommands, ArrowsAreTakenAwayBeforeACommandMovesCells) {
    CurColour = 0x77;
    PutChar(10, 10, ' ');
    CurColour = 0x0F;
    PutChar(10, 9, 'u');
    PutChar(10, 11, 'd');
    ShowCursorArrows(10, 10, 1, 20);
    EditorState state = StateAt(10, 10);
    // The arrows stand over 'u' and 'd'. If they were still there when row 11 moves up, an arrow
    // would be carried into row 10 in place of 'd'.
    Press(state, key::AltY);  // row 10 goes; row 11 moves up
    EXPECT_FALSE(CursorArrowsShown());
    EXPECT_EQ(CharAt(10, 9), 'u');
    EXPECT_EQ(CharAt(10, 10), 'd');
}

}  // namespace
}  // namespace editor_testing
