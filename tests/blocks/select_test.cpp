// Marking a rectangle: the two stages, the highlight and its undoing, the
// bounds, and a cancelled selection.
#include <gtest/gtest.h>

#include <vector>

#include "blocks/select.h"
#include "support/scenario.h"
#include "toolkit/screen.h"

namespace {

// Drives SelectBlock with queued keys and clicks and checks what it leaves in the corner
// variables, on the screen and in the cursor shape. The fixture paints a uniform map area, starts
// recording screens and holds the corners and bounds as members; SelectBlock writes its corners
// back into them, so a second call starts from what the first one left. Input must be queued
// before the call, because the selection runs to its end inside it. One screen is recorded per
// wait, before that wait's input acts, so shot n shows the effect of the first n inputs.
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t Home = 0x4700, End = 0x4F00, PgUp = 0x4900, PgDn = 0x5100;
constexpr uint16_t Space = 0x3920, Esc = 0x011B;
// Has both a background and a bright foreground, so that dimming is plain to see: 1Eh keeps its
// low three bits and becomes 06h, while red, 04h, would stay 04h.
constexpr uint8_t MapAttr = 0x1E;  // dims to 06h

class BlockSelection : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        CurColour = MapAttr;
        FillBox(1, 1, 80, 20, 'm');
        CurColour = 0x0E;
        // Text on the message line lets a test tell a line that was cleared from one that was
        // blank all along.
        WriteAt(1, 24, "old message");
        // Recording begins once the screen is ready, so index 0 is the first wait inside
        // SelectBlock.
        RecordScreens();
    }

    // Keys a test has pushed beforehand stay in front of these, which lets a table case put its
    // own moves before a closing Space, Space.
    bool Select(std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        return SelectBlock(C1, R1, C2, R2, L, T, R, B);
    }

    uint8_t C1 = 20, R1 = 10, C2 = 0, R2 = 0;
    uint8_t L = 10, T = 5, R = 30, B = 15;
};

TEST_F(BlockSelection, SpaceTwiceSelectsTheCellUnderTheCursor) {
    SetCursorShape(0x76);
    const auto before = Snapshot();
    EXPECT_TRUE(Select({Space, Space}));
    EXPECT_EQ(C1, 20);
    EXPECT_EQ(R1, 10);
    EXPECT_EQ(C2, 20);
    EXPECT_EQ(R2, 10);
    EXPECT_EQ(GetCursorShape(), 0x76);
    auto after = Snapshot();
    // Everything but the message line and the position display is as before.
    for (int i = 0; i < 20 * 160; ++i) ASSERT_EQ(after[i], before[i]) << i;
    // The old message is not put back: the line the prompts used ends up blank.
    EXPECT_EQ(RowText(24), "");
}

TEST_F(BlockSelection, PromptsAndPositionFollowTheStages) {
    EXPECT_TRUE(Select({Right, Space, Down, Space}));
    // Four keys make four waits. Stopping here on any other count keeps the lookups below inside
    // the vector.
    ASSERT_EQ(Screens.size(), 4u);
    Screens.push_back(Snapshot());
    // A cell is two bytes, the character first, and a row is 80 cells, so row 25 begins at byte 24
    // * 80 * 2 = 3840.
    auto text = [&](size_t wait, int row, int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>(Screens[wait][((row - 1) * 80 + i) * 2]);
        return s;
    };
    EXPECT_EQ(text(0, 24, 42), "Move to UPPER LEFT corner and press SPACE.");
    // 20 - 10 + 1 = 11 and 10 - 5 + 1 = 6: the position counts from 1.
    EXPECT_EQ(text(0, 25, 7), "(11, 6)");  // relative to the bounds' corner
    EXPECT_EQ(Screens[0][24 * 160 + 1], 0x0C);
    EXPECT_EQ(text(1, 25, 7), "(12, 6)");
    EXPECT_EQ(text(2, 24, 43), "Move to LOWER RIGHT corner and press SPACE.");
    // The second corner starts on the anchor at column 21, and Down takes it to row 11: 21 - 10 +
    // 1 = 12 and 11 - 5 + 1 = 7.
    EXPECT_EQ(text(3, 25, 7), "(12, 7)");
}

struct FirstStageCase {
    const char* Name;
    std::vector<uint16_t> Keys;
    uint8_t Column, Row;
};

TEST_F(BlockSelection, FirstCornerMovesWithinTheBounds) {
    // For "arrows" the column goes 20, 21, 22, 21 and the row 10, 11, 10, 9. The Num Lock codes
    // carry a digit in the low byte but the same high byte as Up and Right, and must move the
    // corner just the same.
    const FirstStageCase cases[] = {
        {"arrows", {Right, Right, Down, Up, Up, Left}, 21, 9},
        {"Home", {Home}, 10, 10},
        {"End", {End}, 30, 10},
        {"PgUp", {PgUp}, 20, 5},
        {"PgDn", {PgDn}, 20, 15},
        {"stops at left and top", {Home, Left, PgUp, Up}, 10, 5},
        {"stops at right and bottom", {End, Right, PgDn, Down}, 30, 15},
        {"keypad arrows with Num Lock", {0x4838, 0x4D36}, 21, 9},
        {"other keys do nothing", {0x1E61, 0x1C0D, 0x3B00}, 20, 10},
    };
    for (const auto& c : cases) {
        // The call before wrote its result into these, so each case needs its start again.
        C1 = 20, R1 = 10;
        for (uint16_t key : c.Keys) Keys.PushKey(key);
        EXPECT_TRUE(Select({Space, Space})) << c.Name;
        EXPECT_EQ(C1, c.Column) << c.Name;
        EXPECT_EQ(R1, c.Row) << c.Name;
        EXPECT_EQ(C2, c.Column) << c.Name;
        EXPECT_EQ(R2, c.Row) << c.Name;
    }
}

TEST_F(BlockSelection, SecondCornerStretchesRightAndDownOnly) {
    // Left and Up have no room at the anchor and change nothing; PgDn and End then reach the
    // bounds at row 15 and column 30.
    EXPECT_TRUE(Select({Space, Left, Up, PgDn, End, Space}));
    EXPECT_EQ(C1, 20);
    EXPECT_EQ(R1, 10);
    EXPECT_EQ(C2, 30);
    EXPECT_EQ(R2, 15);
}

TEST_F(BlockSelection, HomeAndPgUpBringTheCornerBackToTheAnchor) {
    // In this stage Home goes to the anchor's column 20, not to the bounds' 10, and leaves the row
    // at 15. PgUp below does the same for the row and leaves the column at 30.
    EXPECT_TRUE(Select({Space, End, PgDn, Home, Space}));
    EXPECT_EQ(C2, 20);
    EXPECT_EQ(R2, 15);
    EXPECT_TRUE(Select({Space, End, PgDn, PgUp, Space}));
    EXPECT_EQ(C2, 30);
    EXPECT_EQ(R2, 10);
}

TEST_F(BlockSelection, TheRectangleIsHighlightedAndShrinkingUndoesIt) {
    // Waits: 0 first corner, 1 anchor set, 2 after Right, 3 after Down,
    // 4 after Left (column 21 put back), 5 after Up (row 11 put back).
    EXPECT_TRUE(Select({Space, Right, Down, Left, Up, Space}));
    EXPECT_EQ(ShotAttr(1, 20, 10), 0x04);  // the anchor in red
    EXPECT_EQ(ShotAttr(1, 21, 10), MapAttr);
    EXPECT_EQ(ShotAttr(2, 20, 10), 0x04);  // dimming red changes nothing
    EXPECT_EQ(ShotAttr(2, 21, 10), 0x06);
    EXPECT_EQ(ShotAttr(2, 22, 10), MapAttr);
    EXPECT_EQ(ShotAttr(3, 21, 11), 0x06);
    EXPECT_EQ(ShotAttr(3, 20, 11), 0x06);
    EXPECT_EQ(ShotAttr(3, 20, 12), MapAttr);
    EXPECT_EQ(ShotAttr(4, 21, 10), MapAttr);
    EXPECT_EQ(ShotAttr(4, 21, 11), MapAttr);
    EXPECT_EQ(ShotAttr(4, 20, 11), 0x06);
    EXPECT_EQ(ShotAttr(5, 20, 11), MapAttr);
    EXPECT_EQ(ShotAttr(5, 20, 10), 0x04);
    EXPECT_EQ(C2, 20);
    EXPECT_EQ(R2, 10);
    EXPECT_EQ(AttrAt(20, 10), MapAttr);  // all highlighting gone at the end
}

TEST_F(BlockSelection, LeftAtTheAnchorColumnUnhighlightsItUntilTheNextGrowingKey) {
    // Waits: 2 after Down, 3 after Left at c2 = c1, 4 after Right.
    EXPECT_TRUE(Select({Space, Down, Left, Right, Space}));
    EXPECT_EQ(ShotAttr(2, 20, 11), 0x06);
    EXPECT_EQ(ShotAttr(3, 20, 10), MapAttr);  // the anchor's red is gone too
    EXPECT_EQ(ShotAttr(3, 20, 11), MapAttr);
    EXPECT_EQ(ShotAttr(4, 20, 11), 0x06);
    EXPECT_EQ(ShotAttr(4, 21, 11), 0x06);
    EXPECT_EQ(C2, 21);
    EXPECT_EQ(R2, 11);
}

TEST_F(BlockSelection, EscInEitherStageGivesTheCornersBack) {
    SetCursorShape(0x76);
    const auto before = Snapshot();
    for (auto keys : {std::vector<uint16_t>{End, PgDn, Esc},
                      std::vector<uint16_t>{Home, Space, End, PgDn, Esc}}) {
        // 77 and 3 lie outside the bounds, so no selection could produce them: finding them again
        // shows that a cancelled call wrote nothing.
        C1 = 20, R1 = 10, C2 = 77, R2 = 3;
        for (uint16_t key : keys) Keys.PushKey(key);
        EXPECT_FALSE(SelectBlock(C1, R1, C2, R2, L, T, R, B));
        EXPECT_EQ(C1, 20);
        EXPECT_EQ(R1, 10);
        EXPECT_EQ(C2, 77);
        EXPECT_EQ(R2, 3);
        EXPECT_EQ(GetCursorShape(), 0x76);
        const auto after = Snapshot();
        for (int i = 0; i < 20 * 160; ++i) ASSERT_EQ(after[i], before[i]) << i;
    }
}

TEST_F(BlockSelection, ACornerOutsideTheBoundsStartsInsideThem) {
    // Each coordinate goes to the nearest bound: column 0 becomes 10 and row 200 becomes 15.
    C1 = 0, R1 = 200;
    EXPECT_TRUE(Select({Space, Space}));
    EXPECT_EQ(C1, L);
    EXPECT_EQ(R1, B);
}

TEST_F(BlockSelection, WholeMapAreaAsTheWorldMenuUsesIt) {
    C1 = 1, R1 = 1, C2 = 80, R2 = 20;
    L = 1, T = 1, R = 80, B = 20;
    EXPECT_TRUE(Select({Right, Down, Space, PgDn, End, Left, Space}));
    EXPECT_EQ(C1, 2);
    EXPECT_EQ(R1, 2);
    EXPECT_EQ(C2, 79);
    EXPECT_EQ(R2, 20);
}

}  // namespace

namespace {

// Keys or clicks, in order.
struct CornerStep {
    // Doubles as the tag of the step, so a key code of 0 cannot be queued through this struct.
    uint16_t Key = 0;  // 0: a click
    int Column = 0, Row = 0;
};

class BlockSelectionMouse : public BlockSelection {
protected:
    bool SelectWith(const std::vector<CornerStep>& steps) {
        for (const CornerStep& step : steps) {
            if (step.Key != 0) {
                Keys.PushKey(step.Key);
            } else {
                Keys.PushClick(step.Column, step.Row);
            }
        }
        return SelectBlock(C1, R1, C2, R2, L, T, R, B);
    }
};

CornerStep Click(int column, int row) { return {0, column, row}; }
CornerStep Key(uint16_t key) { return {key}; }

// The bounds are columns 10-30, rows 5-15; the cursor starts at 20, 10.
TEST_F(BlockSelectionMouse, ClicksMoveTheCornerBeingPlaced) {
    struct Case {
        const char* Name;
        std::vector<CornerStep> Steps;
        int C1, R1, C2, R2;
    };
    // In the ignored clicks, column 5 is left of 10 and row 20 is below 15. In the last case the
    // first corner goes 12, 6 to 13, 6 and the second 15, 8 to 15, 9, so keys carry on from where
    // a click landed.
    const std::vector<Case> cases = {
        {"both corners clicked", {Click(12, 6), Key(Space), Click(25, 13), Key(Space)}, 12, 6, 25, 13},
        {"a click outside the bounds is ignored", {Click(5, 6), Click(12, 20), Key(Space), Key(Space)}, 20, 10, 20, 10},
        {"the second corner stays right of and below the first",
         {Key(Space), Click(12, 6), Key(Space)}, 20, 10, 20, 10},
        {"the second corner shrinks by a click", {Key(Space), Click(28, 14), Click(22, 11), Key(Space)}, 20, 10, 22, 11},
        {"a click then keys", {Click(12, 6), Key(Right), Key(Space), Click(15, 8), Key(Down), Key(Space)}, 13, 6, 15, 9},
    };
    for (const Case& c : cases) {
        C1 = 20, R1 = 10;
        EXPECT_TRUE(SelectWith(c.Steps)) << c.Name;
        EXPECT_EQ(C1, c.C1) << c.Name;
        EXPECT_EQ(R1, c.R1) << c.Name;
        EXPECT_EQ(C2, c.C2) << c.Name;
        EXPECT_EQ(R2, c.R2) << c.Name;
        // An ignored click must still be taken from the queue, or it would leak into the next
        // case.
        EXPECT_EQ(Keys.KeysLeft(), 0u) << c.Name;
    }
}

// A click that shrinks the rectangle leaves only the new one highlighted.
TEST_F(BlockSelectionMouse, ShrinkingByAClickPutsTheRestBack) {
    // Waits: 0 first corner, 1 anchor set, 2 after the first click, 3 after the second.
    EXPECT_TRUE(SelectWith({Key(Space), Click(28, 14), Click(22, 11), Key(Space)}));
    EXPECT_EQ(ShotAttr(2, 28, 14), 0x06);
    EXPECT_EQ(ShotAttr(3, 28, 14), MapAttr);
    EXPECT_EQ(ShotAttr(3, 23, 11), MapAttr);
    EXPECT_EQ(ShotAttr(3, 22, 11), 0x06);
    // No longer red: 06h can come only from dimming the map's own 1Eh, so the anchor was put back
    // along with the rest before the smaller rectangle was drawn.
    EXPECT_EQ(ShotAttr(3, 20, 10), 0x06);
    EXPECT_EQ(AttrAt(28, 14), MapAttr);
}

}  // namespace
