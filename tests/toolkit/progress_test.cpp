/*
 * Opens a progress window, feeds it counts and reads the bar, the percentage and the title
 * straight from the screen. OpenProgress saves the screen, cursor and colour and draws an empty
 * bar, ShowProgress fills it according to done and total, and CloseProgress puts everything saved
 * back. Tests keep to that order and close the window before they end. No keys are involved, so
 * the screen can be inspected between the calls.
 */
#include "toolkit/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "support/scenario.h"
#include "toolkit/screen.h"

namespace {

constexpr uint8_t Empty = 0xB0;
constexpr uint8_t Full = 0xDB;

class ProgressTest : public testing_support::Scenario {
protected:
    // Number of filled cells of the bar (columns 14 to 63 of row 13), checking
    // that the filled part comes first and each cell has its colour.
    int FilledCells() const {
        int filled = 0;
        for (int c = 14; c <= 63; ++c) {
            if (CharAt(c, 13) == Full) {
                // At a filled cell, the number counted so far must equal its distance from column
                // 14. An empty cell further left would make the two differ.
                EXPECT_EQ(filled, c - 14) << "gap in the bar at column " << c;
                EXPECT_EQ(AttrAt(c, 13), 0x1F) << c;
                ++filled;
            } else {
                EXPECT_EQ(CharAt(c, 13), Empty) << c;
                EXPECT_EQ(AttrAt(c, 13), 0x19) << c;
            }
        }
        return filled;
    }
};

TEST_F(ProgressTest, OpensWithFrameTitleAndEmptyBar) {
    FillPattern();
    OpenProgress("Backing up to NEW\\VWORLD.BAK");
    EXPECT_EQ(CharAt(12, 9), 0xC9);
    EXPECT_EQ(CharAt(69, 9), 0xBB);
    EXPECT_EQ(CharAt(12, 15), 0xC8);
    EXPECT_EQ(CharAt(69, 15), 0xBC);
    EXPECT_EQ(CharAt(40, 9), 0xCD);
    EXPECT_EQ(CharAt(12, 12), 0xBA);
    EXPECT_EQ(AttrAt(12, 9), 0x19);
    // The inside is cleared in the frame colour.
    EXPECT_EQ(CharAt(13, 10), ' ');
    EXPECT_EQ(AttrAt(68, 14), 0x19);
    // The title has 28 characters, and two dots and a blank are added to it, which makes 31.
    EXPECT_EQ(TextAt(14, 11, 31), "Backing up to NEW\\VWORLD.BAK.. ");
    EXPECT_EQ(AttrAt(14, 11), 0x1B);
    // Column 43 holds the second dot, so the dots share the title's colour.
    EXPECT_EQ(AttrAt(43, 11), 0x1B);
    EXPECT_EQ(FilledCells(), 0);
    // One blank separates the bar, which ends at column 63, from the percentage, which starts at
    // 65.
    EXPECT_EQ(CharAt(64, 13), ' ');
    // Outside the window nothing changed.
    EXPECT_NE(AttrAt(11, 12), 0x19);
    EXPECT_NE(AttrAt(70, 12), 0x19);
    // Ready for the bar: cursor at its start, hidden, in white on blue.
    EXPECT_EQ(platform::ConWhereX(), 14);
    EXPECT_EQ(platform::ConWhereY(), 13);
    EXPECT_EQ(CurColour, 0x1F);
    EXPECT_EQ(GetCursorShape(), HiddenCursor);
    CloseProgress();
}

TEST_F(ProgressTest, ColourCodedTitle) {
    OpenProgress("`FWriting Map #`E481");
    EXPECT_EQ(TextAt(14, 11, 18), "Writing Map #481..");
    EXPECT_EQ(AttrAt(14, 11), 0x1F);
    // "Writing Map #" takes columns 14 to 26 because the codes use no cells. The second code
    // colours from column 27 on, including the dots at 30 and 31.
    EXPECT_EQ(AttrAt(27, 11), 0x1E);
    EXPECT_EQ(AttrAt(31, 11), 0x1E);
    CloseProgress();
}

TEST_F(ProgressTest, BarGrowsInStepsOfTwoPerCent) {
    OpenProgress("Copying");
    // The number of cells is done * 50 / total, rounded down: 1638400 / 100000 gives 16.
    ShowProgress(32768, 100000);
    EXPECT_EQ(FilledCells(), 16);
    EXPECT_EQ(TextAt(65, 13, 4), "32% ");
    EXPECT_EQ(AttrAt(65, 13), 0x1F);
    // The cursor returns from the percentage to the end of the filled part, 14 + 16 = 30, where
    // the next call goes on.
    EXPECT_EQ(platform::ConWhereX(), 30);
    ShowProgress(65536, 100000);
    EXPECT_EQ(FilledCells(), 32);
    // The percentage is twice the number of cells and not the exact share: 65.5 per cent fills 32
    // cells and shows 64%.
    EXPECT_EQ(TextAt(65, 13, 4), "64% ");
    ShowProgress(100000, 100000);
    EXPECT_EQ(FilledCells(), 50);
    EXPECT_EQ(TextAt(65, 13, 4), "100%");
    CloseProgress();
}

TEST_F(ProgressTest, WholeCountAtOnceFillsTheBar) {
    OpenProgress("Copying");
    ShowProgress(3226, 3226);
    EXPECT_EQ(FilledCells(), 50);
    EXPECT_EQ(TextAt(65, 13, 4), "100%");
    // "100%" takes the last four inner cells, 65 to 68, so a wider text would damage the frame at
    // 69.
    EXPECT_EQ(CharAt(69, 13), 0xBA);
    CloseProgress();
}

TEST_F(ProgressTest, SmallShareShowsZeroPerCent) {
    OpenProgress("Copying");
    ShowProgress(1, 3226);
    EXPECT_EQ(FilledCells(), 0);
    EXPECT_EQ(TextAt(65, 13, 3), "0% ");
    // 3226 / 50 is 64 in whole numbers, and 64 * 50 = 3200 is still below the total. With 65 the
    // product is 3250, which gives the first cell.
    ShowProgress(3226 / 50 + 1, 3226);
    EXPECT_EQ(FilledCells(), 1);
    EXPECT_EQ(TextAt(65, 13, 3), "2% ");
    CloseProgress();
}

TEST_F(ProgressTest, ZeroTotalDrawsNothing) {
    OpenProgress("Copying");
    const auto before = Snapshot();
    // A total of zero can't be divided by, so the call must return before it draws or moves the
    // cursor, whatever done is.
    ShowProgress(0, 0);
    ShowProgress(500, 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(platform::ConWhereX(), 14);
    CloseProgress();
}

// A map file of a gigabyte would overflow the product done x 50 in 32 bits.
TEST_F(ProgressTest, LargeCountsGiveTheRightShare) {
    OpenProgress("Copying");
    // The product is 50000000000, while 32 bits hold at most 4294967295. Both counts themselves
    // still fit.
    ShowProgress(1000000000, 2000000000);
    EXPECT_EQ(FilledCells(), 25);
    EXPECT_EQ(TextAt(65, 13, 3), "50%");
    ShowProgress(2000000000, 2000000000);
    EXPECT_EQ(FilledCells(), 50);
    CloseProgress();
}

TEST_F(ProgressTest, CloseRestoresScreenCursorShapeAndColour) {
    FillPattern();
    platform::ConGotoXY(3, 24);
    SetCursorShape(0x74);
    CurColour = 0x4E;
    // The snapshot is taken after the pattern and before the window opens, so it is what
    // CloseProgress must bring back.
    const auto before = Snapshot();
    OpenProgress("Backing up to NEW\\VMAP.BAK");
    ShowProgress(10, 20);
    CloseProgress();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(platform::ConWhereX(), 3);
    EXPECT_EQ(platform::ConWhereY(), 24);
    EXPECT_EQ(GetCursorShape(), 0x74);
    EXPECT_EQ(CurColour, 0x4E);
}

TEST_F(ProgressTest, WindowCanBeOpenedAgainAfterClosing) {
    OpenProgress("First");
    ShowProgress(1, 1);
    CloseProgress();
    OpenProgress("Second");
    // The first window ended with a full bar. Its cell count must not be carried over, or the
    // second bar would be taken as already drawn.
    EXPECT_EQ(FilledCells(), 0);
    ShowProgress(1, 2);
    EXPECT_EQ(FilledCells(), 25);
    CloseProgress();
}

TEST_F(ProgressTest, OverlongTitleStaysInsideTheWindow) {
    FillPattern();
    const auto before = Snapshot();
    const std::string title = "Backing up to " + std::string(60, 'w') + "/VWORLD.BAK";
    OpenProgress(title);
    // Columns 14 to 68 give 55 cells, and three are reserved for the dots and the blank. Of the 85
    // characters 51 are shown, and the 52nd cell holds the mark 0AFh for a cut title.
    EXPECT_EQ(TextAt(14, 11, 51), title.substr(0, 51));
    EXPECT_EQ(CharAt(65, 11), 0xAF);
    EXPECT_EQ(TextAt(66, 11, 3), ".. ");
    EXPECT_EQ(CharAt(69, 11), 0xBA);
    const auto open = Snapshot();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (column >= 12 && column <= 69 && row >= 9 && row <= 15) continue;
            const size_t at = ((row - 1) * 80 + column - 1) * 2;
            // This loop compares characters alone; the comparison after closing covers the
            // attributes too.
            ASSERT_EQ(open[at], before[at]) << column << "," << row;
        }
    }
    CloseProgress();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ProgressTest, TitleOfExactlyTheRoomIsNotCut) {
    // 52 is the longest title that needs no mark. One character more would lose its end to it.
    const std::string title(52, 't');
    OpenProgress(title);
    EXPECT_EQ(TextAt(14, 11, 55), title + ".. ");
    CloseProgress();
}

}  // namespace

namespace {

// The title can hold a directory's name, which may hold any byte.
TEST_F(ProgressTest, LineBreaksInTheTitleStayOnTheTitleRow) {
    FillPattern();
    const auto before = Snapshot();
    OpenProgress("Backing up to a\n\n\n\n\nb");
    // A line feed keeps the column and scrolls the title row alone, so the text before it
    // disappears. "Backing up to a" ends at column 28, and 'b' therefore stands at 29 in an
    // otherwise blank start of the row.
    EXPECT_EQ(CharAt(14, 11), ' ');
    EXPECT_EQ(CharAt(29, 11), 'b');
    EXPECT_EQ(CharAt(30, 11), '.');
    // The bar and the lower frame lie two and four rows below the title, where five line feeds
    // would have had their effect if they were not confined to its row.
    EXPECT_EQ(CharAt(14, 13), Empty);
    EXPECT_EQ(CharAt(14, 15), 0xCD);
    CloseProgress();
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
