// The sample world, written by the storage code and read back as the editor
// reads it: three linked maps whose gates lead where they say.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "commands/check.h"
#include "items/itemfile.h"
#include "mapstore/mapfile.h"
#include "sampleworld/sample.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"
#include "support/scenario.h"

namespace {

// Writes the sample world to disk, loads it and checks its maps, gates and items as the program
// sees them. The state is global: LoadWorld takes WorldDir and fills WorldHeader and MapCount, and
// ReadMap replaces CurMap and HotSpotList. A test that visits another map must therefore copy what
// it still needs and read its own map again. A Gate's column and row count from 1 inside the map
// window, so they have to be shifted before a cell is looked up.
struct Gate {
    unsigned Number, Column, Row;
};

// "GN number,column,row"; false for any other command.
bool ParseGate(const std::string& command, Gate& gate) {
    // rfind with position 0 matches only at the start of the command. All three numbers must be
    // read, or the gate may be partly filled and the result is false.
    return command.rfind("GN ", 0) == 0 &&
           std::sscanf(command.c_str() + 3, "%u,%u,%u", &gate.Number, &gate.Column, &gate.Row) == 3;
}

class SampleWorld : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        std::filesystem::create_directory(Dir / "SAMPLE");
        std::string problem;
        // A failed write ends the set-up here, before anything is loaded from an incomplete
        // folder.
        ASSERT_TRUE(sampleworld::WriteSampleWorld((Dir / "SAMPLE").string(), problem)) << problem;
        ResetProgramAndLoad();
    }

    // As a fresh start of the program opening the world would.
    void ResetProgramAndLoad() {
        UseVideoMode(3);
        // The folder has to be set before LoadWorld, which takes no argument. It ends in a slash
        // here, unlike the path given to WriteSampleWorld.
        WorldDir = (Dir / "SAMPLE").string() + "/";
        LoadWorld();
    }

    bool Read(unsigned number) { return ReadMap(static_cast<uint16_t>(number)); }
};

TEST_F(SampleWorld, HoldsThreeNamedMapsInItsIndex) {
    EXPECT_EQ(WorldHeader.Name.Get(), "Harbour Town");
    EXPECT_EQ(WorldHeader.HasTemplate, 1);
    ASSERT_EQ(MapCount, 3);
    const std::vector<std::pair<unsigned, std::string>> maps = {
        {sampleworld::SquareNumber, "Town Square"},
        {sampleworld::GateNumber, "East Gate"},
        {sampleworld::ShopNumber, "Ye Olde Shoppe"}};
    for (const auto& [number, name] : maps) {
        ASSERT_TRUE(Read(number)) << number;
        EXPECT_EQ(CurMap.Name.Get(), name);
        EXPECT_GT(int{CurMap.HotSpotCount}, 0) << name;
    }
    // The loop ends with the shop in CurMap, so the square has to be read again.
    ASSERT_TRUE(Read(sampleworld::SquareNumber));
    EXPECT_EQ(CurMap.RandomKre.Get(), "*3TOWN#9");
    EXPECT_EQ(int{CurMap.Chance}, 12);
}

// Every gate names a map of the world and a cell inside its window that is
// neither a wall nor the far side's own gate back (no endless ping-pong).
TEST_F(SampleWorld, EveryGateLeadsToAnOpenCellOfAnotherMap) {
    const MapWindowRect window = WorldHeader.MapWindow;
    int gates = 0, scripts = 0;
    for (const unsigned number : {sampleworld::SquareNumber, sampleworld::GateNumber, sampleworld::ShopNumber}) {
        ASSERT_TRUE(Read(number));
        // The loop needs its own copy, as reading a gate's target map replaces HotSpotList while
        // the spots are being visited.
        const std::list<HotSpot> spots = HotSpotList;
        for (const HotSpot& spot : spots) {
            const std::string command = spot.Command.Get();
            EXPECT_GE(spot.Column, window.X1);
            EXPECT_LE(spot.Column, window.X2);
            EXPECT_GE(spot.Row, window.Y1);
            EXPECT_LE(spot.Row, window.Y2);
            Gate gate{};
            if (!ParseGate(command, gate)) {
                // Spots that are not gates are still counted if they run a script; the comparison
                // adds 1 or 0.
                scripts += command.rfind("KRE ", 0) == 0;
                continue;
            }
            ++gates;
            // Gate positions are relative to the window: with X1 at 2, gate column 1 is screen
            // column 2.
            const unsigned column = window.X1 + gate.Column - 1, row = window.Y1 + gate.Row - 1;
            EXPECT_NE(gate.Number, number) << command;
            ASSERT_TRUE(Read(gate.Number)) << command;
            // Both limits are asserted before the position is used as an index into Cells, which
            // takes the column first.
            ASSERT_LE(column, window.X2) << command;
            ASSERT_LE(row, window.Y2) << command;
            EXPECT_EQ(CurMap.Cells[column - 1][row - 1].Hard, 0) << command;
            HotSpot there;
            // Landing on a hot spot of whatever kind fails, which also covers a gate that would
            // lead straight back.
            EXPECT_FALSE(FindHotSpot(static_cast<uint8_t>(column), static_cast<uint8_t>(row), there))
                << command << " lands on " << there.Command.Get();
            ASSERT_TRUE(Read(number));
        }
    }
    // These minimums keep the test from passing on a world without gates or scripts.
    EXPECT_GE(gates, 4);
    EXPECT_GE(scripts, 1);
}

TEST_F(SampleWorld, HasWallsAFieldOfSpecialsAndTwoItemsLyingInTheShop) {
    std::vector<ItemRecord> items;
    // The count is asserted because the next lines index both items directly.
    ASSERT_EQ(LoadItemList(items), 2);
    EXPECT_EQ(items[0].Storage, StoreInInventory);
    EXPECT_EQ(items[1].Storage, StoreInBit);
    for (const ItemRecord& item : items) {
        EXPECT_NE(item.Symbol, DeletedSymbol);
        EXPECT_EQ(item.RebornDaily, 0);
        EXPECT_EQ(item.GetElsewhere, 0);
    }
    int hard = 0, specials = 0, laid = 0;
    for (const unsigned number : {sampleworld::SquareNumber, sampleworld::GateNumber, sampleworld::ShopNumber}) {
        ASSERT_TRUE(Read(number));
        for (const auto& column : CurMap.Cells) {
            for (const MapCell& cell : column) {
                hard += cell.Hard == 1;
                // Specials run from 1 to 5 and 0 means none. Item is 0 for an empty cell and
                // otherwise at most 2, the number of items in the list.
                specials += cell.Special >= 1 && cell.Special <= 5;
                laid += cell.Item != 0;
                EXPECT_LE(cell.Item, 2);
                EXPECT_LE(cell.Special, 5);
                // A cell may hold an item or a special, not both.
                EXPECT_FALSE(cell.Item != 0 && cell.Special != 0);
            }
        }
    }
    EXPECT_GT(hard, 50);
    EXPECT_GT(specials, 20);
    EXPECT_EQ(laid, 2);
}

// The world's check finds nothing in it, not even a note.
TEST_F(SampleWorld, PassesTheWorldCheck) {
    const std::vector<WorldFinding> findings = CheckWorldFiles((Dir / "SAMPLE").string() + "/");
    // Each finding becomes a failure of its own with its file and text, so one run shows them all.
    for (const WorldFinding& finding : findings) ADD_FAILURE() << finding.File << ": " << finding.What;
}

}  // namespace
