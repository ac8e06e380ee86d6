// The console text output: cursor, window, wrapping, scrolling and the control bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "support/scenario.h"

namespace {

using platform::ConClrEol;
using platform::ConClrScr;
using platform::ConGotoXY;
using platform::ConWhereX;
using platform::ConWhereY;
using platform::ConWindow;
using platform::ConWrite;

// Columns and rows count from 1, with the column first, as in ConGotoXY.
struct WriteCase {
    const char* Name;
    int StartColumn, StartRow;
    std::string Text;
    int EndColumn, EndRow;  // cursor afterwards
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.Name; }

class ConsoleWrite : public testing_support::Scenario,
                     public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ConsoleWrite, LeavesTheCursorWhereTheTextEnds) {
    const WriteCase& c = GetParam();
    ConGotoXY(c.StartColumn, c.StartRow);
    ConWrite(c.Text);
    EXPECT_EQ(ConWhereX(), c.EndColumn);
    EXPECT_EQ(ConWhereY(), c.EndRow);
}

// Wrapping happens as soon as the last column is filled: "wxyz" from column 79 puts w and x at 79
// and 80, y and z at 1 and 2 of the next row, and leaves the cursor at 3. A line feed changes the
// row alone, so "ab\n" from column 10 ends at 12. On row 25 the row number stays and the screen
// moves instead. The names become part of the test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleWrite,
    ::testing::Values(
        WriteCase{"PlainText", 1, 1, "abc", 4, 1},
        WriteCase{"EndsAtColumn80", 78, 3, "xyz", 1, 4},
        WriteCase{"WrapsIntoNextRow", 79, 3, "wxyz", 3, 4},
        WriteCase{"BackspaceMovesLeft", 10, 5, "ab\b", 11, 5},
        WriteCase{"BackspaceStopsAtLeftEdge", 1, 5, "\b\b", 1, 5},
        WriteCase{"CarriageReturn", 10, 5, "ab\r", 1, 5},
        WriteCase{"LineFeedKeepsColumn", 10, 5, "ab\n", 12, 6},
        WriteCase{"CrLf", 10, 5, "ab\r\n", 1, 6},
        WriteCase{"BellDoesNotMove", 10, 5, "\a", 10, 5},
        WriteCase{"LastCellScrolls", 80, 25, "z", 1, 25},
        WriteCase{"LineFeedAtBottomScrolls", 5, 25, "\n", 5, 25}),
    [](const auto& p) { return std::string(p.param.Name); });

class Console : public testing_support::Scenario {};

TEST_F(Console, WritesCharactersInCurColour) {
    platform::CurColour = 0x1E;
    ConGotoXY(5, 2);
    ConWrite("Hi");
    EXPECT_EQ(TextAt(5, 2, 2), "Hi");
    EXPECT_EQ(AttrAt(5, 2), 0x1E);
    EXPECT_EQ(AttrAt(6, 2), 0x1E);
    // The cell after the text keeps its old attribute, so colour is set per written cell and not
    // for the rest of the row.
    EXPECT_EQ(AttrAt(7, 2), 0x07);
}

TEST_F(Console, BackspaceDoesNotEraseTheCell) {
    ConGotoXY(1, 1);
    // After "ab" the cursor is at column 3; the backspace takes it to 2, and c replaces the b
    // there.
    ConWrite("ab\bc");
    EXPECT_EQ(TextAt(1, 1, 2), "ac");
}

TEST_F(Console, BellRingsAndWritesNothing) {
    ConGotoXY(1, 1);
    ConWrite("a\ab");
    EXPECT_EQ(Keys.Bells, 1);
    // The b stands directly after the a, so the bell byte took up no cell.
    EXPECT_EQ(TextAt(1, 1, 3), "ab ");
}

TEST_F(Console, WritingTheBottomRightCellScrollsTheScreenUp) {
    ConGotoXY(1, 1);
    ConWrite("top");
    platform::CurColour = 0x2A;
    ConGotoXY(80, 25);
    // Filling the last cell moves the cursor past the screen, which scrolls at once. The z just
    // written therefore ends up in row 24, and "top" is pushed out of row 1.
    ConWrite("z");
    EXPECT_EQ(TextAt(1, 1, 3), "   ");
    EXPECT_EQ(CharAt(80, 24), 'z');
    EXPECT_EQ(CharAt(80, 25), ' ');
    EXPECT_EQ(AttrAt(1, 25), 0x2A);  // the new row is blanked in CurColour
}

TEST_F(Console, ClrScrUsesCurColourAndHomesTheCursor) {
    FillPattern();
    platform::CurColour = 0x4C;
    ConGotoXY(30, 10);
    ConClrScr();
    for (int row : {1, 13, 25}) {
        for (int col : {1, 40, 80}) {
            EXPECT_EQ(CharAt(col, row), ' ');
            EXPECT_EQ(AttrAt(col, row), 0x4C);
        }
    }
    EXPECT_EQ(ConWhereX(), 1);
    EXPECT_EQ(ConWhereY(), 1);
}

TEST_F(Console, ClrEolBlanksToTheRightEdgeInCurColourWithoutMoving) {
    FillPattern();
    platform::CurColour = 0x1F;
    ConGotoXY(70, 3);
    ConClrEol();
    EXPECT_NE(CharAt(69, 3), ' ');
    // Columns 70 to 80 are 11 cells, counting the cursor's own. The checks at column 69 and row 4
    // show that the blanking stops at these edges.
    EXPECT_EQ(TextAt(70, 3, 11), std::string(11, ' '));
    EXPECT_EQ(AttrAt(80, 3), 0x1F);
    EXPECT_NE(CharAt(70, 4), ' ');
    EXPECT_EQ(ConWhereX(), 70);
}

TEST_F(Console, WindowConfinesOutputAndCoordinates) {
    FillPattern();
    const auto before = Snapshot();
    platform::CurColour = 0x4C;
    // The window covers columns 2 to 79 and rows 8 to 15, which makes it 78 by 8. From here the
    // cursor calls count from its top left corner, while CharAt and AttrAt still take screen
    // positions.
    ConWindow(2, 8, 79, 15);
    EXPECT_EQ(ConWhereX(), 1);
    EXPECT_EQ(ConWhereY(), 1);
    ConClrScr();
    // A snapshot holds two bytes per cell, the character first, in rows of 80. The index is ((row
    // - 1) * 80 + column - 1) * 2, so column 80 of row 15 is at (14 * 80 + 79) * 2 = 2398.
    EXPECT_EQ(CharAt(1, 8), before[(7 * 80) * 2]);  // outside: untouched
    EXPECT_EQ(CharAt(2, 8), ' ');
    EXPECT_EQ(CharAt(79, 15), ' ');
    EXPECT_EQ(AttrAt(79, 15), 0x4C);
    EXPECT_EQ(CharAt(80, 15), before[(14 * 80 + 79) * 2]);
    EXPECT_EQ(CharAt(2, 16), before[(15 * 80 + 1) * 2]);
    // Column 78 of the window is screen column 2 + 78 - 1 = 79, its last, so the b goes to window
    // column 1 of the next row, screen position (2, 9).
    ConGotoXY(78, 1);
    ConWrite("ab");  // wraps at the window's right edge
    EXPECT_EQ(CharAt(79, 8), 'a');
    EXPECT_EQ(CharAt(2, 9), 'b');
    EXPECT_EQ(ConWhereX(), 2);
    EXPECT_EQ(ConWhereY(), 2);
}

TEST_F(Console, WindowScrollsOnlyItself) {
    // The window has two rows, so the second line break scrolls "first" out. Row 4 staying blank
    // shows that it was not pushed into the screen above.
    ConWindow(10, 5, 20, 6);
    ConWrite("first\r\nsecond\r\nthird");
    EXPECT_EQ(TextAt(10, 5, 6), "second");
    EXPECT_EQ(TextAt(10, 6, 5), "third");
    EXPECT_EQ(CharAt(10, 4), ' ');
}

TEST_F(Console, GotoOutsideTheWindowIsIgnored) {
    // This window is 11 columns by 2 rows, so column 12 and row 3 are each one too far. Such a
    // move is dropped whole and not clamped to the edge: the cursor stays at (3, 2).
    ConWindow(10, 5, 20, 6);
    ConGotoXY(3, 2);
    ConGotoXY(12, 1);
    ConGotoXY(1, 3);
    EXPECT_EQ(ConWhereX(), 3);
    EXPECT_EQ(ConWhereY(), 2);
}

TEST_F(Console, ReadKeyGivesZeroThenTheScanCodeOfAnExtendedKey) {
    // A key word has the scan code in its high byte and the character in its low byte. A low byte
    // of 0 marks an extended key, which takes two reads: 0x4800 gives 0, then 0x48. 0x1E61 gives
    // 'a' in one.
    Keys.PushKeys({0x4800, 0x1E61});
    EXPECT_EQ(platform::ConReadKey(), 0);
    EXPECT_EQ(platform::ConReadKey(), 0x48);
    EXPECT_EQ(platform::ConReadKey(), 'a');
}

TEST_F(Console, AScenarioWithoutKeysFailsInsteadOfWaiting) {
    // Keys come from the scenario's list, so an empty list throws; waiting would hang the test
    // run.
    EXPECT_THROW(platform::ConReadKey(), platform::ScenarioOutOfKeys);
}

}  // namespace
