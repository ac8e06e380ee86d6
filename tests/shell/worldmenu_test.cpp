// The world menu and the world information menu: entering maps through the
// aerial view, the world's name, the map window and its refusal, and what is
// written when the menus are left.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mapstore/mapfile.h"
#include "platform/console.h"
#include "platform/video.h"
#include "shell/startup.h"
#include "shell/worldfile.h"
#include "shell/worldmenu.h"
#include "support/layout_bytes.h"
#include "support/world_fixture.h"
#include "toolkit/screen.h"

namespace {

constexpr uint16_t Enter = 0x1C0D, Esc = 0x011B, Down = 0x5000, Right = 0x4D00, Space = 0x3920;
constexpr uint16_t PgDn = 0x5100;

class WorldMenus : public storage_tests::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadWorld();
        CurRow = 30;
        CurCol = 120;
    }
    void RunMenu(std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        WorldMenu();
        EXPECT_EQ(Keys.KeysLeft(), 0u);
    }
    // Keys that open "World Information" from the world menu, and its items.
    static constexpr uint16_t OpenInfo[] = {Down, Enter};
    void PushOpenInfo() { Keys.PushKeys({Down, Enter}); }
    void PushInfoItem(int downs) {
        for (int i = 0; i < downs; ++i) Keys.PushKey(Down);
        Keys.PushKey(Enter);
    }
};

TEST_F(WorldMenus, EscReturnsLikeSelectAnotherWorld) {
    RunMenu({Esc});
    RunMenu({Down, Down, Enter});
}

TEST_F(WorldMenus, EnterOnAnEmptyPositionCreatesTheMapAndOpensTheEditor) {
    std::vector<int> cursorColumns;
    bool editorSeen = false;
    Keys.OnWaitKey = [&] {
        cursorColumns.push_back(platform::HardwareCursorColumn());
        editorSeen = editorSeen || TextAt(17, 25, 17).find("Edit Map") != std::string::npos;
    };
    // Edit World!, Enter in the aerial view, Esc in the editor, Esc in the view, Esc.
    RunMenu({Enter, Enter, Esc, Esc, Esc});
    EXPECT_TRUE(editorSeen);
    EXPECT_EQ(cursorColumns.at(1), 40);  // the default position in the middle of the view
    ASSERT_EQ(SizeOf("VMAP.DAT"), 8043u);
    ASSERT_EQ(MapCount, 1);
    EXPECT_EQ(uint16_t{MapIndex.front().Number}, 7080);
    EXPECT_EQ(MapIndex.front().Marker, 1);
    const auto map = Bytes("VMAP.DAT");
    EXPECT_EQ(std::string(map.begin() + 1, map.begin() + 1 + map[0]), "Map 7,080");
}

TEST_F(WorldMenus, AnExistingMapIsOpenedAsStored) {
    AddMap(30, 120, 'q', 1);
    const auto before = Bytes("VMAP.DAT");
    uint8_t shown = 0;
    Keys.OnWaitKey = [&] {
        if (TextAt(17, 25, 17).find("Edit Map") != std::string::npos) shown = CharAt(1, 1);
    };
    RunMenu({Enter, Enter, Esc, Esc, Esc});
    EXPECT_EQ(shown, 'q');
    EXPECT_EQ(Bytes("VMAP.DAT"), before);
}

// The way in from the aerial view reads each map from a clean state: a map
// whose hot spots cannot be read is written back with none, never with those
// of the map opened before.
TEST_F(WorldMenus, AMapEnteredFromTheAerialViewKeepsNoHotSpotOfTheMapBefore) {
    using namespace layout_bytes;
    for (int16_t count : {int16_t{-1}, int16_t{1601}}) {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> spotted =
            Concat({Record("Spotted", 'a', 2), Spot(1, 1, "GN 1"), Spot(2, 1, "GN 2")});
        testing_support::WriteFileBytes(World / "VMAP.DAT", Concat({spotted, Record("Broken", 'b', count)}));
        testing_support::WriteFileBytes(World / "VWORLD.DAT",
                                        Concat({Header(), Entry(7080, 0), Entry(7081, 8043 + 46)}));
        LoadWorld();
        CurRow = 30;
        CurCol = 120;
        // Edit World!, open 7080, leave it unchanged, Right, open 7081, leave it, Esc, Esc.
        RunMenu({Enter, Enter, Esc, Right, Enter, Esc, Esc, Esc});
        EXPECT_EQ(Bytes("VMAP.DAT"), Concat({spotted, Record("Broken", 'b', 0)}));
    }
}

TEST_F(WorldMenus, AfterWorldInformationTheAerialViewIsPlacedAnew) {
    std::vector<int> cursorColumns;
    Keys.OnWaitKey = [&] { cursorColumns.push_back(platform::HardwareCursorColumn()); };
    // Edit World!, Right, Esc; World Information, Back; Edit World!, Esc; Esc.
    RunMenu({Enter, Right, Esc, Down, Enter, Esc, Enter, Esc, Esc});
    ASSERT_EQ(cursorColumns.size(), 9u);
    EXPECT_EQ(cursorColumns.at(2), 41) << ::testing::PrintToString(cursorColumns);  // moved right
    EXPECT_EQ(cursorColumns.at(7), 40);  // placed anew around column 121
    EXPECT_EQ(CurCol, 121);
}

TEST_F(WorldMenus, WithoutWorldInformationTheViewContinuesWhereItWasLeft) {
    std::vector<int> cursorColumns;
    Keys.OnWaitKey = [&] { cursorColumns.push_back(platform::HardwareCursorColumn()); };
    RunMenu({Enter, Right, Esc, Enter, Esc, Esc});
    ASSERT_EQ(cursorColumns.size(), 6u);
    EXPECT_EQ(cursorColumns.at(4), 41);
}

TEST_F(WorldMenus, TheWorldIsRenamedAndWrittenWhenTheInformationMenuIsLeft) {
    Keys.PushKeys({Enter});  // World Name
    Keys.PushText("Castle of Doom");
    Keys.PushKeys({Enter, Esc});
    WorldInfoMenu();
    const auto world = Bytes("VWORLD.DAT");
    EXPECT_EQ(world[0], 14);
    EXPECT_EQ(std::string(world.begin() + 1, world.begin() + 15), "Castle of Doom");
}

TEST_F(WorldMenus, ANameStopsAtTwentyCharactersAndEscKeepsTheOldOne) {
    Keys.PushKeys({Enter});
    Keys.PushText("abcdefghijklmnopqrstuvwxyz");
    Keys.PushKeys({Enter, Enter});
    Keys.PushText("other");
    Keys.PushKeys({Esc, Esc});
    WorldInfoMenu();
    EXPECT_EQ(WorldHeader.Name.Get(), "abcdefghijklmnopqrst");
    EXPECT_EQ(Bytes("VWORLD.DAT")[0], 20);
}

TEST_F(WorldMenus, LeavingTheInformationMenuWritesTheFileEvenWithoutChanges) {
    AddMap(30, 120, 'a', 0);
    auto world = Bytes("VWORLD.DAT");
    world.insert(world.end(), {9, 9, 9});  // a stray piece behind the index
    testing_support::WriteFileBytes(World / "VWORLD.DAT", world);
    Keys.PushKey(Esc);
    WorldInfoMenu();
    EXPECT_EQ(SizeOf("VWORLD.DAT"), 3226u + 7u);
}

TEST_F(WorldMenus, TheMapWindowIsRefusedOnAWorldWithMaps) {
    AddMap(30, 120, 'a', 0);
    WorldHeader.MapWindow = {5, 5, 60, 15};
    std::vector<uint8_t> box;
    Keys.OnWaitKey = [&] {
        if (box.empty() && RowText(9).find("Problem:") != std::string::npos) box = Snapshot();
    };
    const auto cell = [&](int column, int row) { return box[((row - 1) * 80 + column - 1) * 2]; };
    const auto attr = [&](int column, int row) { return box[((row - 1) * 80 + column - 1) * 2 + 1]; };
    PushInfoItem(2);  // Set Maps Window
    Keys.PushKeys({Space, Esc});
    RedrawTitle = false;
    const auto before = Snapshot();
    platform::ConGotoXY(33, 22);
    SetCursorShape(0x76);
    WorldInfoMenu();
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(cell(1, 7), 0xDA);
    EXPECT_EQ(attr(1, 7), 0x4C);
    EXPECT_EQ(cell(80, 16), 0xD9);
    EXPECT_EQ(cell(3, 9), 'P');
    EXPECT_EQ(attr(3, 9), 0x4B);  // "Problem:" light cyan
    EXPECT_EQ(attr(12, 9), 0x4F);
    const std::string problem(reinterpret_cast<const char*>(&box[8 * 160]), 160);
    size_t no = 0;
    for (size_t i = 0; i + 4 < problem.size(); i += 2) {
        if (problem[i] == 'N' && problem[i + 2] == 'O' && problem[i + 4] == ' ') no = i / 2 + 1;
    }
    ASSERT_GT(no, 0u);
    EXPECT_EQ(attr(static_cast<int>(no), 9), 0x4A);  // "NO" light green
    EXPECT_EQ(cell(3, 11), 'R');
    EXPECT_EQ(attr(3, 11), 0x4B);
    EXPECT_EQ(cell(3, 12), 'w');
    EXPECT_EQ(cell(3, 13), 'o');
    EXPECT_EQ(cell(66, 14), 'H');
    EXPECT_EQ(attr(66, 14), 0x4A);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(platform::ConWhereX(), 33);  // the console cursor and its shape as before
    EXPECT_EQ(platform::ConWhereY(), 22);
    EXPECT_EQ(GetCursorShape(), 0x76);
    EXPECT_EQ(WorldHeader.MapWindow.X1, 5);
    EXPECT_EQ(WorldHeader.MapWindow.X2, 60);
    EXPECT_EQ(Bytes("VWORLD.DAT")[22], 5);
}

TEST_F(WorldMenus, AnExtendedKeyClosesTheRefusalBoxWithNothingLeftPending) {
    AddMap(30, 120, 'a', 0);
    int boxWaits = 0;
    Keys.OnWaitKey = [&] {
        if (RowText(9).find("Problem:") != std::string::npos) ++boxWaits;
    };
    PushInfoItem(2);
    Keys.PushKey(Down);  // closes the box: character 0, scan code 50h
    PushInfoItem(2);     // the box again: it waits for a key of its own
    Keys.PushText("x");
    Keys.PushKey(Esc);
    WorldInfoMenu();
    EXPECT_EQ(boxWaits, 2);
    EXPECT_EQ(PendingScan, 0);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

TEST_F(WorldMenus, TheChosenRectangleBecomesTheMapWindow) {
    WorldHeader.MapWindow = {10, 5, 30, 15};
    PushInfoItem(2);
    // The selection starts at the window's own corner: Space there, then to (80, 20).
    Keys.PushKeys({Space, PgDn, 0x4F00 /* End */, Space, Esc});
    WorldInfoMenu();
    const auto world = Bytes("VWORLD.DAT");
    EXPECT_EQ(std::vector<uint8_t>(world.begin() + 22, world.begin() + 26),
              (std::vector<uint8_t>{10, 5, 80, 20}));
    EXPECT_EQ(world[21], 1);
}

TEST_F(WorldMenus, EscInTheSelectionLeavesTheMapWindowAsItWas) {
    WorldHeader.MapWindow = {10, 5, 30, 15};
    PushInfoItem(2);
    Keys.PushKeys({Right, Space, PgDn, Esc, Esc});
    WorldInfoMenu();
    const auto world = Bytes("VWORLD.DAT");
    EXPECT_EQ(std::vector<uint8_t>(world.begin() + 22, world.begin() + 26),
              (std::vector<uint8_t>{10, 5, 30, 15}));
}

TEST_F(WorldMenus, TheTemplateIsShownWhileTheWindowIsChosen) {
    WorldHeader.Template[0][0] = {'T', 0x1C};
    WorldHeader.MapWindow = {2, 2, 79, 19};
    ASSERT_TRUE(SaveWorldHeader());  // HasTemplate becomes 1
    uint8_t seen = 0;
    Keys.OnWaitKey = [&] {
        if (RowText(24).find("UPPER LEFT") != std::string::npos) seen = CharAt(1, 1);
    };
    PushInfoItem(2);
    Keys.PushKeys({Esc, Esc});
    WorldInfoMenu();
    EXPECT_EQ(seen, 'T');
}

}  // namespace
