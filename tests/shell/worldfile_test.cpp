/*
 * Checks how the world file VWORLD.DAT is loaded and saved, byte for byte against images built by
 * hand. The file is a 3226-byte header followed by 7-byte index entries that tell where the maps
 * lie in VMAP.DAT. Loading fills the globals WorldHeader, MapIndex and MapCount, and the saves
 * write from them, so many tests make memory and disk differ on purpose to see which one wins.
 * Later tests set up the files that an interrupted save leaves under temporary names, or arm a
 * file fault just before the call it is meant for and disarm it right after.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dosfile.h"
#include "shell/worldfile.h"
#include "support/world_fixture.h"
#include "toolkit/screen.h"

namespace storage_tests {
namespace {

using testing_support::WriteFileBytes;

// The header of a new world: a length byte and 20 characters of name, the template flag at 21, the
// map window 1, 1, 80, 20 at 22 to 25, then 80 * 20 cells of a space in 0x0F. Together that is 21
// + 5 + 3200 = 3226 bytes.
std::vector<uint8_t> DefaultWorldBytes() {
    std::vector<uint8_t> bytes(21, 0);
    bytes.insert(bytes.end(), {0x00, 0x01, 0x01, 0x50, 0x14});
    for (int i = 0; i < 1600; ++i) bytes.insert(bytes.end(), {0x20, 0x0F});
    return bytes;
}

// Number, offset and marker lie packed without padding, in the machine's byte order. On a
// little-endian machine, 241, 8043, 1 becomes F1 00 6B 1F 00 00 01.
std::vector<uint8_t> EntryBytes(uint16_t number, int32_t offset, uint8_t marker) {
    std::vector<uint8_t> bytes(7);
    std::memcpy(bytes.data(), &number, 2);
    std::memcpy(bytes.data() + 2, &offset, 4);
    bytes[6] = marker;
    return bytes;
}

using WorldFileTest = WorldTest;

// A moved world file whose rename could not be done waits for the next load;
// a later save from memory is newer and must not be undone by it.
TEST_F(WorldFileTest, ASaveWhileTheLastRenameWaitsIsNotUndoneAtTheNextLoad) {
    // Map 1 has one hot spot of 23 bytes, so map 2 starts at 8043 + 23 = 8066.
    AddMap(1, 1, 'a', 1);
    AddMap(1, 2, 'b', 0);
    // This copy still has map 2 at 8066; after the hot spot is added it lies at 8089.
    const std::vector<uint8_t> older = Bytes("VWORLD.DAT");
    CurRow = 1;
    CurCol = 1;
    ASSERT_TRUE(ReadMap(1));
    AppendHotSpot(MakeSpot(9, 9, "GN 2"));
    ASSERT_TRUE(WriteMap());  // map 2 moves by 23 bytes
    // These two lines rebuild the state of a save stopped before its last step: the map file is
    // new, the old index is in VWORLD.DAT and the matching one waits in VWORLD.NEW.
    std::filesystem::rename(World / "VWORLD.DAT", World / "VWORLD.NEW");
    WriteFileBytes(World / "VWORLD.DAT", older);
    FreeMapIndex();
    platform::ArmFileFault(platform::FileFaultKind::Fail, 1);  // the rename at the load waits...
    LoadWorld();
    platform::DisarmFileFault();
    ASSERT_EQ(MapCount, 2);
    // 8089 comes from the waiting file; the old one would give 8066. The unary plus hands
    // EXPECT_EQ a value rather than a reference to the field.
    EXPECT_EQ(+MapIndex.back().Offset, 8043 + 2 * 23);
    // The change is in memory only, which tells the index saved next from the one in VWORLD.NEW.
    MapIndex.back().Marker = 2;
    platform::ArmFileFault(platform::FileFaultKind::Fail, 1);  // ...and cannot be done at the save either
    ASSERT_TRUE(SaveMapIndex());
    platform::DisarmFileFault();
    // If the waiting file outlived the save, the next load would put it over the newer index and
    // the marker would be lost.
    EXPECT_FALSE(Exists("VWORLD.NEW"));
    LoadWorld();
    ASSERT_EQ(MapCount, 2);
    EXPECT_EQ(+MapIndex.back().Offset, 8043 + 2 * 23);
    EXPECT_EQ(MapIndex.back().Marker, 2);
}

TEST_F(WorldFileTest, NewWorldGetsTheDefaultFileOfOnlyTheHeader) {
    LoadWorld();
    EXPECT_EQ(Bytes("VWORLD.DAT"), DefaultWorldBytes());
    EXPECT_EQ(MapCount, 0);
    EXPECT_TRUE(MapIndex.empty());
}

TEST_F(WorldFileTest, LoadingReplacesTheHotSpotListAndTheIndex) {
    // Leftovers of an earlier world, which the load must drop rather than add to.
    AppendHotSpot(MakeSpot(1, 1, "GN 5"));
    AppendMapEntry({7, 0, 1});
    std::vector<uint8_t> file = DefaultWorldBytes();
    file[0] = 3;
    std::memcpy(file.data() + 1, "Elm", 3);
    // The higher number comes first, so an index sorted on loading would be noticed.
    for (auto e : {EntryBytes(241, 0, 2), EntryBytes(5, 8043, 0)}) file.insert(file.end(), e.begin(), e.end());
    WriteFileBytes(World / "VWORLD.DAT", file);

    LoadWorld();
    EXPECT_TRUE(HotSpotList.empty());
    EXPECT_EQ(WorldHeader.Name.Get(), "Elm");
    ASSERT_EQ(MapCount, 2);
    EXPECT_EQ(+MapIndex.front().Number, 241);
    EXPECT_EQ(MapIndex.front().Marker, 2);
    EXPECT_EQ(+MapIndex.back().Number, 5);
    EXPECT_EQ(+MapIndex.back().Offset, 8043);
}

TEST_F(WorldFileTest, ThreeMapsMakeAFileOfThreeEntriesInTheOrderAdded) {
    LoadWorld();
    // The number comes from row and column: (1, 3) gives 3 and (2, 1) gives 241, which fits 240
    // numbers to a row. Entries keep the order of adding, and each map without hot spots moves the
    // next offset on by 8043.
    AddMap(1, 3, 'a', 0);
    AddMap(2, 1, 'b', 0);
    AddMap(1, 1, 'c', 0);
    std::vector<uint8_t> expected = DefaultWorldBytes();
    for (auto e : {EntryBytes(3, 0, 1), EntryBytes(241, 8043, 1), EntryBytes(1, 16086, 1)})
        expected.insert(expected.end(), e.begin(), e.end());
    std::vector<uint8_t> file = Bytes("VWORLD.DAT");
    ASSERT_EQ(file.size(), 3247u);
    // The header changed only in the template flag, which the maps leave at 0.
    EXPECT_EQ(file, expected);
}

TEST_F(WorldFileTest, TrailingBytesThatAreNoWholeEntryAreIgnored) {
    std::vector<uint8_t> file = DefaultWorldBytes();
    auto e = EntryBytes(10, 0, 1);
    file.insert(file.end(), e.begin(), e.end());
    // The index is then 10 bytes long: one entry of 7 and a rest of 3.
    file.insert(file.end(), {1, 2, 3});
    WriteFileBytes(World / "VWORLD.DAT", file);
    LoadWorld();
    ASSERT_EQ(MapCount, 1);
    EXPECT_EQ(+MapIndex.front().Number, 10);
}

TEST_F(WorldFileTest, AShortHeaderKeepsTheDefaultsForTheBytesItLacks) {
    // A name from an earlier world must not leak into this one.
    WorldHeader.Name.Set("Previous");
    // This is the last cell, far behind the point where the file below is cut.
    WorldHeader.Template[79][19] = {'#', 0x4F};
    std::vector<uint8_t> file = DefaultWorldBytes();
    file[0] = 2;
    file[1] = 'N';
    file[2] = 'W';
    // 100 bytes hold the name, flag and window, and 74 bytes of template, which is 37 cells; the
    // remaining cells must come from the defaults.
    file.resize(100);
    WriteFileBytes(World / "VWORLD.DAT", file);
    LoadWorld();
    EXPECT_EQ(WorldHeader.Name.Get(), "NW");
    EXPECT_EQ(WorldHeader.Template[79][19].Char, 0x20);
    EXPECT_EQ(WorldHeader.Template[79][19].Attr, 0x0F);
    EXPECT_EQ(MapCount, 0);
}

TEST_F(WorldFileTest, AMapWindowOutsideTheMapAreaIsTakenAsTheFullArea) {
    struct Case {
        MapWindowRect Stored;
        MapWindowRect Loaded;
    };
    // One bad edge discards the whole window instead of being clamped or swapped: 40 to 39 becomes
    // 1 to 80, not 39 to 40.
    const Case cases[] = {
        {{5, 3, 70, 18}, {5, 3, 70, 18}},
        {{0, 1, 80, 20}, {1, 1, 80, 20}},
        {{1, 1, 81, 20}, {1, 1, 80, 20}},
        {{1, 1, 80, 21}, {1, 1, 80, 20}},
        {{40, 1, 39, 20}, {1, 1, 80, 20}},
        {{1, 12, 80, 11}, {1, 1, 80, 20}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = DefaultWorldBytes();
        // The window's four bytes start behind the name and the template flag, at 22.
        std::memcpy(file.data() + 22, &c.Stored, 4);
        WriteFileBytes(World / "VWORLD.DAT", file);
        LoadWorld();
        EXPECT_EQ(std::memcmp(&WorldHeader.MapWindow, &c.Loaded, 4), 0)
            << int(c.Stored.X1) << "," << int(c.Stored.Y1) << "," << int(c.Stored.X2) << "," << int(c.Stored.Y2);
    }
}

TEST_F(WorldFileTest, HasTemplateFollowsTheWindowAndTheCellsAtEachHeaderWrite) {
    LoadWorld();
    struct Step {
        const char* What;
        void (*Change)();
        uint8_t Flag;
    };
    // Each change is followed by its undoing, because the flag must be worked out afresh at every
    // write and go back to 0, not stay set once it was 1. The lambdas capture nothing, so they fit
    // the plain function pointer and reach the header as a global.
    const Step steps[] = {
        {"one cell's character", [] { WorldHeader.Template[10][5].Char = 'x'; }, 1},
        {"cell restored", [] { WorldHeader.Template[10][5].Char = 0x20; }, 0},
        {"one cell's attribute", [] { WorldHeader.Template[79][19].Attr = 0x1F; }, 1},
        {"attribute restored", [] { WorldHeader.Template[79][19].Attr = 0x0F; }, 0},
        {"map window", [] { WorldHeader.MapWindow = {2, 1, 80, 20}; }, 1},
        {"window restored", [] { WorldHeader.MapWindow = {1, 1, 80, 20}; }, 0},
    };
    for (const Step& step : steps) {
        step.Change();
        ASSERT_TRUE(SaveWorldHeader());
        EXPECT_EQ(Bytes("VWORLD.DAT")[21], step.Flag) << step.What;
    }
}

TEST_F(WorldFileTest, SavingTheHeaderLeavesTheIndexInTheFileAlone) {
    std::vector<uint8_t> file = DefaultWorldBytes();
    auto e = EntryBytes(99, 0, 1);
    file.insert(file.end(), e.begin(), e.end());
    WriteFileBytes(World / "VWORLD.DAT", file);
    FreeMapIndex();
    // Memory now has two entries and the file a single other one, so the size alone shows which
    // index was kept: 3233 bytes for one entry, 3240 for two.
    AppendMapEntry({5, 0, 1});
    AppendMapEntry({6, 8043, 1});
    WorldHeader.Name.SetClean("Renamed");
    ASSERT_TRUE(SaveWorldHeader());
    std::vector<uint8_t> saved = Bytes("VWORLD.DAT");
    ASSERT_EQ(saved.size(), 3233u);
    EXPECT_EQ(saved[0], 7);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 3226, saved.end()), e);
}

TEST_F(WorldFileTest, SavingTheHeaderOfAWorldWithoutFileKeepsHeaderAndIndex) {
    WorldHeader.Name.SetClean("Kept");
    WorldHeader.MapWindow = {3, 2, 60, 19};
    AppendMapEntry({5, 0, 2});
    ASSERT_FALSE(Exists("VWORLD.DAT"));
    // With no file there is no stored index to keep, so this save has to write the one in memory
    // too. Falling back on a default world would lose both the name and the entry.
    ASSERT_TRUE(SaveWorldHeader());
    EXPECT_EQ(WorldHeader.Name.Get(), "Kept");
    ASSERT_EQ(MapCount, 1);
    std::vector<uint8_t> saved = Bytes("VWORLD.DAT");
    ASSERT_EQ(saved.size(), 3233u);
    EXPECT_EQ(saved[0], 4);
    // The flag was not set by hand: it follows from the window, which differs from the full area.
    EXPECT_EQ(saved[21], 1);
    EXPECT_EQ(saved[22], 3);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 3226, saved.end()), EntryBytes(5, 0, 2));
}

TEST_F(WorldFileTest, SavingTheIndexKeepsTheStoredHeaderAndCutsTheFile) {
    std::vector<uint8_t> file = DefaultWorldBytes();
    file[0] = 4;
    std::memcpy(file.data() + 1, "Disk", 4);
    for (int i = 0; i < 3; ++i) {
        auto e = EntryBytes(static_cast<uint16_t>(i + 1), i * 8043, 1);
        file.insert(file.end(), e.begin(), e.end());
    }
    WriteFileBytes(World / "VWORLD.DAT", file);
    LoadWorld();
    // The new name stays in memory: an index save takes the header from the file, which still says
    // "Disk".
    WorldHeader.Name.SetClean("Memory");
    // MapIndex and MapCount are separate and have to be changed together.
    MapIndex.pop_back();
    --MapCount;
    ASSERT_TRUE(SaveMapIndex());
    std::vector<uint8_t> saved = Bytes("VWORLD.DAT");
    // The old file had three entries and 3247 bytes; without the cut, the last 7 would be read as
    // a map again.
    ASSERT_EQ(saved.size(), 3226u + 14u);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.begin() + 3226),
              std::vector<uint8_t>(file.begin(), file.begin() + 3226));

    FreeMapIndex();
    ASSERT_TRUE(SaveMapIndex());
    EXPECT_EQ(SizeOf("VWORLD.DAT"), 3226u);
}

TEST_F(WorldFileTest, AFailedIndexWriteIsShownInABoxAndLeavesTheFileAsItWas) {
    LoadWorld();
    AddMap(1, 1, 'a', 0);
    const std::vector<uint8_t> before = Bytes("VWORLD.DAT");
    // An entry that is not on disk yet, so that a save that got through would change the file.
    AppendMapEntry({2, 8043, 1});
    FillPattern();
    const std::vector<uint8_t> screen = Snapshot();
    std::string boxText;
    // The box is taken down before SaveMapIndex returns, so its text is read while it waits for
    // the key.
    Keys.OnWaitKey = [&] { boxText = RowText(11); };
    Keys.PushKey(0x1C0D);
    platform::ArmFileFault(platform::FileFaultKind::Fail, 2);  // the write of the new file
    EXPECT_FALSE(SaveMapIndex());
    platform::DisarmFileFault();
    EXPECT_NE(boxText.find("Error writing map!!"), std::string::npos) << boxText;
    EXPECT_EQ(Snapshot(), screen);  // the box is gone and nothing was written over the map
    EXPECT_EQ(Bytes("VWORLD.DAT"), before);
    EXPECT_FALSE(Exists("VWORLD.TMP"));
}

TEST_F(WorldFileTest, AWorldFileThatIsThereButCannotBeReadIsNeverWrittenOver) {
    // A directory in its place stands for any world file the system will not open.
    std::filesystem::create_directory(World / "VWORLD.DAT");
    // The entry inside keeps the directory from being removed like an empty one, and shows at the
    // end that it was left alone.
    std::filesystem::create_directory(World / "VWORLD.DAT" / "keep");
    std::vector<std::string> boxes;
    Keys.OnWaitKey = [&] { boxes.push_back(RowText(11)); };
    // One Enter for each box: the load and the three saves that follow.
    Keys.PushKeys({0x1C0D, 0x1C0D, 0x1C0D, 0x1C0D});
    LoadWorld();
    EXPECT_EQ(MapCount, 0);
    // The load left an empty index. Writing that out would replace a world that may be whole and
    // merely out of reach.
    EXPECT_FALSE(SaveMapIndex());
    EXPECT_FALSE(SaveWorldHeader());
    CurRow = 1;
    CurCol = 1;
    EXPECT_FALSE(SaveMap());
    ASSERT_EQ(boxes.size(), 4u);
    for (const std::string& box : boxes) EXPECT_NE(box.find("Error reading VWORLD.DAT!!"), std::string::npos) << box;
    EXPECT_TRUE(std::filesystem::exists(World / "VWORLD.DAT" / "keep"));
    // SaveMap gives up before it writes the map, or VMAP.DAT would hold a map that no index lists.
    EXPECT_FALSE(Exists("VMAP.DAT"));

    // Once the file can be had again, the world is saved as usual.
    Keys.OnWaitKey = nullptr;
    std::filesystem::remove_all(World / "VWORLD.DAT");
    LoadWorld();
    EXPECT_TRUE(SaveMap());
    EXPECT_EQ(SizeOf("VWORLD.DAT"), 3233u);
}

TEST_F(WorldFileTest, FindReturnsTheFirstEntryWithTheNumber) {
    AppendMapEntry({4, 10, 0});
    AppendMapEntry({4, 20, 2});
    // The start values occur in neither entry, so an offset of 10 can only have been copied from
    // the first one.
    MapIndexEntry found{0, -1, 9};
    ASSERT_TRUE(FindMapEntry(4, found));
    EXPECT_EQ(+found.Offset, 10);
    // A failed search leaves the caller's entry as it was.
    MapIndexEntry untouched{1, 2, 2};
    EXPECT_FALSE(FindMapEntry(5, untouched));
    EXPECT_EQ(+untouched.Offset, 2);
    FreeMapIndex();
    EXPECT_EQ(MapCount, 0);
    EXPECT_TRUE(MapIndex.empty());
}

TEST_F(WorldFileTest, DrawTemplateBlanksTheLowerRowsAndDrawsOnlyAStoredTemplate) {
    FillPattern();
    WorldHeader = WorldHeaderRecord{};
    // Template cells are indexed by column, then row, from 0: [4][2] is column 5, row 3 on the
    // screen.
    WorldHeader.Template[4][2] = {'T', 0x2A};
    DrawTemplate();  // HasTemplate is still 0: the cell is not drawn
    // The pattern's letter there is number (2 * 80 + 4) % 26 = 8 from 'A', an 'I'.
    EXPECT_EQ(CharAt(5, 3), 'A' + (2 * 80 + 4) % 26);
    for (int row = 22; row <= 24; ++row) {
        EXPECT_EQ(RowText(row), "");
        EXPECT_EQ(AttrAt(80, row), 0x0F);
    }
    EXPECT_EQ(RowText(25), TextAt(1, 25, 80));  // row 25 keeps the pattern

    WorldHeader.HasTemplate = 1;
    DrawTemplate();
    EXPECT_EQ(CharAt(5, 3), 'T');
    EXPECT_EQ(AttrAt(5, 3), 0x2A);
    // Once a template is stored its blank cells are drawn as well, and cover the pattern.
    EXPECT_EQ(CharAt(80, 20), 0x20);
    EXPECT_EQ(AttrAt(80, 20), 0x0F);
}

// --- What a save cut short leaves behind ---------------------------------

TEST_F(WorldFileTest, AWorldFileLeftWithoutItsMapFileIsPutInPlace) {
    // The index that belongs to the VMAP.DAT written below: one map, at offset 0.
    std::vector<uint8_t> finished = DefaultWorldBytes();
    auto e = EntryBytes(1, 0, 1);
    finished.insert(finished.end(), e.begin(), e.end());
    MapRecord record;
    const auto* recordBytes = reinterpret_cast<const uint8_t*>(&record);
    WriteFileBytes(World / "VMAP.DAT", std::vector<uint8_t>(recordBytes, recordBytes + sizeof record));
    WriteFileBytes(World / "VWORLD.DAT", DefaultWorldBytes());  // the index from before the map was made
    // VWORLD.NEW waits with no VMAP.NEW beside it, as after a save that had already put its map
    // file in place.
    WriteFileBytes(World / "VWORLD.NEW", finished);
    LoadWorld();
    EXPECT_EQ(Bytes("VWORLD.DAT"), finished);
    EXPECT_FALSE(Exists("VWORLD.NEW"));
    EXPECT_EQ(MapCount, 1);
}

// The map file has been put in place but the world file's rename cannot be
// done at the load either: the index that matches VMAP.DAT is the waiting one,
// and a save that follows must write each map where it really lies.
TEST_F(WorldFileTest, AWorldFileWhoseRenameStillFailsAtTheLoadIsTheOneRead) {
    AddMap(1, 1, 'a', 1);
    AddMap(1, 2, 'b', 0);
    AddMap(1, 3, 'c', 0);
    // In this copy map 3 is at 2 * 8043 + 23 = 16109; after the added hot spot it is at 16132.
    const std::vector<uint8_t> older = Bytes("VWORLD.DAT");
    CurRow = 1;
    CurCol = 1;
    ASSERT_TRUE(ReadMap(1));
    AppendHotSpot(MakeSpot(9, 9, "GN 2"));
    ASSERT_TRUE(WriteMap());  // the maps behind move by 23 bytes
    std::filesystem::rename(World / "VWORLD.DAT", World / "VWORLD.NEW");
    WriteFileBytes(World / "VWORLD.DAT", older);
    // Map 2 now ends where map 3 begins, at 16132. Writing map 3 by the old index would start at
    // 16109 and destroy the last 23 bytes of map 2, which this copy would reveal.
    const std::vector<uint8_t> second = StoredMap(2);

    FreeMapIndex();
    platform::ArmFileFault(platform::FileFaultKind::Fail, 1);  // the rename at the load
    LoadWorld();
    platform::DisarmFileFault();
    MapIndexEntry entry;
    ASSERT_TRUE(FindMapEntry(MapNumberOf(1, 3), entry));
    EXPECT_EQ(+entry.Offset, 2 * 8043 + 2 * 23);

    CurRow = 1;
    CurCol = 3;
    ASSERT_TRUE(ReadMap(3));
    EXPECT_EQ(CurMap.Cells[0][0].Char, 'c');
    CurMap.Cells[0][0].Char = 'C';
    ASSERT_TRUE(WriteMap());
    EXPECT_FALSE(Exists("VWORLD.NEW"));
    // Reloading makes the checks below rely on the index on disk, not on the one WriteMap left in
    // memory.
    LoadWorld();
    EXPECT_EQ(StoredMap(2), second);
    ASSERT_TRUE(ReadMap(3));
    EXPECT_EQ(CurMap.Cells[0][0].Char, 'C');
}

// What this run wrote under the temporary names and could not take back
// itself is its own: the next load removes it without a word.
TEST_F(WorldFileTest, AnUnfinishedSaveOfThisRunIsDiscarded) {
    // The bytes form a complete world file with one map, so taking it for finished would show as a
    // MapCount of 1.
    std::vector<uint8_t> unfinished = DefaultWorldBytes();
    auto e = EntryBytes(1, 0, 1);
    unfinished.insert(unfinished.end(), e.begin(), e.end());
    WriteFileBytes(World / "VWORLD.DAT", DefaultWorldBytes());
    for (const char* name : {MovedWorldName, MovedMapName, WorldTempName}) {
        platform::DosFile file;
        // The files are made by CreateWorldTemporary and not by WriteFileBytes, since they must
        // count as this run's own.
        ASSERT_EQ(CreateWorldTemporary(name, file), platform::DosOk);
        ASSERT_EQ(platform::DosWrite(file, unfinished.data(), static_cast<uint32_t>(unfinished.size())),
                  platform::DosOk);
        platform::DosClose(file);
    }
    LoadWorld();  // a box would find no key
    EXPECT_EQ(Bytes("VWORLD.DAT"), DefaultWorldBytes());
    EXPECT_EQ(MapCount, 0);
    for (const char* name : {"VWORLD.NEW", "VMAP.NEW", "VWORLD.TMP"}) EXPECT_FALSE(Exists(name)) << name;
}

}  // namespace
}  // namespace storage_tests
