/*
 * Saves maps to VMAP.DAT and reads them back, checking the file byte by byte against the index in
 * VWORLD.DAT that holds each map's offset. A test loads a world, adds maps, changes the shared
 * state (CurRow, CurCol, CurMap, HotSpotList, MapIndex), calls a save or a read, and compares
 * bytes, sizes and offsets. The expected numbers follow from the layout: a record is 8043 bytes,
 * 43 in front and 5 for each of 80 by 20 cells, with 23 bytes per hot spot behind it. An index
 * entry takes 7 bytes. Where a save is to be refused, a key is queued beforehand for the error
 * box.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mapstore/mapfile.h"
#include "platform/dosfile.h"
#include "support/world_fixture.h"

namespace storage_tests {
namespace {

using testing_support::WriteFileBytes;

using MapFileTest = WorldTest;

// Looks the number up afresh on each call, so an offset taken before a save can be compared with
// one taken after it. The check is a non-fatal one because gtest's fatal checks cannot be used in
// a function that returns a value.
int32_t OffsetOf(uint16_t number) {
    MapIndexEntry entry;
    EXPECT_TRUE(FindMapEntry(number, entry)) << number;
    return entry.Offset;
}

// The number is (row - 1) * 240 + column, both counted from 1. Row 2, column 1 gives 241, and the
// last position, row 60, column 240, gives 59 * 240 + 240 = 14400.
TEST_F(MapFileTest, MapNumbersCountAlongTheRows) {
    EXPECT_EQ(MapNumberOf(1, 1), 1);
    EXPECT_EQ(MapNumberOf(2, 1), 241);
    EXPECT_EQ(MapNumberOf(30, 120), 29 * 240 + 120);
    EXPECT_EQ(MapNumberOf(60, 240), 14400);
}

TEST_F(MapFileTest, ADefaultMapIsNamedByItsGroupedNumber) {
    struct Case {
        uint16_t Row, Column;
        const char* Name;
    };
    for (const Case& c : {Case{2, 1, "Map 241"}, Case{60, 240, "Map 14,400"}, Case{1, 7, "Map 7"}}) {
        CurRow = c.Row;
        CurCol = c.Column;
        // Without a spot in the list beforehand, the check for an empty list would pass even if
        // MakeDefaultMap left the list alone.
        AppendHotSpot(MakeSpot(1, 1, "GN 1"));
        MapIndexEntry entry;
        MakeDefaultMap(entry);
        EXPECT_EQ(CurMap.Name.Get(), c.Name);
        EXPECT_EQ(CurMap.RandomKre.Get(), "RANDOM");
        // The unary plus makes an int copy of the field, so the check macro binds no reference to
        // the field itself.
        EXPECT_EQ(+CurMap.Chance, 0);
        EXPECT_EQ(+CurMap.HotSpotCount, 0);
        EXPECT_EQ(+entry.Number, MapNumberOf(c.Row, c.Column));
        EXPECT_EQ(+entry.Offset, 0);
        EXPECT_EQ(entry.Marker, 1);
        EXPECT_TRUE(HotSpotList.empty());
    }
}

TEST_F(MapFileTest, APositionWithoutMapGetsABlankMapAppendedAtOnce) {
    LoadWorld();
    AddMap(1, 1, 'a', 2);
    CurRow = 2;
    CurCol = 1;
    // Number 241 is row 2, column 1. The failed read comes first, then SaveMap puts the blank map
    // at the position CurRow and CurCol name.
    EXPECT_FALSE(ReadMap(241));
    ASSERT_TRUE(SaveMap());
    std::vector<uint8_t> file = Bytes("VMAP.DAT");
    // The first map keeps its record and two hot spots of 23 bytes; the blank map adds a bare
    // record, so it starts at 8089.
    ASSERT_EQ(file.size(), 8043u + 46u + 8043u);
    const size_t at = 8043 + 46;
    EXPECT_EQ(OffsetOf(241), static_cast<int32_t>(at));
    EXPECT_EQ(MapIndex.back().Marker, 1);
    // A string is stored as a length byte followed by its text: the name starts at byte 0 of the
    // record, the second string at byte 21.
    EXPECT_EQ(file[at], 7);
    EXPECT_EQ(std::string(file.begin() + at + 1, file.begin() + at + 8), "Map 241");
    EXPECT_EQ(file[at + 21], 6);
    EXPECT_EQ(std::string(file.begin() + at + 22, file.begin() + at + 28), "RANDOM");
    // The OR is zero just when the four bytes are all zero. The last two of them, at 41, are the
    // hot spot count.
    EXPECT_EQ(file[at + 39] | file[at + 40] | file[at + 41] | file[at + 42], 0);
    // The blank map is the last thing in the file, so walking from byte 43 to the end covers its
    // 8000 cell bytes, 1600 cells.
    for (size_t cell = at + 43; cell < file.size(); cell += 5) {
        ASSERT_EQ(std::vector<uint8_t>(file.begin() + cell, file.begin() + cell + 5),
                  (std::vector<uint8_t>{0x20, 0x0F, 0, 0, 0}))
            << "cell at " << cell;
    }
    // Two index entries of 7 bytes behind the 3226 bytes in front of the index.
    EXPECT_EQ(SizeOf("VWORLD.DAT"), 3226u + 14u);
}

TEST_F(MapFileTest, ACellLiesWhereItsColumnAndRowPlaceIt) {
    LoadWorld();
    AddMap(1, 1, '.', 0);
    // With a second map the record under test starts at 8043, so a cell written relative to the
    // file's start would be noticed.
    AddMap(1, 2, '.', 0);
    struct Case {
        int Column, Row;
    };
    const Case cases[] = {{1, 1}, {1, 2}, {2, 1}, {80, 20}, {37, 11}};
    for (const Case& c : cases) {
        CurMap.Cells[c.Column - 1][c.Row - 1] = MapCell{'Q', 0x5A, 7, 3, 1};
    }
    // AddMap leaves the map it added as the current one, so this writes map 2 without an OpenMap.
    ASSERT_TRUE(WriteMap());
    const std::vector<uint8_t> file = Bytes("VMAP.DAT");
    const int32_t offset = OffsetOf(2);
    ASSERT_EQ(offset, 8043);
    for (const Case& c : cases) {
        // Cells lie column by column, 20 rows of 5 bytes making 100 bytes a column. Column 37, row
        // 11 is at 43 + 3600 + 50 = 3693 in the record; column 80, row 20 is at 8038 and fills its
        // last five bytes.
        const size_t at = static_cast<size_t>(offset) + 43 + (c.Column - 1) * 100 + (c.Row - 1) * 5;
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + at, file.begin() + at + 5),
                  (std::vector<uint8_t>{'Q', 0x5A, 7, 3, 1}))
            << c.Column << "," << c.Row;
    }
}

TEST_F(MapFileTest, AHotSpotMoreOnTheFirstOfThreeMapsMovesTheOthersBy23Bytes) {
    LoadWorld();
    AddMap(1, 1, 'a', 3);
    AddMap(1, 2, 'b', 1);
    AddMap(1, 3, 'c', 0);
    const auto size = SizeOf("VMAP.DAT");
    // Copies taken before the save, since the maps behind have to come out byte for byte the same
    // at their new places.
    const std::vector<uint8_t> second = StoredMap(2), third = StoredMap(3);
    const int32_t secondAt = OffsetOf(2), thirdAt = OffsetOf(3);

    // Map 2 starts at 8043 + 3 * 23 = 8112 and map 3 at 16178. One more spot on map 1 puts them at
    // 8135 and 16201.
    OpenMap(1, 1);
    AppendHotSpot(MakeSpot(9, 9, "GN 241"));
    ASSERT_TRUE(WriteMap());
    EXPECT_EQ(SizeOf("VMAP.DAT"), size + 23);
    EXPECT_EQ(OffsetOf(2), secondAt + 23);
    EXPECT_EQ(OffsetOf(3), thirdAt + 23);
    EXPECT_EQ(StoredMap(2), second);
    EXPECT_EQ(StoredMap(3), third);
    // The count in the record has to agree with the list, as it tells a reader how many spots
    // follow the cells.
    EXPECT_EQ(+CurMap.HotSpotCount, 4);

    // The index on disk says the same, and the map reads back with its new spot.
    LoadWorld();
    EXPECT_EQ(OffsetOf(3), thirdAt + 23);
    ASSERT_TRUE(ReadMap(1));
    ASSERT_EQ(HotSpotListCount(), 4);
    EXPECT_EQ(HotSpotList.back().Command.Get(), "GN 241");
    for (const char* name : {"VMAP.NEW", "VWORLD.NEW", "VWORLD.TMP"}) EXPECT_FALSE(Exists(name)) << name;
    EXPECT_FALSE(std::filesystem::exists(Dir / "WORLD.$$$"));
}

TEST_F(MapFileTest, FewerHotSpotsOnAMapWithOthersBehindShrinksTheFile) {
    LoadWorld();
    AddMap(1, 1, 'a', 5);
    AddMap(1, 2, 'b', 2);
    const auto size = SizeOf("VMAP.DAT");
    const std::vector<uint8_t> second = StoredMap(2);
    OpenMap(1, 1);
    // Cuts the list directly and leaves the record's count to the save. Map 2 then moves from 8158
    // to 8089.
    HotSpotList.resize(2);
    ASSERT_TRUE(WriteMap());
    EXPECT_EQ(SizeOf("VMAP.DAT"), size - 3 * 23);
    EXPECT_EQ(OffsetOf(2), 8043 + 2 * 23);
    EXPECT_EQ(StoredMap(2), second);
}

TEST_F(MapFileTest, TheLastMapIsRewrittenInPlace) {
    LoadWorld();
    AddMap(1, 1, 'a', 1);
    AddMap(1, 2, 'b', 4);
    const auto size = SizeOf("VMAP.DAT");
    OpenMap(1, 2);
    // No map lies behind this one, so nothing has to move. The three dropped spots leave 69 unused
    // bytes at the end of the file.
    HotSpotList.resize(1);
    ASSERT_TRUE(WriteMap());
    EXPECT_EQ(SizeOf("VMAP.DAT"), size);  // the bytes behind belong to no map
    ASSERT_TRUE(ReadMap(2));
    EXPECT_EQ(HotSpotListCount(), 1);

    // The next new map goes behind them.
    OpenMap(5, 5);
    // The file is 16201 bytes long while map 2 now ends at 16132. A new map is placed by the
    // file's length, not by the end of the last map.
    EXPECT_EQ(OffsetOf(MapNumberOf(5, 5)), static_cast<int32_t>(size));

    OpenMap(1, 2);
    // One spot is left from before, so the map gets seven and ends at 8066 + 8043 + 161 = 16270.
    // That is past 16201, so the gap does not suffice and the map behind moves to 16270.
    for (int i = 0; i < 6; ++i) AppendHotSpot(MakeSpot(static_cast<uint8_t>(20 + i), 3, "KRE X"));
    const int32_t lastAt = OffsetOf(MapNumberOf(5, 5));
    ASSERT_TRUE(WriteMap());  // grows past the gap and moves the map behind it
    EXPECT_EQ(OffsetOf(MapNumberOf(5, 5)), OffsetOf(2) + 8043 + 7 * 23);
    EXPECT_NE(lastAt, OffsetOf(MapNumberOf(5, 5)));
}

TEST_F(MapFileTest, ChangingOnlyCellsNeverMovesAnything) {
    LoadWorld();
    AddMap(1, 1, 'a', 2);
    AddMap(1, 2, 'b', 2);
    const std::vector<uint8_t> second = StoredMap(2);
    OpenMap(1, 1);
    CurMap.Cells[3][3].Char = 'Z';
    CurMap.Cells[3][3].Hard = 1;
    ASSERT_TRUE(WriteMap());
    EXPECT_EQ(StoredMap(2), second);
    EXPECT_EQ(OffsetOf(2), 8043 + 46);
    // Cell [3][3] counts from zero: three columns of 100 bytes and three rows of 5 behind the 43
    // bytes in front, in a map that starts at offset 0.
    EXPECT_EQ(Bytes("VMAP.DAT")[43 + 300 + 15], 'Z');
}

TEST_F(MapFileTest, ReadMapTakesTheRecordAndItsHotSpots) {
    LoadWorld();
    AddMap(1, 1, 'a', 3);
    // Emptying the list and the record makes sure that what is checked below came from the file.
    FreeHotSpotList();
    CurMap = MapRecord{};
    ASSERT_TRUE(ReadMap(1));
    EXPECT_EQ(CurMap.Cells[0][0].Char, 'a');
    EXPECT_EQ(+CurMap.HotSpotCount, 3);
    ASSERT_EQ(HotSpotListCount(), 3);
    EXPECT_EQ(HotSpotList.front().Command.Get(), "KRE SPOT97-0");
    EXPECT_EQ(HotSpotList.back().Column, 3);
}

TEST_F(MapFileTest, HotSpotsTheFileEndsInTheMiddleOfAreLeftOut) {
    LoadWorld();
    AddMap(1, 1, 'a', 3);
    std::vector<uint8_t> file = Bytes("VMAP.DAT");
    // Leaves the record, one whole hot spot and 10 of the 23 bytes of the second. The count in the
    // record still says 3, yet the read succeeds with the one whole spot.
    file.resize(8043 + 23 + 10);
    WriteFileBytes(World / "VMAP.DAT", file);
    ASSERT_TRUE(ReadMap(1));
    EXPECT_EQ(HotSpotListCount(), 1);
}

TEST_F(MapFileTest, AStoredHotSpotCountOutsideTheMapMakesReadMapFail) {
    LoadWorld();
    AddMap(1, 1, 'a', 0);
    // A map has 1600 cells, and 1600 is the highest count that is accepted. 1601 is the first
    // beyond it, -1 the first below zero, and the other two are the ends of the 16-bit range.
    for (int16_t count : {int16_t{1601}, int16_t{-1}, int16_t{-32768}, int16_t{32767}}) {
        std::vector<uint8_t> file = Bytes("VMAP.DAT");
        std::memcpy(file.data() + 41, &count, 2);
        WriteFileBytes(World / "VMAP.DAT", file);
        FreeHotSpotList();
        // A spot that is in no file shows whether a failed read touches the list.
        AppendHotSpot(MakeSpot(2, 2, "kept"));
        EXPECT_FALSE(ReadMap(1)) << count;
        EXPECT_EQ(+CurMap.HotSpotCount, count);  // the record read stays in memory
        ASSERT_EQ(HotSpotListCount(), 1);
        EXPECT_EQ(HotSpotList.front().Command.Get(), "kept");
    }
}

TEST_F(MapFileTest, AMapWithAnImpossibleCountIsRewrittenInItsPlaceByTheSaveThatFollows) {
    LoadWorld();
    AddMap(1, 1, 'a', 0);
    AddMap(1, 2, 'b', 0);
    AddMap(1, 3, 'c', 1);
    const std::vector<uint8_t> third = StoredMap(3);
    std::vector<uint8_t> file = Bytes("VMAP.DAT");
    const int16_t impossible = 1601;
    // Map 2 starts at 8043, and its count lies 41 bytes into the record.
    std::memcpy(file.data() + 8043 + 41, &impossible, 2);
    WriteFileBytes(World / "VMAP.DAT", file);

    // SaveMap takes the position from CurRow and CurCol, so they have to name the map whose read
    // has just failed.
    CurRow = 1;
    CurCol = 2;
    ASSERT_FALSE(ReadMap(2));
    FreeHotSpotList();
    AppendHotSpot(MakeSpot(8, 8, "GN 3"));
    ASSERT_TRUE(SaveMap());
    ASSERT_TRUE(ReadMap(2));
    // The cells survive because the failed read left the record in memory and the save wrote that
    // record, not a blank map. The count now comes from the list, and map 3 moves from 16086 to
    // 16109.
    EXPECT_EQ(CurMap.Cells[0][0].Char, 'b');
    EXPECT_EQ(HotSpotListCount(), 1);
    EXPECT_EQ(OffsetOf(3), 2 * 8043 + 23);
    EXPECT_EQ(StoredMap(3), third);
    EXPECT_EQ(SizeOf("VMAP.DAT"), 3u * 8043u + 2u * 23u);
}

TEST_F(MapFileTest, ReadMapFailsWhenTheRecordCannotBeHadWhole) {
    LoadWorld();
    AddMap(1, 1, 'a', 0);
    CurMap.Name.SetClean("in memory");
    struct Case {
        const char* What;
        void (*Damage)(const std::filesystem::path& vmap);
    };
    // Both cases work on the same world, so their order matters: the file can be cut to one byte
    // less than a record only while it still exists.
    const Case cases[] = {
        {"record cut short", [](const std::filesystem::path& vmap) { std::filesystem::resize_file(vmap, 8042); }},
        {"map file missing", [](const std::filesystem::path& vmap) { std::filesystem::remove(vmap); }},
    };
    for (const Case& c : cases) {
        c.Damage(World / "VMAP.DAT");
        EXPECT_FALSE(ReadMap(1)) << c.What;
        EXPECT_FALSE(ReadMapRecord(1)) << c.What;
        // A record that cannot be read whole must not replace the one in memory, not even in part.
        EXPECT_EQ(CurMap.Name.Get(), "in memory") << c.What;
    }
    EXPECT_FALSE(ReadMap(2));  // not in the index
}

TEST_F(MapFileTest, ReadMapRecordLeavesTheHotSpotListAlone) {
    LoadWorld();
    AddMap(1, 1, 'a', 2);
    // The map added last has no hot spots, so the list is empty before the read, and spots taken
    // from map 1 would show.
    AddMap(1, 2, 'b', 0);
    ASSERT_TRUE(ReadMapRecord(1));
    EXPECT_EQ(CurMap.Cells[5][5].Char, 'a');
    EXPECT_TRUE(HotSpotList.empty());
}

// An index that does not fit the map file: the save is refused, nothing written.
TEST_F(MapFileTest, AnIndexThatDoesNotFitTheFileRefusesTheSave) {
    struct Case {
        const char* What;
        void (*Spoil)(std::list<MapIndexEntry>& index);
    };
    // Each map has one hot spot and takes 8066 bytes, so the sound offsets are 0, 8066 and 16132.
    // An offset of 100 falls inside the first map.
    const Case cases[] = {
        {"next map past the end", [](auto& index) { std::next(index.begin())->Offset = 50'000'000; }},
        {"last map past the end", [](auto& index) { index.back().Offset = 2'000'000'000; }},
        {"two maps on one record", [](auto& index) { std::next(index.begin())->Offset = index.back().Offset; }},
        {"negative offset", [](auto& index) { index.back().Offset = -8043; }},
        {"overlapping maps", [](auto& index) { std::next(index.begin())->Offset = 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh world for each case keeps one spoilt index from reaching the next.
        std::filesystem::remove_all(World);
        std::filesystem::create_directory(World);
        LoadWorld();
        AddMap(1, 1, 'a', 1);
        AddMap(1, 2, 'b', 1);
        AddMap(1, 3, 'c', 1);
        c.Spoil(MapIndex);
        // The spoilt index is stored as well, so memory and disk agree before the save and a
        // change to either can be seen.
        ASSERT_TRUE(SaveMapIndex());
        const std::vector<uint8_t> map = Bytes("VMAP.DAT"), world = Bytes("VWORLD.DAT");
        const std::list<MapIndexEntry> index = MapIndex;
        OpenMap(1, 1);
        AppendHotSpot(MakeSpot(4, 4, "GN 2"));
        std::string box;
        // The box is read while it waits for its key, the moment at which it is sure to be on the
        // screen.
        Keys.OnWaitKey = [&] { box = RowText(11) + "|" + RowText(12); };
        Keys.PushKey(0x1C0D);
        EXPECT_FALSE(WriteMap());
        EXPECT_NE(box.find("Error writing map!!"), std::string::npos) << box;
        EXPECT_EQ(Bytes("VMAP.DAT"), map);
        EXPECT_EQ(Bytes("VWORLD.DAT"), world);
        ASSERT_EQ(MapIndex.size(), index.size());
        // Compares the 7 bytes an entry takes on disk. This form of std::equal does not check
        // lengths, which is why the sizes are asserted first.
        EXPECT_TRUE(std::equal(MapIndex.begin(), MapIndex.end(), index.begin(),
                               [](auto& a, auto& b) { return std::memcmp(&a, &b, 7) == 0; }));
        EXPECT_FALSE(Exists("VMAP.NEW"));
        // The handler refers to box, which ends with this pass of the loop.
        Keys.OnWaitKey = nullptr;
    }
}

TEST_F(MapFileTest, AnInPlaceWriteThatWouldOverrunTheNextMapIsRefused) {
    LoadWorld();
    AddMap(1, 1, 'a', 1);
    AddMap(1, 2, 'b', 0);
    std::next(MapIndex.begin())->Offset = 8043;  // one hot spot short of the first map's end
    const std::vector<uint8_t> map = Bytes("VMAP.DAT");
    OpenMap(1, 1);
    // The number of hot spots stays the same, so the map would be written where it lies. Its 8066
    // bytes would run 23 bytes into the map now listed at 8043.
    CurMap.Cells[0][0].Char = '!';
    Keys.PushKey(0x1C0D);
    EXPECT_FALSE(WriteMap());
    EXPECT_EQ(Bytes("VMAP.DAT"), map);
}

// A map file cut short under its last map: a new map appended at the end would
// lie where the index still places that map, and saving either would write
// over the other.
TEST_F(MapFileTest, ANewMapIsNotPlacedUnderAMapTheFileEndsIn) {
    struct Case {
        const char* What;
        uintmax_t Cut;  // bytes taken off the end
    };
    // Map 2 runs from 8043 to 16132. The cuts leave the file ending at 16102 among its hot spots,
    // at 15986 inside its record, and at 8043, exactly where the index still places it.
    for (const Case c : {Case{"hot spots cut", 30}, Case{"record cut", 23 * 2 + 100},
                         Case{"record gone", 23 * 2 + 8043}}) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(World);
        std::filesystem::create_directory(World);
        LoadWorld();
        AddMap(1, 1, 'a', 0);
        AddMap(1, 2, 'b', 2);
        std::filesystem::resize_file(World / "VMAP.DAT", SizeOf("VMAP.DAT") - c.Cut);
        const std::vector<uint8_t> map = Bytes("VMAP.DAT"), world = Bytes("VWORLD.DAT");
        CurRow = 5;
        CurCol = 5;
        Keys.PushKey(0x1C0D);
        EXPECT_FALSE(SaveMap());
        EXPECT_EQ(Bytes("VMAP.DAT"), map);
        EXPECT_EQ(Bytes("VWORLD.DAT"), world);
        EXPECT_EQ(MapCount, 2);
        // Drops a key that may be left, so the next case starts with just its own.
        Keys.Keys.clear();
    }
}

// Records what the progress window shows each time it is brought up to date.
class WatchingFrontEnd : public platform::HeadlessFrontEnd {
public:
    void Present(const platform::ScreenState& screen) override {
        HeadlessFrontEnd::Present(screen);
        std::string row;
        // A screen cell takes two bytes, the character first, with 80 cells to a row. Counted from
        // 1, this is row 11, columns 14 to 39.
        for (int column = 14; column < 40; ++column) row += static_cast<char>(screen.Cells[(10 * 80 + column - 1) * 2]);
        Titles.push_back(row);
        // Row 13, column 63 is the last cell of the progress bar, so it shows a full block once
        // the bar is full.
        Bars.push_back(screen.Cells[(12 * 80 + 63 - 1) * 2]);
    }
    std::vector<std::string> Titles;
    std::vector<uint8_t> Bars;
};

TEST_F(MapFileTest, AMovingSaveShowsItsProgressAndPutsTheScreenBack) {
    LoadWorld();
    AddMap(1, 1, 'a', 0);
    // Eleven maps behind the first give the save something to move, which is what the progress
    // window reports on.
    for (int column = 2; column <= 12; ++column) AddMap(1, static_cast<uint16_t>(column), 'b', 0);
    OpenMap(1, 1);
    AppendHotSpot(MakeSpot(1, 1, "GN 2"));
    FillPattern();
    const std::vector<uint8_t> screen = Snapshot();
    WatchingFrontEnd watching;
    platform::InstallFrontEnd(&watching);
    ASSERT_TRUE(WriteMap());
    // The watching front end is a local object, so the fixture's own is put back before it goes
    // out of scope.
    platform::InstallFrontEnd(&Keys);
    ASSERT_FALSE(watching.Titles.empty());
    EXPECT_EQ(watching.Titles.front().substr(0, 16), "Writing Map #1..");
    EXPECT_EQ(watching.Bars.back(), 0xDB);  // the bar is full at the end
    EXPECT_EQ(Snapshot(), screen);
}

TEST_F(MapFileTest, AMapWithMoreHotSpotsThanCellsIsNotWritten) {
    LoadWorld();
    AddMap(1, 1, 'a', 0);
    const std::vector<uint8_t> map = Bytes("VMAP.DAT");
    // One spot more than the map has cells. They all sit on the same cell, so it is their number
    // that counts, not where they lie.
    for (int i = 0; i < 1601; ++i) AppendHotSpot(MakeSpot(1, 1, "x"));
    Keys.PushKey(0x1C0D);
    EXPECT_FALSE(WriteMap());
    EXPECT_EQ(Bytes("VMAP.DAT"), map);
}

TEST_F(MapFileTest, SixteenHundredHotSpotsAreWrittenAndReadBack) {
    LoadWorld();
    AddMap(1, 1, 'a', 1600);
    AddMap(1, 2, 'b', 0);
    ASSERT_TRUE(ReadMap(1));
    EXPECT_EQ(HotSpotListCount(), 1600);
    // The largest count allowed takes 36800 bytes of hot spots, which puts the second map at
    // 44843.
    EXPECT_EQ(OffsetOf(2), 8043 + 1600 * 23);
}

}  // namespace
}  // namespace storage_tests
