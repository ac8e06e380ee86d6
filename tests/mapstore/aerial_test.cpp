// The aerial view: placement, marks, scrolling, markers, the keys that leave
// it, and map removal with its file bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "editor/modes.h"
#include "mapstore/aerial.h"
#include "mapstore/mapfile.h"
#include "platform/console.h"
#include "shell/config.h"
#include "shell/startup.h"
#include "shell/worldfile.h"
#include "support/world_fixture.h"
#include "support/scenario.h"
#include "toolkit/screen.h"

namespace {

// Key words carry the scan code in the high byte and the character in the low byte. The arrows and
// Delete have no character, so their low byte is 0, while KeyS and ShiftS share scan code 0x1F and
// differ in 0x73 ('s') against 0x53 ('S').
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t Esc = 0x011B, Enter = 0x1C0D, KeyV = 0x2F76, KeyS = 0x1F73, ShiftS = 0x1F53;
constexpr uint16_t Delete = 0x5300;

// Drives the view over an index built in memory, so no world files are needed. The index, the
// count, the position and Config are globals shared with other tests; the view's own state is the
// fixture's State member, which starts fresh for each test.
class Aerial : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        MapIndex.clear();
        MapCount = 0;
        Config.ShowMapNames = 1;
    }
    void TearDown() override {
        // The index is global, so entries left here would show up as marks in a later test that
        // draws the view.
        MapIndex.clear();
        MapCount = 0;
        Scenario::TearDown();
    }

    // Keeps MapCount equal to the size of MapIndex, as the code under test reads both. Entries
    // keep the order they are added in, which the colour test relies on.
    void AddEntry(uint16_t number, uint8_t marker = 1, int32_t offset = 0) {
        MapIndex.push_back({number, offset, marker});
        MapCount = static_cast<uint16_t>(MapIndex.size());
    }

    void PlaceAt(uint16_t row, uint16_t column) {
        CurRow = row;
        CurCol = column;
    }

    // Queues the keys behind those already pushed, so a test can push a long run of arrows first
    // and end it with Run({Esc}). The list has to finish with a key that leaves the view. The
    // result is true when a position was chosen with Enter and false after Esc.
    bool Run(std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        return AerialView(1, 1, 80, 20, State);
    }

    // Carried from one Run to the next within a test, so a second call goes on with the view and
    // cursor the first one left.
    AerialViewState State;
};

// A position on the 60 by 240 grid and the placement expected for it. Mind the order: the position
// is row then column, the cursor is column then row, so 60, 240 ends in 80, 20.
struct Placement {
    uint16_t Row, Column;
    uint16_t Top, Left;
    uint8_t CursorColumn, CursorRow;
};

TEST_F(Aerial, TheViewIsPlacedAroundThePosition) {
    // The cursor aims for column 40, row 10 of the 80 by 20 view, so the corner is row - 9, column
    // - 39, kept within 1-41 and 1-161. For 30, 100 that gives 21, 61. For 10, 40 it gives 1, 1,
    // the last position before the view starts to move; near the edges the cursor leaves the
    // middle instead.
    const Placement cases[] = {
        {1, 1, 1, 1, 1, 1},        {60, 240, 41, 161, 80, 20}, {30, 100, 21, 61, 40, 10},
        {10, 40, 1, 1, 40, 10},    {11, 41, 2, 2, 40, 10},     {49, 199, 40, 160, 40, 10},
        {50, 200, 41, 161, 40, 10}, {30, 120, 21, 81, 40, 10},
        // Off the grid (a damaged position file): kept on it.
        {0, 0, 1, 1, 1, 1},        {500, 9999, 41, 161, 80, 20},
    };
    for (const Placement& c : cases) {
        PlaceAt(c.Row, c.Column);
        AerialViewState state;
        SetUpAerialView(state);
        EXPECT_EQ(state.TopRow, c.Top) << c.Row << "," << c.Column;
        EXPECT_EQ(state.LeftColumn, c.Left) << c.Row << "," << c.Column;
        EXPECT_EQ(state.CursorColumn, c.CursorColumn) << c.Row << "," << c.Column;
        EXPECT_EQ(state.CursorRow, c.CursorRow) << c.Row << "," << c.Column;
        // The globals are corrected too: 500, 9999 has to come back as 60, 240, or position and
        // cursor would disagree.
        EXPECT_EQ(CurRow, state.TopRow + state.CursorRow - 1);
        EXPECT_EQ(CurCol, state.LeftColumn + state.CursorColumn - 1);
    }
}

// The order of the entries matters. Marker 7 sets no colour, so map 481 takes that of the last
// mark drawn, map 2 with 0x05. Map 83 lies between them in the index with marker 2, but as it is
// outside the view it must not change the colour to 0x20.
TEST_F(Aerial, MarksShowEachMapInItsMarkersColour) {
    AddEntry(241, 1);   // row 2, column 1
    AddEntry(2, 0);     // row 1, column 2
    AddEntry(83, 2);    // row 1, column 83: right of the view
    AddEntry(4800, 7);  // row 20, column 240... outside too
    AddEntry(481, 7);   // row 3, column 1: no colour of its own
    PlaceAt(1, 1);
    EXPECT_FALSE(Run({Esc}));
    EXPECT_EQ(CharAt(1, 2), 0xB0);
    EXPECT_EQ(AttrAt(1, 2), 0x2A);
    EXPECT_EQ(CharAt(2, 1), 0xB0);
    EXPECT_EQ(AttrAt(2, 1), 0x05);
    EXPECT_EQ(CharAt(1, 3), 0xB0);
    EXPECT_EQ(AttrAt(1, 3), 0x05);  // the colour in force before it
    EXPECT_EQ(CharAt(3, 1), ' ');
    EXPECT_EQ(AttrAt(3, 1), 0x0F);
    // find counts from 0 and the screen from 1, so offset 34 is column 35, where the next line
    // reads the attribute.
    EXPECT_EQ(TextAt(1, 23, 80).find("Aerial View"), 34u);
    EXPECT_EQ(AttrAt(35, 23), 0x4F);
    EXPECT_EQ(TextAt(1, 21, 6), " Loc: ");
    EXPECT_EQ(AttrAt(2, 21), 0x13);
    EXPECT_EQ(AttrAt(5, 21), 0x19);
    EXPECT_EQ(CurMode, 5);
    EXPECT_TRUE(RedrawTitle);
    EXPECT_EQ(GetCursorShape(), BlockCursor);
}

TEST_F(Aerial, MarkerCyclesThroughTheThreeColoursInMemory) {
    AddEntry(1, 1);
    PlaceAt(1, 1);
    // The marker starts at 1 and goes to 2, 0 and back to 1, which gives these attributes in turn.
    // The third press thus restores the value checked after the loop.
    const uint8_t expected[] = {0x20, 0x05, 0x2A};
    for (uint8_t attribute : expected) {
        EXPECT_FALSE(Run({KeyV, Esc}));
        EXPECT_EQ(CharAt(1, 1), 0xB0);
        EXPECT_EQ(AttrAt(1, 1), attribute);
    }
    EXPECT_EQ(MapIndex.front().Marker, 1);
    EXPECT_FALSE(std::filesystem::exists("VWORLD.DAT"));
}

TEST_F(Aerial, MarkerAndDeleteOnAnEmptyPositionDoNothing) {
    AddEntry(2, 1);
    PlaceAt(1, 1);
    EXPECT_FALSE(Run({KeyV, Delete, Esc}));
    EXPECT_EQ(MapIndex.front().Marker, 1);
    EXPECT_EQ(MapCount, 1);
    EXPECT_EQ(CharAt(1, 1), ' ');
}

TEST_F(Aerial, ArrowsMoveTheCursorAndStopAtTheGridsEdges) {
    PlaceAt(1, 1);
    EXPECT_FALSE(Run({Up, Left, Esc}));
    EXPECT_EQ(CurRow, 1);
    EXPECT_EQ(CurCol, 1);
    // 0x5032 has the scan code of Down but carries the character '2', and must move the cursor
    // just as 0x5000 does. Two steps right and two down lead from 1, 1 to 3, 3.
    EXPECT_FALSE(Run({Right, Right, Down, 0x5032 /* keypad 2 */, Esc}));
    EXPECT_EQ(CurRow, 3);
    EXPECT_EQ(CurCol, 3);
    EXPECT_EQ(State.CursorColumn, 3);
    EXPECT_EQ(State.CursorRow, 3);
    PlaceAt(60, 240);
    // PlaceAt changes only the globals. Without this the view would go on from the placement kept
    // by the earlier calls, not from 60, 240.
    State.IsSetUp = false;
    EXPECT_FALSE(Run({Down, Right, Esc}));
    EXPECT_EQ(CurRow, 60);
    EXPECT_EQ(CurCol, 240);
    EXPECT_EQ(State.CursorColumn, 80);
    EXPECT_EQ(State.CursorRow, 20);
}

TEST_F(Aerial, MovingPastTheRightEdgeScrollsOneColumn) {
    AddEntry(MapNumberOf(30, 160), 2);  // on screen column 80 at first
    AddEntry(MapNumberOf(31, 161), 0);  // comes into view
    PlaceAt(30, 120);
    // The view starts at column 81 with the cursor in screen column 40, so 40 steps reach screen
    // column 80, grid column 160, without scrolling. The next step is the first that has to
    // scroll.
    for (int i = 0; i < 40; ++i) Keys.PushKey(Right);
    EXPECT_FALSE(Run({Esc}));
    ASSERT_EQ(State.CursorColumn, 80);
    EXPECT_EQ(CharAt(80, 10), 0xB0);
    EXPECT_EQ(CharAt(80, 11), ' ');
    EXPECT_FALSE(Run({Right, Esc}));
    EXPECT_EQ(CurCol, 161);
    EXPECT_EQ(State.CursorColumn, 80);
    EXPECT_EQ(State.LeftColumn, 82);
    // With the left column now 82, grid column 160 is at 160 - 82 + 1 = 79 and column 161 fills
    // the new column 80. Both marks must keep the colours of their own markers.
    EXPECT_EQ(CharAt(79, 10), 0xB0);
    EXPECT_EQ(AttrAt(79, 10), 0x20);
    EXPECT_EQ(CharAt(80, 10), ' ');
    EXPECT_EQ(CharAt(80, 11), 0xB0);
    EXPECT_EQ(AttrAt(80, 11), 0x05);
}

TEST_F(Aerial, MovingPastTheLeftTopAndBottomEdgesScrolls) {
    AddEntry(MapNumberOf(30, 81), 1);  // at the view's left edge at first
    AddEntry(MapNumberOf(29, 80), 0);  // comes in at the left
    AddEntry(MapNumberOf(20, 81), 2);  // comes in at the top
    AddEntry(MapNumberOf(40, 82), 1);  // comes in at the bottom
    PlaceAt(30, 120);
    for (int i = 0; i < 39; ++i) Keys.PushKey(Left);
    EXPECT_FALSE(Run({Esc}));
    ASSERT_EQ(State.CursorColumn, 1);
    ASSERT_EQ(State.LeftColumn, 81);
    EXPECT_EQ(CharAt(1, 10), 0xB0);

    EXPECT_FALSE(Run({Left, Esc}));
    EXPECT_EQ(CurCol, 80);
    EXPECT_EQ(State.LeftColumn, 80);
    EXPECT_EQ(State.CursorColumn, 1);
    EXPECT_EQ(CharAt(2, 10), 0xB0);  // moved one column right
    EXPECT_EQ(AttrAt(2, 10), 0x2A);
    EXPECT_EQ(CharAt(1, 9), 0xB0);   // drawn in the new column
    EXPECT_EQ(AttrAt(1, 9), 0x05);
    EXPECT_EQ(CharAt(1, 10), ' ');

    // Nine steps lead from grid row 30 to 21, the top row of the view. The Right that follows
    // moves the cursor to screen column 2, under which the map at 20, 81 appears once the view
    // scrolls up.
    for (int i = 0; i < 9; ++i) Keys.PushKey(Up);
    EXPECT_FALSE(Run({Right, Esc}));
    ASSERT_EQ(State.CursorRow, 1);
    EXPECT_EQ(CharAt(2, 1), ' ');
    EXPECT_FALSE(Run({Up, Esc}));
    EXPECT_EQ(CurRow, 20);
    EXPECT_EQ(State.TopRow, 20);
    EXPECT_EQ(State.CursorRow, 1);
    EXPECT_EQ(CharAt(2, 1), 0xB0);
    EXPECT_EQ(AttrAt(2, 1), 0x20);
    EXPECT_EQ(CharAt(2, 11), 0xB0);  // moved one row down

    // The top row is 20 by now, so 19 steps reach row 39 on screen row 20. Right moves on to grid
    // column 82, where the map of row 40 is to come in.
    for (int i = 0; i < 19; ++i) Keys.PushKey(Down);
    EXPECT_FALSE(Run({Right, Esc}));
    ASSERT_EQ(State.CursorRow, 20);
    EXPECT_EQ(CharAt(3, 20), ' ');
    EXPECT_FALSE(Run({Down, Esc}));
    EXPECT_EQ(CurRow, 40);
    EXPECT_EQ(State.TopRow, 21);
    EXPECT_EQ(State.CursorRow, 20);
    EXPECT_EQ(CharAt(3, 20), 0xB0);
    EXPECT_EQ(CharAt(2, 10), 0xB0);  // moved back up
}

TEST_F(Aerial, EnterChoosesThePositionAndAsksForANewView) {
    PlaceAt(30, 120);
    EXPECT_TRUE(Run({Right, Down, Enter}));
    EXPECT_EQ(CurRow, 31);
    EXPECT_EQ(CurCol, 121);
    // A chosen position drops the view, so the next call places it anew around CurRow and CurCol.
    EXPECT_FALSE(State.IsSetUp);
}

TEST_F(Aerial, EscKeepsTheViewForTheNextCall) {
    PlaceAt(30, 120);
    EXPECT_FALSE(Run({Right, Esc}));
    EXPECT_TRUE(State.IsSetUp);
    CurColour = 0x07;
    // Written straight to the screen between two calls; a redraw in the second call would wipe it
    // out.
    PutChar(5, 5, 'X');  // left alone: the view is not drawn again
    EXPECT_FALSE(Run({Esc}));
    EXPECT_EQ(CharAt(5, 5), 'X');
    EXPECT_EQ(State.CursorColumn, 41);
}

TEST_F(Aerial, SmallSTogglesMapNamesInMemoryOnly) {
    PlaceAt(30, 120);
    EXPECT_FALSE(Run({KeyS, Esc}));
    EXPECT_EQ(Config.ShowMapNames, 0);
    EXPECT_FALSE(Run({ShiftS, Esc}));
    EXPECT_EQ(Config.ShowMapNames, 0);
    EXPECT_FALSE(Run({KeyS, Esc}));
    EXPECT_EQ(Config.ShowMapNames, 1);
    EXPECT_FALSE(std::filesystem::exists("tessamir.cfg"));
}

}  // namespace

namespace {

// Runs the view over a loaded world with files on disk, for what needs map names, the map file or
// the saved index. AddMap leaves the position on the map it added, so the view opens there without
// PlaceAt.
class AerialOverWorld : public storage_tests::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadWorld();
        Config.ShowMapNames = 1;
    }
    bool Run(std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        return AerialView(1, 1, 80, 20, State);
    }
    // Row 21 as it was when the view waited for its n-th key.
    std::string LineSeen(size_t wait) const { return Lines.at(wait); }
    void RecordLines() {
        // The line is captured while the view runs, since it changes from key to key and a look at
        // the screen afterwards would show just the last state.
        Keys.OnWaitKey = [this] { Lines.push_back(RowText(21)); };
    }

    AerialViewState State;
    std::vector<std::string> Lines;
};

TEST_F(AerialOverWorld, TheMapLineNamesTheMapUnderTheCursor) {
    AddMap(30, 120, 'a', 0);
    RecordLines();
    EXPECT_FALSE(Run({Right, Esc}));
    EXPECT_EQ(LineSeen(0).substr(0, 6), " Loc: ");
    // The number is (30 - 1) * 240 + 120 = 7080; one step right gives 7081, which has no map.
    EXPECT_NE(LineSeen(0).find("Map 7,080 (Map 7080)"), std::string::npos) << LineSeen(0);
    EXPECT_NE(LineSeen(1).find("Hit Enter to create a map screen here (Map 7081)."),
              std::string::npos)
        << LineSeen(1);
}

TEST_F(AerialOverWorld, WithMapNamesOffNoNameIsShownAndSSwitchesThemOnAtOnce) {
    AddMap(30, 120, 'a', 0);
    Config.ShowMapNames = 0;
    RecordLines();
    EXPECT_FALSE(Run({KeyS, Esc}));
    EXPECT_EQ(LineSeen(0).find("Map 7,080"), std::string::npos) << LineSeen(0);
    EXPECT_NE(LineSeen(0).find(" Loc: (Map 7080), (Hit S for more info)."), std::string::npos)
        << LineSeen(0);
    EXPECT_NE(LineSeen(1).find("Map 7,080 (Map 7080)"), std::string::npos) << LineSeen(1);
}

TEST_F(AerialOverWorld, DeleteRemovesTheMapUnderTheCursorWithoutAQuestion) {
    AddMap(30, 120, 'a', 0);
    AddMap(30, 121, 'b', 0);
    // Adding the second map left the position at column 121, so it is set back to the map that is
    // to go.
    CurCol = 120;
    EXPECT_FALSE(Run({Delete, Esc}));
    EXPECT_EQ(MapCount, 1);
    EXPECT_EQ(CharAt(40, 10), ' ');
    EXPECT_EQ(CharAt(41, 10), 0xB0);
    EXPECT_EQ(SizeOf("VMAP.DAT"), 8043u);
    // The 3226 bytes before the index, and one entry of 7 bytes: number 2, offset 4, marker 1.
    EXPECT_EQ(SizeOf("VWORLD.DAT"), 3226u + 7u);
}

TEST_F(AerialOverWorld, MarkerChangesReachTheWorldFileWithTheNextIndexWrite) {
    AddMap(30, 120, 'a', 0);
    EXPECT_FALSE(Run({KeyV, Esc}));
    // The marker is the last byte of the 7-byte entry, at offset 6. It still reads 1 here because
    // V changed the index in memory; saving the index brings the 2 to the file.
    EXPECT_EQ(Bytes("VWORLD.DAT")[3226 + 6], 1);
    ASSERT_TRUE(SaveMapIndex());
    EXPECT_EQ(Bytes("VWORLD.DAT")[3226 + 6], 2);
}

}  // namespace

namespace {

// At 30, 120 the view shows grid rows 21-40 and columns 81-160; the map at
// grid 25, 100 is marked at screen column 20, row 5.
class AerialMouse : public Aerial {
protected:
    void SetUp() override {
        Aerial::SetUp();
        // Has to follow the base SetUp, which empties the index.
        AddEntry(MapNumberOf(25, 100));
        PlaceAt(30, 120);
    }
};

TEST_F(AerialMouse, AClickPutsTheCursorOnAMarkAndASecondOneOpensIt) {
    Keys.PushClick(20, 5);
    Keys.PushClick(20, 5);
    EXPECT_TRUE(AerialView(1, 1, 80, 20, State));
    EXPECT_EQ(CurRow, 25);
    EXPECT_EQ(CurCol, 100);
    EXPECT_FALSE(State.IsSetUp);
    // The second click ends the call by itself, with no Esc queued, and both clicks must have been
    // used up.
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

TEST_F(AerialMouse, ClicksElsewhereOpenNothing) {
    struct Case {
        const char* Name;
        std::vector<std::pair<int, int>> Clicks;
        uint16_t Row, Column;
    };
    // Clicks are column then row, the expected position row then column. Screen 30, 8 is grid
    // column 81 + 29 = 110, row 21 + 7 = 28. Rows 21 and 23 lie below the 20 rows of the view, so
    // the position stays at 30, 120.
    const std::vector<Case> cases = {
        {"an empty position twice", {{30, 8}, {30, 8}}, 28, 110},
        {"a mark, then elsewhere", {{20, 5}, {21, 5}}, 25, 101},
        {"below the view: the map line", {{20, 21}}, 30, 120},
        {"the banner", {{20, 23}}, 30, 120},
    };
    for (const Case& c : cases) {
        // Without a fresh state the view and cursor of the previous case would carry over.
        State = AerialViewState{};
        PlaceAt(30, 120);
        for (const auto& [column, row] : c.Clicks) Keys.PushClick(column, row);
        Keys.PushKey(Esc);
        EXPECT_FALSE(AerialView(1, 1, 80, 20, State)) << c.Name;
        EXPECT_EQ(CurRow, c.Row) << c.Name;
        EXPECT_EQ(CurCol, c.Column) << c.Name;
        EXPECT_EQ(CurRow, State.TopRow + State.CursorRow - 1) << c.Name;
        EXPECT_EQ(CurCol, State.LeftColumn + State.CursorColumn - 1) << c.Name;
        EXPECT_EQ(Keys.KeysLeft(), 0u) << c.Name;
    }
}

// The cursor already on a mark (by the arrows): one click opens it.
TEST_F(AerialMouse, AClickOnTheMarkUnderTheCursorOpensIt) {
    // Five up and twenty left lead from 30, 120 to 25, 100, the marked map. What counts is that
    // the cursor is on the mark, not that an earlier click put it there.
    Keys.PushKeys({Up, Up, Up, Up, Up});
    for (int i = 0; i < 20; ++i) Keys.PushKey(Left);
    Keys.PushClick(20, 5);
    EXPECT_TRUE(AerialView(1, 1, 80, 20, State));
    EXPECT_EQ(CurRow, 25);
    EXPECT_EQ(CurCol, 100);
}

}  // namespace
