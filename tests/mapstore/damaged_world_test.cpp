// Damaged and unusual world folders, written byte by byte from the file
// layouts: what is left in the folder afterwards, what the author is told,
// and that nothing of it is lost or mixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mapstore/aerial.h"
#include "mapstore/mapfile.h"
#include "mapstore/maplayout.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "shell/worldfile.h"
#include "support/layout_bytes.h"
#include "support/world_fixture.h"

namespace storage_tests {
namespace {

using Data = layout_bytes::Bytes;
using layout_bytes::Concat;
using layout_bytes::Entry;
using layout_bytes::Header;
using layout_bytes::Record;
using layout_bytes::Spot;
using testing_support::WriteFileBytes;

constexpr uint16_t Enter = 0x1C0D;

class DamagedWorld : public WorldTest {
protected:
    void Write(const std::string& name, const Data& bytes) { WriteFileBytes(World / name, bytes); }

    // Every box shown from now on, its two text rows joined by "|"; each is
    // closed with Enter, and a box nobody expected runs out of keys.
    void ExpectBoxes(int count) {
        for (int i = 0; i < count; ++i) Keys.PushKey(Enter);
        Keys.OnWaitKey = [this] { Boxes.push_back(RowText(11) + "|" + RowText(12)); };
    }
    bool BoxSaid(const std::string& text) const {
        for (const std::string& box : Boxes) {
            if (box.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Names and bytes of every file in the world folder.
    std::map<std::string, Data> Folder() const {
        std::map<std::string, Data> files;
        for (const auto& entry : std::filesystem::directory_iterator(World)) {
            files[entry.path().filename().string()] = testing_support::ReadFileBytes(entry.path());
        }
        return files;
    }

    std::vector<std::string> Boxes;
};

// --- Leftovers at the load ------------------------------------------------

// A world with two maps that fits its map file, in its own right.
struct GoodWorld {
    Data Map = Concat({Record("Cave", 'a', 1), Spot(3, 4, "GN 2"), Record("Hall", 'b', 0)});
    Data World = Concat({Header("Good"), Entry(1, 0), Entry(2, 8043 + 23)});
};

TEST_F(DamagedWorld, AStrayLeftoverIsKeptUnderANameOfItsOwnAndTold) {
    const GoodWorld good;
    // Each leftover on its own, and two that might look like a save cut short.
    struct Case {
        const char* What;
        std::vector<std::pair<std::string, Data>> Leftovers;
        std::vector<std::pair<std::string, std::string>> KeptAs;
    };
    const Data otherWorld = Concat({Header("Another world"), Entry(9, 0)});
    const Data fittingToo = Concat({Header("Good"), Entry(1, 0)});
    const Case cases[] = {
        {"another world's header", {{"VWORLD.NEW", Header("Another world")}}, {{"VWORLD.NEW", "VWORLD.001"}}},
        {"another world's index", {{"VWORLD.NEW", otherWorld}}, {{"VWORLD.NEW", "VWORLD.001"}}},
        {"an index that fits as well as the world's own", {{"VWORLD.NEW", good.World}},
         {{"VWORLD.NEW", "VWORLD.001"}}},
        {"an index that leaves a map out", {{"VWORLD.NEW", fittingToo}}, {{"VWORLD.NEW", "VWORLD.001"}}},
        {"a lone map file", {{"VMAP.NEW", {1, 2, 3}}}, {{"VMAP.NEW", "VMAP.001"}}},
        {"a lone temporary world file", {{"VWORLD.TMP", otherWorld}}, {{"VWORLD.TMP", "VWORLD.001"}}},
        {"a pair of moved files",
         {{"VWORLD.NEW", otherWorld}, {"VMAP.NEW", Record("Other", 'z', 0)}},
         {{"VWORLD.NEW", "VWORLD.001"}, {"VMAP.NEW", "VMAP.001"}}},
        {"a numbered name already taken",
         {{"VWORLD.NEW", otherWorld}, {"VWORLD.001", {7, 7}}},
         {{"VWORLD.NEW", "VWORLD.002"}, {"VWORLD.001", "VWORLD.001"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(World);
        std::filesystem::create_directory(World);
        Write("VMAP.DAT", good.Map);
        Write("VWORLD.DAT", good.World);
        for (const auto& [name, bytes] : c.Leftovers) Write(name, bytes);
        Boxes.clear();
        int moved = 0;
        for (const auto& [from, to] : c.KeptAs) moved += from != to ? 1 : 0;
        ExpectBoxes(moved);
        LoadWorld();
        Keys.OnWaitKey = nullptr;
        EXPECT_EQ(Keys.KeysLeft(), 0u);

        EXPECT_EQ(Bytes("VWORLD.DAT"), good.World);
        EXPECT_EQ(Bytes("VMAP.DAT"), good.Map);
        EXPECT_EQ(MapCount, 2);
        std::map<std::string, Data> expected{{"VWORLD.DAT", good.World}, {"VMAP.DAT", good.Map}};
        for (size_t i = 0; i < c.Leftovers.size(); ++i) expected[c.KeptAs[i].second] = c.Leftovers[i].second;
        EXPECT_EQ(Folder(), expected);  // nothing deleted, nothing overwritten
        for (const auto& [from, to] : c.KeptAs) {
            if (from == to) continue;
            EXPECT_TRUE(BoxSaid("Found " + from)) << from;
            EXPECT_TRUE(BoxSaid("kept as " + to)) << to;
        }
    }
}

// The map file of a moving save is in place, its world file still waits: the
// waiting index fits the map file that is there and the present one does not.
TEST_F(DamagedWorld, ASaveCutBeforeItsLastRenameIsFinishedWithoutAWord) {
    const Data map = Concat({Record("Cave", 'a', 2), Spot(3, 4, "GN 2"), Spot(5, 4, "GN 3"),
                              Record("Hall", 'b', 0), Record("Pit", 'c', 1), Spot(1, 1, "x")});
    const Data waiting = Concat({Header("Good"), Entry(1, 0), Entry(2, 8043 + 46), Entry(3, 2 * 8043 + 46)});
    const Data before = Concat({Header("Good"), Entry(1, 0), Entry(2, 8043 + 23), Entry(3, 2 * 8043 + 23)});
    Write("VMAP.DAT", map);
    Write("VWORLD.DAT", before);
    Write("VWORLD.NEW", waiting);
    LoadWorld();  // a box would find no key
    EXPECT_EQ(Bytes("VWORLD.DAT"), waiting);
    EXPECT_EQ(Folder().size(), 2u);
    ASSERT_TRUE(ReadMap(3));
    EXPECT_EQ(CurMap.Cells[0][0].Char, 'c');
    EXPECT_EQ(HotSpotListCount(), 1);
}

// --- Growing a map by the file's order --------------------------------------

TEST_F(DamagedWorld, AMapListedLastButLyingFirstGrowsThroughAMovingSave) {
    const Data first = Record("First", 'a', 0), second = Record("Second", 'b', 0);
    Write("VMAP.DAT", Concat({first, second}));
    Write("VWORLD.DAT", Concat({Header(), Entry(7081, 8043), Entry(7080, 0)}));
    LoadWorld();
    CurRow = 30;
    CurCol = 120;
    ASSERT_TRUE(EnterMap(7080));
    AppendHotSpot(MakeSpot(7, 8, "GN 7081"));
    ASSERT_TRUE(SaveMap());
    Data grown = first;
    grown[41] = 1;
    EXPECT_EQ(Bytes("VMAP.DAT"), Concat({grown, Spot(7, 8, "GN 7081"), second}));
    EXPECT_EQ(Bytes("VWORLD.DAT"), Concat({Header(), Entry(7081, 8043 + 23), Entry(7080, 0)}));

    // The map that lies last grows in place, whatever its place in the index.
    CurCol = 121;
    ASSERT_TRUE(EnterMap(7081));
    AppendHotSpot(MakeSpot(1, 2, "GN 7080"));
    ASSERT_TRUE(SaveMap());
    Data secondGrown = second;
    secondGrown[41] = 1;
    EXPECT_EQ(Bytes("VMAP.DAT"), Concat({grown, Spot(7, 8, "GN 7081"), secondGrown, Spot(1, 2, "GN 7080")}));
    EXPECT_EQ(Bytes("VWORLD.DAT"), Concat({Header(), Entry(7081, 8043 + 23), Entry(7080, 0)}));
}

// --- Entering a map that cannot be read -------------------------------------

TEST_F(DamagedWorld, AMapWhoseCountCannotBeReadOpensWithNoOtherMapsHotSpots) {
    for (int16_t count : {int16_t{-1}, int16_t{1601}}) {
        SCOPED_TRACE(count);
        const Data spotted = Concat({Record("Spotted", 'a', 2), Spot(1, 1, "GN 1"), Spot(2, 1, "GN 2")});
        Write("VMAP.DAT", Concat({spotted, Record("Broken", 'b', count)}));
        Write("VWORLD.DAT", Concat({Header(), Entry(7080, 0), Entry(7081, 8043 + 46)}));
        LoadWorld();
        CurRow = 30;
        CurCol = 120;
        ASSERT_TRUE(EnterMap(7080));
        ASSERT_EQ(HotSpotListCount(), 2);
        CurCol = 121;
        ASSERT_TRUE(EnterMap(7081));
        EXPECT_TRUE(HotSpotList.empty());
        EXPECT_EQ(Bytes("VMAP.DAT"), Concat({spotted, Record("Broken", 'b', 0)}));
    }
}

TEST_F(DamagedWorld, AListedMapWithoutItsRecordIsToldAndNothingIsWritten) {
    struct Case {
        const char* What;
        bool MapFileThere;
    };
    for (const Case c : {Case{"map file missing", false}, Case{"record missing at the end", true}}) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(World);
        std::filesystem::create_directory(World);
        const Data world = c.MapFileThere ? Concat({Header(), Entry(7080, 0), Entry(7081, 8043)})
                                           : Concat({Header(), Entry(7081, 0)});
        if (c.MapFileThere) Write("VMAP.DAT", Record("Visited", 'v', 0));
        Write("VWORLD.DAT", world);
        const auto folder = Folder();
        LoadWorld();
        CurRow = 30;
        CurCol = 120;
        if (c.MapFileThere) {
            ASSERT_TRUE(EnterMap(7080));
        }
        CurCol = 121;
        Boxes.clear();
        ExpectBoxes(1);
        EXPECT_FALSE(EnterMap(7081));
        Keys.OnWaitKey = nullptr;
        EXPECT_TRUE(BoxSaid("Map 7,081: its record is missing from VMAP.DAT.")) << Boxes.at(0);
        EXPECT_TRUE(BoxSaid("tessamir check --repair"));
        EXPECT_EQ(Folder(), folder);
    }
    // The map before the missing record is not the last in the file: growing
    // it moves the entry of the missing one along, never under its hot spots.
    CurCol = 120;
    ASSERT_TRUE(EnterMap(7080));
    AppendHotSpot(MakeSpot(2, 3, "GN 1"));
    ASSERT_TRUE(SaveMap());
    Data grown = Record("Visited", 'v', 1);
    EXPECT_EQ(Bytes("VMAP.DAT"), Concat({grown, Spot(2, 3, "GN 1")}));
    EXPECT_EQ(Bytes("VWORLD.DAT"), Concat({Header(), Entry(7080, 0), Entry(7081, 8043 + 23)}));
}

TEST_F(DamagedWorld, ACreatedMapIsTheBlankDefaultWhateverWasReadBefore) {
    Write("VMAP.DAT", Concat({Record("Visited", 'v', 1), Spot(4, 4, "GN 5")}));
    Write("VWORLD.DAT", Concat({Header(), Entry(7080, 0)}));
    LoadWorld();
    CurRow = 30;
    CurCol = 120;
    ASSERT_TRUE(EnterMap(7080));
    CurRow = 31;
    ASSERT_TRUE(EnterMap(7320));
    const Data map = Bytes("VMAP.DAT");
    ASSERT_EQ(map.size(), 8043u + 23u + 8043u);
    MapRecord blank;
    blank.Name.SetClean("Map 7,320");
    blank.RandomKre.SetClean("RANDOM");
    const auto* expected = reinterpret_cast<const uint8_t*>(&blank);
    EXPECT_EQ(Data(map.begin() + 8066, map.end()), Data(expected, expected + sizeof blank));
    EXPECT_TRUE(HotSpotList.empty());
}

// --- The map window and a damaged last map ------------------------------------

TEST_F(DamagedWorld, AStoredMapWindowTheEditorCannotUseIsWrittenBackAsItWas) {
    // The window, and HasTemplate as the file holds it.
    for (auto window : {std::vector<uint8_t>{0, 0, 90, 25, 0}, std::vector<uint8_t>{40, 15, 10, 5, 1},
                        std::vector<uint8_t>{1, 1, 81, 20, 0}}) {
        SCOPED_TRACE(window[0]);
        const Data header = Header("Odd", window[4], {window[0], window[1], window[2], window[3]});
        Write("VMAP.DAT", Record("One", 'o', 0));
        Write("VWORLD.DAT", Concat({header, Entry(7080, 0)}));
        LoadWorld();
        EXPECT_EQ(WorldHeader.MapWindow.X2, 80);  // worked in as the full window
        CurRow = 30;
        CurCol = 120;
        ASSERT_TRUE(EnterMap(7080));
        CurMap.Cells[0][0].Char = '!';
        ASSERT_TRUE(SaveMap());
        ASSERT_TRUE(SaveWorldHeader());
        EXPECT_EQ(Bytes("VWORLD.DAT"), Concat({header, Entry(7080, 0)}));
    }
    // Once the author sets a window, it is written as it stands.
    MapWindowSetByAuthor();
    WorldHeader.MapWindow = MapWindowRect{};
    ASSERT_TRUE(SaveWorldHeader());
    EXPECT_EQ(Bytes("VWORLD.DAT"), Concat({Header("Odd"), Entry(7080, 0)}));
}

TEST_F(DamagedWorld, ALastMapClaimingMoreHotSpotsThanTheFileHoldsIsNamedWhenANewMapIsRefused) {
    Write("VMAP.DAT", Concat({Record("First", 'a', 0), Record("Short", 's', 5), Spot(1, 1, "GN 1")}));
    Write("VWORLD.DAT", Concat({Header(), Entry(1, 0), Entry(2, 8043)}));
    const auto folder = Folder();
    LoadWorld();
    CurRow = 30;
    CurCol = 120;
    ExpectBoxes(1);
    EXPECT_FALSE(EnterMap(7080));
    Keys.OnWaitKey = nullptr;
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(BoxSaid("Map 2 claims 5 hot spots; VMAP.DAT holds fewer.")) << Boxes[0];
    EXPECT_TRUE(BoxSaid("tessamir check --repair")) << Boxes[0];
    EXPECT_EQ(Folder(), folder);
    EXPECT_EQ(MapCount, 2);
}

// --- Removal over a wild index ------------------------------------------------

TEST_F(DamagedWorld, RemovalRefusesWhenAnEntryItWouldMoveLiesOutsideTheFile) {
    Write("VWORLD.DAT", Concat({Header(), {0x01, 0, 0, 0, 0, 0, 1}, {0x02, 0, 0x01, 0, 0, 0, 1},
                                {0x03, 0, 0, 0, 0, 0x80, 1}}));
    Write("VMAP.DAT", {0x00});
    const auto folder = Folder();
    LoadWorld();
    CurRow = 1;
    CurCol = 1;
    platform::ConGotoXY(1, 1);
    ExpectBoxes(1);
    EXPECT_FALSE(RemoveMap());
    Keys.OnWaitKey = nullptr;
    EXPECT_TRUE(BoxSaid("Error removing map!! Map 3 lies outside VMAP.DAT.")) << Boxes.at(0);
    EXPECT_EQ(Folder(), folder);
    EXPECT_EQ(MapCount, 3);
}

// --- The layout check itself ----------------------------------------------------

TEST_F(DamagedWorld, TheLayoutCheckNamesTheFirstFaultInFileOrder) {
    const Data two = Concat({Record("A", 'a', 1), Spot(1, 1, "x"), Record("B", 'b', 0)});
    struct Case {
        const char* What;
        Data Map;
        std::vector<std::pair<uint16_t, int32_t>> Index;
        LayoutDepth Depth;
        LayoutFault Fault;
        uint16_t Number;
    };
    const Case cases[] = {
        {"sound", two, {{2, 8066}, {1, 0}}, LayoutDepth::Filled, LayoutFault::None, 0},
        {"dead hot spots behind the last map", Concat({two, Spot(2, 2, "old")}), {{1, 0}, {2, 8066}},
         LayoutDepth::Filled, LayoutFault::None, 0},
        {"loose bytes behind the last map", Concat({two, Data(23, 0)}), {{1, 0}, {2, 8066}},
         LayoutDepth::Filled, LayoutFault::LooseBytes, 0},
        {"loose bytes are no fault of the records", Concat({two, Data(5, 0)}), {{1, 0}, {2, 8066}},
         LayoutDepth::Records, LayoutFault::None, 0},
        {"negative offset", two, {{1, 0}, {2, -1}}, LayoutDepth::Offsets, LayoutFault::OutsideFile, 2},
        {"offset past the end", two, {{1, 0}, {2, 20000}}, LayoutDepth::Offsets, LayoutFault::OutsideFile, 2},
        {"record missing at the end", two, {{1, 0}, {2, 8066}, {3, 16109}}, LayoutDepth::Records,
         LayoutFault::RecordMissing, 3},
        {"record cut", Data(two.begin(), two.end() - 1), {{1, 0}, {2, 8066}}, LayoutDepth::Records,
         LayoutFault::RecordCut, 2},
        {"hot spots run into the next map", two, {{1, 0}, {2, 8043}}, LayoutDepth::Records,
         LayoutFault::Overlap, 1},
        {"two maps on one record", two, {{1, 0}, {3, 0}, {2, 8066}}, LayoutDepth::Records,
         LayoutFault::SharedRecord, 1},
        {"impossible count", Concat({Record("A", 'a', -5), Record("B", 'b', 0)}), {{1, 0}, {2, 8043}},
         LayoutDepth::Records, LayoutFault::BadCount, 1},
        {"last map claims too many", Concat({Record("A", 'a', 3), Spot(1, 1, "x")}), {{1, 0}},
         LayoutDepth::Records, LayoutFault::HotSpotsCut, 1},
        {"the first map not at the start", Concat({Spot(1, 1, "x"), Record("A", 'a', 0)}), {{1, 23}},
         LayoutDepth::Filled, LayoutFault::LooseBytes, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Write("VMAP.DAT", c.Map);
        std::list<MapIndexEntry> index;
        for (const auto& [number, offset] : c.Index) index.push_back(MapIndexEntry{number, offset, 1});
        const MapLayout layout = CheckMapLayoutOfFile(index, WorldFile("VMAP.DAT"), c.Depth);
        EXPECT_EQ(layout.Problem().Fault, c.Fault) << DescribeLayoutFault(layout.Problem());
        EXPECT_EQ(layout.Problem().Number, c.Number);
        EXPECT_EQ(layout.Fits(), c.Fault == LayoutFault::None);
    }
}

// The check of the maps a change of size moves finds the same from the places
// an offsets check found as it does on its own, wherever the change lies.
TEST_F(DamagedWorld, TheMovingCheckFindsTheSameFromPlacesFoundBefore) {
    const Data three = Concat({Record("A", 'a', 1), Spot(1, 1, "x"), Record("B", 'b', 0), Record("C", 'c', 2)});
    const std::vector<std::vector<std::pair<uint16_t, int32_t>>> indexes = {
        {{1, 0}, {2, 8066}, {3, 16109}},  {{3, 16109}, {1, 0}, {2, 8066}}, {{1, 0}, {2, 8043}, {3, 16109}},
        {{1, 0}, {2, 8066}, {4, 8066}, {3, 16109}}, {{1, 0}, {2, 8066}, {3, 40000}}, {{1, 0}, {2, -3}, {3, 16109}},
    };
    Write("VMAP.DAT", three);
    platform::DosFile map;
    ASSERT_EQ(platform::DosOpen(WorldFile("VMAP.DAT"), platform::OpenMode::ReadOnly, map), platform::DosOk);
    const auto size = static_cast<uint32_t>(three.size());
    for (const auto& entries : indexes) {
        std::list<MapIndexEntry> index;
        for (const auto& [number, offset] : entries) index.push_back(MapIndexEntry{number, offset, 1});
        const MapLayout placed = CheckMapLayout(index, map, size, LayoutDepth::Offsets);
        for (const uint32_t at : {0u, 8066u, 16109u}) {
            MapFileReader alone(MapFileReader::ExactReads), after(MapFileReader::ExactReads);
            alone.Attach(map, size);
            after.Attach(map, size);
            const MapLayout expected = CheckMovingLayout(index, alone, at);
            const MapLayout found = CheckMovingLayout(placed, index, after, at);
            ASSERT_EQ(found.Faults().size(), expected.Faults().size()) << at;
            for (size_t i = 0; i < expected.Faults().size(); ++i) {
                EXPECT_EQ(found.Faults()[i].Fault, expected.Faults()[i].Fault) << at;
                EXPECT_EQ(found.Faults()[i].Number, expected.Faults()[i].Number) << at;
                EXPECT_EQ(found.Faults()[i].Offset, expected.Faults()[i].Offset) << at;
            }
            EXPECT_EQ(found.MovingProblem().Fault, expected.MovingProblem().Fault) << at;
        }
    }
    platform::DosClose(map);
}

TEST_F(DamagedWorld, AMapLiesWhereItsFirstEntryPlacesItInTheFilesOrder) {
    Write("VMAP.DAT", Concat({Record("A", 'a', 0), Record("B", 'b', 0), Record("C", 'c', 0)}));
    const std::list<MapIndexEntry> index{{3, 2 * 8043, 1}, {1, 0, 1}, {2, 8043, 1}, {4, 99999, 1}, {4, 0, 1}};
    const MapLayout layout = CheckMapLayoutOfFile(index, WorldFile("VMAP.DAT"), LayoutDepth::Offsets);
    struct Case {
        uint16_t Number;
        bool Placed;
        uint32_t Offset, Room;
        bool Last;
    };
    for (const Case c : {Case{1, true, 0, 8043, false}, Case{2, true, 8043, 8043, false},
                         Case{3, true, 2 * 8043, 8043, true}, Case{4, false, 0, 0, false},
                         Case{5, false, 0, 0, false}}) {
        SCOPED_TRACE(c.Number);
        MapPlace place;
        ASSERT_EQ(layout.PlaceOf(c.Number, place), c.Placed);
        if (!c.Placed) continue;
        EXPECT_EQ(place.Offset, c.Offset);
        EXPECT_EQ(place.Room, c.Room);
        EXPECT_EQ(place.LastInFile, c.Last);
    }
    MapPlace last;
    ASSERT_TRUE(layout.LastPlace(last));
    EXPECT_EQ(last.Number, 3);
}

TEST_F(DamagedWorld, AShiftRefusesAnyMovedEntryThatWouldLeaveTheOffsetRange) {
    std::list<MapIndexEntry> index{{1, 0, 1}, {2, 100, 1}, {3, INT32_MAX - 10, 1}};
    const std::list<MapIndexEntry> kept = index;
    EXPECT_FALSE(MapLayout::Shift(index, 0, 11));
    EXPECT_FALSE(MapLayout::Shift(index, 0, -101));
    EXPECT_EQ(IndexBytes(index), IndexBytes(kept));
    ASSERT_TRUE(MapLayout::Shift(index, 50, 10));
    EXPECT_EQ(IndexBytes(index), IndexBytes({{1, 0, 1}, {2, 110, 1}, {3, INT32_MAX, 1}}));
}

// The world file's bytes for a shifted index are those of the index shifted,
// and refused alike, while the index itself stays as it is.
TEST_F(DamagedWorld, TheBytesOfAShiftedIndexAreThoseOfTheIndexShifted) {
    const std::list<MapIndexEntry> index{{1, 0, 1}, {7, 300, 2}, {2, 100, 1}, {3, INT32_MAX - 10, 0}};
    const std::vector<uint8_t> before = IndexBytes(index);
    for (const auto& [at, delta] : std::vector<std::pair<uint32_t, int64_t>>{
             {50, 10}, {100, -23}, {0, 11}, {0, -101}, {300, 5}, {INT32_MAX, 99}, {0, 0}}) {
        std::list<MapIndexEntry> shifted = index;
        std::vector<uint8_t> bytes;
        const bool fits = MapLayout::Shift(shifted, at, delta);
        EXPECT_EQ(MapLayout::ShiftedIndexBytes(index, at, delta, bytes), fits) << at << " " << delta;
        if (fits) {
            EXPECT_EQ(bytes, IndexBytes(shifted)) << at << " " << delta;
        }
        EXPECT_EQ(IndexBytes(index), before);
    }
}

class DamagedWorldMore : public WorldTest {
protected:
    void Write(const std::string& name, const Data& bytes) { testing_support::WriteFileBytes(World / name, bytes); }
};

// A map listed twice on its one record: once the record is gone, no entry of
// it may be left naming the record that has moved into its place.
TEST_F(DamagedWorldMore, RemovingAMapListedTwiceOnOneRecordTakesBothEntries) {
    const Data first = Record("Twice", 't', 0), second = Record("Other", 'o', 1);
    const Data spot = Spot(2, 2, "GN 1");
    Write("VMAP.DAT", Concat({first, second, spot}));
    Write("VWORLD.DAT", Concat({Header(), Entry(1, 0), Entry(1, 0, 2), Entry(2, 8043)}));
    LoadWorld();
    CurRow = 1;
    CurCol = 1;
    platform::ConGotoXY(1, 1);
    ASSERT_TRUE(RemoveMap());
    EXPECT_EQ(CharAt(1, 1), ' ');
    EXPECT_EQ(Bytes("VMAP.DAT"), Concat({second, spot}));
    EXPECT_EQ(Bytes("VWORLD.DAT"), Concat({Header(), Entry(2, 0)}));
    EXPECT_FALSE(ReadMap(1));
    ASSERT_TRUE(ReadMap(2));
    EXPECT_EQ(CurMap.Cells[0][0].Char, 'o');
}

// A save that moves maps in a world that was damaged before (a map whose
// hot-spot count no map can have) is still finished after a kill: the next
// run sees the old pair of files or the new pair, never the new map file
// under the old index.
TEST_F(DamagedWorldMore, ASaveCutShortInAWorldDamagedBeforeIsFinishedAtTheNextLoad) {
    const Data oldMap = Concat({Record("One", 'a', 0), Record("Bad", 'b', -1), Record("Three", 'c', 0)});
    const Data oldWorld = Concat({Header("W"), Entry(1, 0), Entry(2, 8043), Entry(3, 2 * 8043)});
    Data grown = Record("One", 'a', 1);
    const Data newMap = Concat({grown, Spot(5, 5, "GN 3"), Record("Bad", 'b', -1), Record("Three", 'c', 0)});
    const Data newWorld = Concat({Header("W"), Entry(1, 0), Entry(2, 8043 + 23), Entry(3, 2 * 8043 + 23)});
    auto save = [&] {
        std::filesystem::remove_all(World);
        std::filesystem::create_directory(World);
        Write("VMAP.DAT", oldMap);
        Write("VWORLD.DAT", oldWorld);
        ResetWorldFileState();
        WorldDir = World.string() + "/";
        LoadWorld();
        CurRow = 1;
        CurCol = 1;
        if (!EnterMap(1)) return false;
        AppendHotSpot(MakeSpot(5, 5, "GN 3"));
        return WriteMap();
    };
    for (int i = 0; i < 10; ++i) Keys.PushKey(0x1C0D);
    ASSERT_TRUE(save());
    const int operations = platform::MutatingFileOperations();
    Keys.Keys.clear();
    ASSERT_EQ(Bytes("VMAP.DAT"), newMap);
    ASSERT_EQ(Bytes("VWORLD.DAT"), newWorld);
    bool keptOld = false;
    for (int at = 1; at <= operations + 1; ++at) {
        SCOPED_TRACE(at);
        for (int i = 0; i < 10; ++i) Keys.PushKey(0x1C0D);
        platform::ArmFileFault(platform::FileFaultKind::Stop, at);
        save();
        platform::DisarmFileFault();
        ResetWorldFileState();  // the next run
        WorldDir = World.string() + "/";
        std::vector<std::string> boxes;
        Keys.Keys.clear();
        for (int i = 0; i < 3; ++i) Keys.PushKey(0x1C0D);
        Keys.OnWaitKey = [&] { boxes.push_back(RowText(11) + "|" + RowText(12)); };
        LoadWorld();
        Keys.OnWaitKey = nullptr;
        Keys.Keys.clear();
        const Data map = Bytes("VMAP.DAT"), world = Bytes("VWORLD.DAT");
        EXPECT_TRUE((map == oldMap && world == oldWorld) || (map == newMap && world == newWorld));
        // The world file replaced is kept, and the author is told where.
        for (const std::string& box : boxes) {
            if (box.find("It takes the place of VWORLD.DAT, which was kept as VWORLD.001.") == std::string::npos) {
                continue;
            }
            keptOld = true;
            EXPECT_EQ(Bytes("VWORLD.001"), oldWorld);
            EXPECT_EQ(world, newWorld);
        }
    }
    EXPECT_TRUE(keptOld);
}

// A write that would lay a map over bytes another map claims, or over bytes
// of no listed map, is refused and told in one box; the folder is left as it
// was, and the index in memory too.
TEST_F(DamagedWorldMore, AWriteOverBytesOfAnotherOrOfNoListedMapIsRefusedAndLeavesTheFolder) {
    const Data twoOnOne = Concat({Record("Shared", 's', 0), Record("Next", 'n', 0)});
    const Data twoOnOneIndex = Concat({Header(), Entry(1, 0), Entry(2, 0), Entry(3, 8043)});
    const Data spotsBefore = Concat({Record("Before", 'b', 1), Spot(3, 3, "GN 2"), Record("Me", 'm', 0)});
    const Data twoMapsIndex = Concat({Header(), Entry(1, 0), Entry(2, 8043)});
    const Data unlistedBehind = Concat({Record("Listed", 'l', 0), Record("Unlisted", 'u', 0)});
    const Data lostBetween = Concat({Record("One", 'a', 0), Record("Lost", 'l', 0), Record("Three", 'c', 0)});
    const Data lostBetweenIndex = Concat({Header(), Entry(1, 0), Entry(3, 2 * 8043)});
    const Data lostInTheRoom = Concat({Record("One", 'a', 0), Record("Two", 'b', 0), Record("Three", 'c', 0),
                                       Record("Lost", 'l', 0), Record("Four", 'd', 0)});
    const Data lostInTheRoomIndex =
        Concat({Header(), Entry(1, 0), Entry(2, 8043), Entry(3, 2 * 8043), Entry(4, 4 * 8043)});
    const auto readAndChange = [](uint16_t number) {
        return [number] {
            if (!ReadMap(number)) return false;
            CurMap.Cells[0][0].Char = '!';
            return true;
        };
    };
    const auto enterAndAddASpot = [](uint16_t number, const char* command) {
        return [number, command] {
            if (!EnterMap(number)) return false;
            AppendHotSpot(MakeSpot(4, 4, command));
            return true;
        };
    };
    struct Case {
        const char* What;
        std::optional<Data> Map;  // none: the world has no map file
        Data World;
        uint16_t Listed;  // entries in World
        uint16_t Column;  // on grid row 1
        std::function<bool()> Prepare;  // must succeed; shows no box
        std::function<bool()> Refused;
        const char* Told;
    };
    const Case cases[] = {
        // A map is written in place only over bytes no other map lays claim to:
        // a record that a second map's entry names too, or the hot spots that
        // the map before it counts.
        {"in place: two maps on one record", twoOnOne, twoOnOneIndex, 3, 2, readAndChange(2), SaveMap,
         "Map 1 and Map 2 share one record."},
        {"in place: the hot spots of the map before", spotsBefore, twoMapsIndex, 2, 2, readAndChange(2), SaveMap,
         "Map 1 runs into the map behind it in VMAP.DAT."},
        // The map that lies last grows in place only over dead hot spots or
        // past the end of the file: bytes behind it that belong to no listed map
        // (the maps of an index cut short, say) stay as they are.
        {"the last listed map growing over an unlisted one", unlistedBehind, Concat({Header(), Entry(1, 0)}), 1, 1,
         enterAndAddASpot(1, "GN 2"), SaveMap, "VMAP.DAT holds bytes of no map at 8043."},
        // Bytes between two listed maps that are no dead hot spots (a map the
        // index has lost, say) are never dropped with the map before them,
        // whether it grows through a moving save or is removed.
        {"a moving save over a lost map", lostBetween, lostBetweenIndex, 2, 1, enterAndAddASpot(1, "GN 3"), SaveMap,
         "Error writing map!! VMAP.DAT holds bytes of no map at 8043."},
        {"a removal before a lost map", lostBetween, lostBetweenIndex, 2, 1, nullptr,
         [] {
             platform::ConGotoXY(1, 1);
             return RemoveMap();
         },
         "Error removing map!! VMAP.DAT holds bytes of no map at 8043."},
        // With little behind it the map is shifted in place through a journal;
        // the bytes of no listed map in its room are refused there just the
        // same, and no journal is left behind.
        {"a shift in place over a lost map", lostInTheRoom, lostInTheRoomIndex, 4, 3, enterAndAddASpot(3, "GN 3"),
         SaveMap, "Error writing map!! VMAP.DAT holds bytes of no map at 24129."},
        // A new map that is refused because the index lists maps the missing
        // map file cannot hold leaves the folder as it was: no empty map file
        // is made.
        {"a new map with the map file missing", std::nullopt, twoMapsIndex, 2, 3, nullptr, [] { return EnterMap(3); },
         "Map 2 lies outside VMAP.DAT."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(World);
        std::filesystem::create_directory(World);
        if (c.Map) Write("VMAP.DAT", *c.Map);
        Write("VWORLD.DAT", c.World);
        LoadWorld();
        CurRow = 1;
        CurCol = c.Column;
        std::vector<std::string> boxes;
        Keys.PushKey(0x1C0D);
        Keys.OnWaitKey = [&] { boxes.push_back(RowText(11) + "|" + RowText(12)); };
        if (c.Prepare) {
            ASSERT_TRUE(c.Prepare());
        }
        EXPECT_FALSE(c.Refused());
        Keys.OnWaitKey = nullptr;
        EXPECT_EQ(Keys.KeysLeft(), 0u);
        Keys.Keys.clear();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.Told), std::string::npos) << boxes[0];
        if (c.Map) {
            EXPECT_EQ(Bytes("VMAP.DAT"), *c.Map);
        } else {
            EXPECT_FALSE(Exists("VMAP.DAT"));
        }
        EXPECT_EQ(Bytes("VWORLD.DAT"), c.World);
        EXPECT_FALSE(Exists("VMAP.JNL"));
        EXPECT_EQ(MapCount, c.Listed);
    }
}

// Over dead hot spots the map that lies last grows in place as before.
TEST_F(DamagedWorldMore, TheLastListedMapGrowsOverDeadHotSpots) {
    const Data listed = Record("Listed", 'l', 0);
    Write("VMAP.DAT", Concat({listed, Spot(9, 9, "old"), Spot(9, 10, "old")}));
    Write("VWORLD.DAT", Concat({Header(), Entry(1, 0)}));
    LoadWorld();
    CurRow = 1;
    CurCol = 1;
    ASSERT_TRUE(EnterMap(1));
    AppendHotSpot(MakeSpot(4, 4, "GN 2"));
    ASSERT_TRUE(SaveMap());
    EXPECT_EQ(Bytes("VMAP.DAT"), Concat({Record("Listed", 'l', 1), Spot(4, 4, "GN 2"), Spot(9, 10, "old")}));
}

// A map file written anew checks the maps it moves while it copies them: a
// fault among them is refused and told after the copy began, and the files of
// the copy are taken away again with nothing of the world changed.
TEST_F(DamagedWorld, AFaultAmongTheMapsARewriteMovesIsRefusedAndItsFilesGo) {
    const Data one = Record("One", 'a', 0), three = Record("Three", 'c', 0);
    struct Case {
        const char* What;
        Data Map;
        Data World;
        const char* Told;
    };
    const Case cases[] = {
        {"hot spots that run into the next record", Concat({one, Record("Two", 'b', 1), three}),
         Concat({Header(), Entry(1, 0), Entry(2, 8043), Entry(3, 2 * 8043)}),
         "Map 2 runs into the map behind it in VMAP.DAT."},
        {"two maps on one record", Concat({one, Record("Two", 'b', 0), three}),
         Concat({Header(), Entry(1, 0), Entry(2, 8043), Entry(3, 8043), Entry(4, 2 * 8043)}),
         "Map 2 and Map 3 share one record."},
        {"an entry past the end", Concat({one, Record("Two", 'b', 0), three}),
         Concat({Header(), Entry(1, 0), Entry(2, 8043), Entry(3, 99999)}), "Map 3 lies outside VMAP.DAT."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Write("VMAP.DAT", c.Map);
        Write("VWORLD.DAT", c.World);
        ResetWorldFileState();
        WorldDir = World.string() + "/";
        LoadWorld();
        CurRow = 1;
        CurCol = 1;
        ASSERT_TRUE(ReadMap(1));
        AppendHotSpot(MakeSpot(4, 4, "GN 3"));
        std::vector<std::string> boxes;
        Keys.PushKey(Enter);
        Keys.OnWaitKey = [&] { boxes.push_back(RowText(11) + "|" + RowText(12)); };
        EXPECT_FALSE(SaveMap());
        Keys.OnWaitKey = nullptr;
        Keys.Keys.clear();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.Told), std::string::npos) << boxes[0];
        const std::map<std::string, Data> expected{{"VMAP.DAT", c.Map}, {"VWORLD.DAT", c.World}};
        EXPECT_TRUE(Folder() == expected);
    }
}

}  // namespace
}  // namespace storage_tests
