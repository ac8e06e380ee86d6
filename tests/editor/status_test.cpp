// The status rows of the editor: map line, key line, position, hot-spot line,
// message line and the arrows around a hidden cursor.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "editor/modes.h"
#include "editor/status.h"
#include "platform/console.h"
#include "shell/config.h"
#include "toolkit/screen.h"

namespace editor_testing {
namespace {

using StatusLine = EditorScenario;

// The text starts in column 7, so its 49 characters end in column 55. Each colour is checked at a
// column counted from there: the 11 letters of the name and a blank put "(" in column 19.
TEST_F(StatusLine, MapLineShowsNameNumberAndRandomKreInTheirColours) {
    CurRow = 6;  // map 1234 = (6 - 1) * 240 + 34
    CurCol = 34;
    ShowMapStatus("Castle Gate", "GATE", "50", true);
    EXPECT_EQ(TextAt(7, 21, 49), "Castle Gate (Map 1234), 1:50 of GATE. TAB = Help.");
    EXPECT_EQ(AttrAt(7, 21), 0x1F);     // the name in the base colour
    EXPECT_EQ(AttrAt(19, 21), 0x19);    // "("
    EXPECT_EQ(AttrAt(20, 21), 0x13);    // "Map"
    EXPECT_EQ(AttrAt(24, 21), 0x1B);    // the number
    EXPECT_EQ(AttrAt(31, 21), 0x1A);    // "1"
    EXPECT_EQ(AttrAt(32, 21), 0x12);    // ":"
    EXPECT_EQ(AttrAt(40, 21), 0x1B);    // the random KRE
    EXPECT_EQ(AttrAt(45, 21), 0x1F);    // "TAB"
    EXPECT_EQ(RowText(21).size(), 55u);  // the rest of the row is cleared in the last colour
    EXPECT_EQ(AttrAt(80, 21), 0x17);
}

// The chance arrives as the text of an input field, possibly padded with blanks, so an empty field
// and a padded zero must read as 0. The map number shows the fixture's position: (30 - 1) * 240 +
// 120 = 7080.
TEST_F(StatusLine, ChanceOfZeroOrBlanksMeansNoRandomKre) {
    for (const char* chance : {"0", "     ", "0    "}) {
        ShowMapStatus("Hall", "X", chance, true);
        EXPECT_EQ(RowText(21).substr(6), "Hall (Map 7080), (No Random KRE). TAB = Help.") << chance;
    }
}

TEST_F(StatusLine, NameIsCutToTwentyCharacters) {
    // The twentieth letter is T; the blank and the bracket follow at once, so a long name cannot
    // push the rest of the line away.
    ShowMapStatus("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "K", "0", true);
    EXPECT_EQ(TextAt(7, 21, 22), "ABCDEFGHIJKLMNOPQRST (");
}

// A name of one backspace is the caller's sign that no map exists at this position, and the line
// offers to create one instead.
TEST_F(StatusLine, NoMapHintWhenTheNameIsABackspace) {
    ShowMapStatus("\x08", "", "", true);
    EXPECT_EQ(RowText(21).substr(6),
              "Hit Enter to create a map screen here (Map 7080). TAB = Help.");
}

TEST_F(StatusLine, BackspaceNameWithoutFullLineStartsBehindTheLabel) {
    CurColour = 0x1F;
    // The label fills columns 1 to 6. Without the full line these columns are left alone and the
    // text begins in column 7.
    WriteAt(1, 21, " Loc: ");
    ShowMapStatus("\x08", "", "", false);
    EXPECT_EQ(RowText(21), " Loc: (Map 7080), (Hit S for more info). TAB = Help.");
}

TEST_F(StatusLine, ControlBytesInANameNeverReachTheMap) {
    // A name read from a file: line feeds and carriage returns must not move
    // the output into the map or scroll the screen.
    FillPattern();
    const auto before = Snapshot();
    ShowMapStatus("\n\n\n\n\n\n\r\r\n\n\n\n", "K", "0", true);
    const auto after = Snapshot();
    // A row is 160 bytes, two for each of 80 cells. Rows 1 to 20 and everything from row 23 on
    // must stay as they were; rows 21 and 22 are left out of the comparison.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 20 * 160, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + 22 * 160, before.end(), after.begin() + 22 * 160));
}

TEST_F(StatusLine, MapLineKeepsTheCursorShape) {
    SetCursorShape(0x74);
    ShowMapStatus("A", "B", "1", true);
    EXPECT_EQ(GetCursorShape(), 0x74);
}

TEST_F(StatusLine, KeyLineLabelsAndCharacterSets) {
    // SelectCharSet records the chosen set here, and later calls pass the same variable back in.
    uint8_t set = 0;
    DrawKeyLine();
    SelectCharSet(set, 6);
    EXPECT_EQ(set, 6);
    EXPECT_EQ(CharAt(1, 25), '(');
    EXPECT_EQ(AttrAt(1, 25), 0x0C);
    EXPECT_EQ(TextAt(34, 25, 6), "Set:6 ");
    EXPECT_EQ(AttrAt(34, 25), 0x0E);
    EXPECT_EQ(TextAt(40, 25, 3), " 1=");
    EXPECT_EQ(AttrAt(41, 25), 0x1B);
    // Label i starts at column 37 + 4 * i and its character stands two further on: 43 for the
    // first, 75 for the ninth. CharSets counts from zero, so set 6 is CharSets[5].
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(CharAt(39 + 4 * i, 25), CharSets[5][i - 1]) << i;
        EXPECT_EQ(AttrAt(39 + 4 * i, 25), 0x1E) << i;
    }
}

TEST_F(StatusLine, TwoDigitSetsStandOneColumnFurtherRight) {
    uint8_t set = 0;
    DrawKeyLine();
    // The digits take columns 38 and 39 and the blank column 40, so the characters move to 40 + 4
    // * i: 44 for the first and 80, the last column, for the tenth.
    SelectCharSet(set, 12);
    EXPECT_EQ(TextAt(38, 25, 3), "12 ");
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(CharAt(40 + 4 * i, 25), CharSets[11][i - 1]) << i;
    EXPECT_EQ(CharAt(80, 25), 0xA8);
    // The blank behind the number covers the first label's leading blank.
    for (int column = 38; column <= 40; ++column) EXPECT_EQ(AttrAt(column, 25), 0x0E) << column;
    EXPECT_EQ(AttrAt(41, 25), 0x1B);
}

// One-digit and two-digit sets use neighbouring columns, so a switch has to blank the old ones.
// From set 1 to 11, column 43 is emptied and 44 filled; going back to set 2 does the reverse.
TEST_F(StatusLine, ChangingFromAOneDigitSetLeavesNoCharacterBehind) {
    uint8_t set = 0;
    DrawKeyLine();
    SelectCharSet(set, 1);
    SelectCharSet(set, 11);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(TextAt(37 + 4 * i, 25, 3), std::to_string(i) + "= ") << i;
        EXPECT_EQ(AttrAt(39 + 4 * i, 25), 0x1B) << i;
    }
    SelectCharSet(set, 2);
    EXPECT_EQ(CharAt(44, 25), ' ');
    EXPECT_EQ(CharAt(43, 25), 0xC9);
    SelectCharSet(set, 13);
    EXPECT_EQ(TextAt(38, 25, 3), "13 ");
    EXPECT_EQ(AttrAt(40, 25), 0x0E);
}

TEST_F(StatusLine, PositionIsRelativeToTheRectangle) {
    // The last two arguments are the rectangle's upper left corner, which counts as (1, 1). For
    // (14, 16) that gives 14 - 10 + 1 = 5 and 16 - 5 + 1 = 12, each padded to two places.
    ShowPosition(10, 5, 10, 5);
    EXPECT_EQ(TextAt(1, 25, 7), "( 1, 1)");
    ShowPosition(14, 16, 10, 5);
    EXPECT_EQ(TextAt(1, 25, 7), "( 5,12)");
    EXPECT_EQ(AttrAt(3, 25), 0x0C);
}

TEST_F(StatusLine, ModeTextCentredAndCurModeSet) {
    ShowMode(7);
    EXPECT_EQ(CurMode, 7);
    // The field is 17 columns wide; this text has 15 letters and gets one blank on either side.
    EXPECT_EQ(TextAt(17, 25, 17), " Items And Speci ");
    EXPECT_EQ(AttrAt(18, 25), 0x0A);
}

TEST_F(StatusLine, ColourSampleInTheDrawingAttribute) {
    // Foreground 14 on background 1 gives 1 * 16 + 14 = 0x1E. The call also leaves that value in
    // CurColour, so later output is drawn in it.
    ShowColour(14, 1);
    EXPECT_EQ(TextAt(10, 25, 5), "Color");
    EXPECT_EQ(AttrAt(10, 25), 0x1E);
    EXPECT_EQ(CurColour, 0x1E);
}

TEST_F(StatusLine, PromptLineInYellowFromColumnOne) {
    CurColour = 0x4F;
    // The row is filled first, so that anything the prompt fails to clear would show up, both as
    // text and as the old colour in column 80.
    WriteAt(1, 24, std::string(80, 'x'));
    ShowPrompt("Pasting..");
    EXPECT_EQ(RowText(24), "Pasting..");
    EXPECT_EQ(AttrAt(1, 24), 0x0E);
    EXPECT_EQ(AttrAt(80, 24), 0x0E);
    ClearPromptLine();
    EXPECT_EQ(RowText(24), "");
}

TEST_F(StatusLine, HotSpotCommandCentredOnRowTwentyThreeOnlyWhenItChanges) {
    HotSpotGrid(5, 5).Command.Set("KRE CASTLE");
    // last carries the command shown before from call to call; the row is redrawn only if the new
    // one differs from it.
    std::string last;
    ShowHotSpotCommand(5, 5, last);
    EXPECT_EQ(last, "KRE CASTLE");
    EXPECT_EQ(TextAt(36, 23, 12), " KRE CASTLE ");  // from 41 - 10 / 2
    EXPECT_EQ(AttrAt(36, 23), 0x5F);
    EXPECT_EQ(AttrAt(35, 23), 0x0F);
    EXPECT_EQ(AttrAt(1, 23), 0x0F);
    // The same command again writes nothing.
    CurColour = 0x0F;
    WriteAt(1, 23, "zz");
    ShowHotSpotCommand(5, 5, last);
    EXPECT_EQ(TextAt(1, 23, 2), "zz");
    // A cell without a hot spot clears the row.
    ShowHotSpotCommand(6, 5, last);
    EXPECT_EQ(RowText(23), "");
    EXPECT_EQ(last, "");
}

TEST_F(StatusLine, HotSpotCommandKeepsTheTextCursor) {
    // Writing on row 23 moves the text cursor, which the user must find back on the cell being
    // edited.
    platform::ConGotoXY(12, 7);
    HotSpotGrid(1, 1).Command.Set("GN 1,1,1");
    std::string last;
    ShowHotSpotCommand(1, 1, last);
    EXPECT_EQ(platform::ConWhereX(), 12);
    EXPECT_EQ(platform::ConWhereY(), 7);
}

using CursorArrows = EditorScenario;

TEST_F(CursorArrows, GreyOnGreyCellGetsArrowsAboveAndBelowAndThemRestored) {
    // The hardware cursor is drawn in the cell's foreground colour. With grey on grey it cannot be
    // seen, so the arrows have to point it out.
    CurColour = 0x77;
    PutChar(10, 10, ' ');
    CurColour = 0x1A;
    PutChar(10, 9, 'a');
    PutChar(10, 11, 'b');
    ShowCursorArrows(10, 10, 1, 20);
    EXPECT_TRUE(CursorArrowsShown());
    // The arrow above points down and the one below points up. Both overwrite map cells, so their
    // characters and colours are kept and must be put back before the screen is read as the map.
    EXPECT_EQ(CharAt(10, 9), 0x1F);
    EXPECT_EQ(AttrAt(10, 9), 0x4F);
    EXPECT_EQ(CharAt(10, 11), 0x1E);
    HideCursorArrows();
    EXPECT_FALSE(CursorArrowsShown());
    EXPECT_EQ(CharAt(10, 9), 'a');
    EXPECT_EQ(AttrAt(10, 9), 0x1A);
    EXPECT_EQ(CharAt(10, 11), 'b');
    EXPECT_EQ(AttrAt(10, 11), 0x1A);
}

TEST_F(CursorArrows, TopRowOfTheWindowGetsOnlyTheArrowBelow) {
    CurColour = 0x0F;
    // A full block shows nothing but the foreground colour, which hides the cursor as well. The
    // last two arguments are the first and last row allowed: row 4 lies above the first, so its
    // arrow is left out.
    PutChar(10, 5, 0xDB);
    PutChar(10, 4, 'x');
    ShowCursorArrows(10, 5, 5, 20);
    EXPECT_EQ(CharAt(10, 4), 'x');
    EXPECT_EQ(CharAt(10, 6), 0x1E);
}

TEST_F(CursorArrows, VisibleCursorOrOptionOffDrawsNothing) {
    CurColour = 0x0F;
    PutChar(10, 10, 'a');
    ShowCursorArrows(10, 10, 1, 20);
    EXPECT_FALSE(CursorArrowsShown());
    Config.ShowArrows = 0;
    // A lower half block would cover an underline cursor, so here it is the option that keeps the
    // arrows away.
    PutChar(10, 10, 0xDC);
    ShowCursorArrows(10, 10, 1, 20);
    EXPECT_FALSE(CursorArrowsShown());
    EXPECT_EQ(CharAt(10, 9), ' ');
}

TEST_F(CursorArrows, BlinkBitCountsAsBackground) {
    // If the top bit were masked off as blinking, the background would be 7, equal to the
    // foreground, and arrows would appear.
    CurColour = 0xF7;  // high nibble F, low 7: told apart
    PutChar(10, 10, ' ');
    ShowCursorArrows(10, 10, 1, 20);
    EXPECT_FALSE(CursorArrowsShown());
}

}  // namespace
}  // namespace editor_testing
