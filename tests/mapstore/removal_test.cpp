// Removing a map: the bytes of VMAP.DAT and VWORLD.DAT afterwards, the index
// in memory, and a removal cut short at any file operation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mapstore/aerial.h"
#include "mapstore/mapfile.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "shell/worldfile.h"
#include "support/world_fixture.h"
#include "toolkit/screen.h"

namespace {

// Bytes of VWORLD.DAT in front of the index. The index runs from here to the end of the file, 7
// bytes an entry.
constexpr uint32_t HeaderBytes = 3226;
// Bytes of a map's record without its hot spots, which follow it at 23 bytes each.
constexpr uint32_t MapBytes = 8043;

// Joins the parts without a gap, which is how the map file has to look after a removal.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Starts each test with three maps in a row, of 8089, 8043 and 8066 bytes at offsets 0, 8089 and
// 16132. Remove sets the shared position and screen state before it calls RemoveMap, and the
// helpers compare the index in memory with the one on disk.
class MapRemoval : public storage_tests::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadWorld();
        AddMap(30, 120, 'a', 2);  // 8043 + 46 bytes
        AddMap(30, 121, 'b', 0);
        AddMap(31, 120, 'c', 1);
        // The copies are taken before a removal, as a removed map can no longer be looked up and
        // the others change their offsets.
        A = StoredMap(MapNumberOf(30, 120));
        B = StoredMap(MapNumberOf(30, 121));
        C = StoredMap(MapNumberOf(31, 120));
        // The expected files are built from these three parts, so they must first be shown to make
        // up the whole file. A fatal failure here keeps the test body from running.
        ASSERT_EQ(Bytes("VMAP.DAT"), Concat({A, B, C}));
    }

    // RemoveMap takes no arguments and works on the position in CurRow and CurCol. The cursor is
    // put on a cell holding 0xB0, so a test can see afterwards whether that mark was blanked or
    // kept.
    bool Remove(uint16_t row, uint16_t column) {
        CurRow = row;
        CurCol = column;
        platform::ConGotoXY(7, 3);
        // Differs from both attributes the tests look for afterwards, 0x0F and 0x20.
        CurColour = 0x2A;
        PutChar(7, 3, 0xB0);
        return RemoveMap();
    }

    // Offsets and markers of the index in memory, and the same in the world file.
    std::vector<std::pair<uint16_t, int32_t>> Index() const {
        std::vector<std::pair<uint16_t, int32_t>> entries;
        // Each pair holds the number and the offset, not the marker. The braces copy the fields to
        // plain values, since emplace_back takes its arguments by reference.
        for (const MapIndexEntry& entry : MapIndex) entries.emplace_back(uint16_t{entry.Number}, int32_t{entry.Offset});
        return entries;
    }
    // Compared with IndexBytes(MapIndex), this shows that disk and memory hold the same entries in
    // the same order. It is empty when the file ends with its header.
    std::vector<uint8_t> StoredIndex() {
        const auto world = Bytes("VWORLD.DAT");
        return {world.begin() + HeaderBytes, world.end()};
    }
    bool NoLeftovers() const {
        return !Exists("VMAP.NEW") && !Exists("VWORLD.NEW") && !Exists("VWORLD.TMP");
    }

    std::vector<uint8_t> A, B, C;
};

TEST_F(MapRemoval, RemovingTheFirstMovesTheOthersToTheStart) {
    ASSERT_TRUE(Remove(30, 120));
    EXPECT_EQ(Bytes("VMAP.DAT"), Concat({B, C}));
    // The first map takes its record and two hot spots, 8089 bytes, so the second goes from 8089
    // to 0 and the third from 16132 to 8043.
    const int32_t removed = MapBytes + 46;
    EXPECT_EQ(Index(), (std::vector<std::pair<uint16_t, int32_t>>{
                           {MapNumberOf(30, 121), 8089 - removed},
                           {MapNumberOf(31, 120), 8089 + 8043 - removed}}));
    EXPECT_EQ(MapCount, 2);
    EXPECT_EQ(SizeOf("VWORLD.DAT"), HeaderBytes + 14);
    EXPECT_EQ(StoredIndex(), IndexBytes(MapIndex));
    EXPECT_TRUE(NoLeftovers());
    // No map is left at the position, so its mark under the cursor has become a blank.
    EXPECT_EQ(CharAt(7, 3), ' ');
    EXPECT_EQ(AttrAt(7, 3), 0x0F);
}

TEST_F(MapRemoval, RemovingTheMiddleKeepsTheOthersInOrder) {
    ASSERT_TRUE(Remove(30, 121));
    EXPECT_EQ(Bytes("VMAP.DAT"), Concat({A, C}));
    // The map in front of the gap keeps offset 0, while the one behind moves down by the 8043
    // bytes removed, from 16132 to 8089.
    EXPECT_EQ(Index(), (std::vector<std::pair<uint16_t, int32_t>>{{MapNumberOf(30, 120), 0},
                                                                  {MapNumberOf(31, 120), 8089}}));
    EXPECT_EQ(StoredIndex(), IndexBytes(MapIndex));
}

TEST_F(MapRemoval, RemovingTheLastCutsTheFileAtItsStart) {
    ASSERT_TRUE(Remove(31, 120));
    // Nothing lies behind the removed map, so no bytes move and the file ends at 16132, where that
    // map began.
    EXPECT_EQ(Bytes("VMAP.DAT"), Concat({A, B}));
    EXPECT_EQ(MapCount, 2);
    EXPECT_EQ(StoredIndex(), IndexBytes(MapIndex));
    EXPECT_TRUE(NoLeftovers());
}

TEST_F(MapRemoval, RemovingEveryMapLeavesAnEmptyWorld) {
    // Middle, first, then last: each later removal has to work with offsets the one before it
    // rewrote. The third map goes from 16132 to 8089 and then to 0 before its own turn.
    ASSERT_TRUE(Remove(30, 121));
    ASSERT_TRUE(Remove(30, 120));
    ASSERT_TRUE(Remove(31, 120));
    // The map file stays in place with no bytes in it, and the world file shrinks to its header.
    EXPECT_EQ(SizeOf("VMAP.DAT"), 0u);
    EXPECT_EQ(SizeOf("VWORLD.DAT"), HeaderBytes);
    EXPECT_TRUE(MapIndex.empty());
    EXPECT_EQ(MapCount, 0);
}

TEST_F(MapRemoval, TheWorldStaysUsableAfterARemoval) {
    ASSERT_TRUE(Remove(30, 120));
    // Loading again makes the checks below use the index from disk instead of the one the removal
    // left in memory.
    LoadWorld();
    ASSERT_EQ(MapCount, 2);
    ASSERT_TRUE(ReadMap(MapNumberOf(31, 120)));
    EXPECT_EQ(CurMap.Cells[0][0].Char, 'c');
    EXPECT_EQ(HotSpotListCount(), 1);
    // The removed position is empty again: opening it appends a blank map.
    CurRow = 30;
    CurCol = 120;
    EXPECT_FALSE(ReadMap(MapNumberOf(30, 120)));
    ASSERT_TRUE(SaveMap());
    // The two maps left take 8043 + 8066 = 16109 bytes. The blank map starts there and brings the
    // file to 24152.
    EXPECT_EQ(SizeOf("VMAP.DAT"), B.size() + C.size() + MapBytes);
    EXPECT_EQ(int32_t{MapIndex.back().Offset}, static_cast<int32_t>(B.size() + C.size()));
}

TEST_F(MapRemoval, WithoutAMapFileTheEntryAloneLeavesTheIndex) {
    std::filesystem::remove(World / "VMAP.DAT");
    LoadWorld();
    ASSERT_EQ(MapCount, 3);
    ASSERT_TRUE(Remove(30, 121));
    // With no file there are no bytes to close up, so the last map keeps its offset of 16132 and
    // does not move to 8089.
    EXPECT_EQ(Index(), (std::vector<std::pair<uint16_t, int32_t>>{{MapNumberOf(30, 120), 0},
                                                                  {MapNumberOf(31, 120), 16132}}));
    EXPECT_EQ(MapCount, 2);
    EXPECT_EQ(StoredIndex(), IndexBytes(MapIndex));
    EXPECT_FALSE(Exists("VMAP.DAT"));
    EXPECT_TRUE(NoLeftovers());
    EXPECT_EQ(CharAt(7, 3), ' ');
    EXPECT_EQ(AttrAt(7, 3), 0x0F);
}

TEST_F(MapRemoval, OffsetsPastTheEndOfTheFileDoNotUpsetIt) {
    MapIndex.front().Offset = 1 << 30;  // a damaged index
    // The file is 24198 bytes long, far short of the offset now in the entry. The entry still
    // goes, and the file is neither cut nor moved.
    ASSERT_TRUE(Remove(30, 120));
    EXPECT_EQ(Bytes("VMAP.DAT"), Concat({A, B, C}));  // nothing of the file belonged to it
    EXPECT_EQ(MapCount, 2);
}

// A removal cut short at the n-th file operation, by a kill (every later
// operation fails too) or by a single failure (a full disk), leaves the old
// world or the new one once the world is opened again, never a mix.
TEST_F(MapRemoval, ACutAtAnyFileOperationLeavesTheOldOrTheNewWorld) {
    const std::vector<uint8_t> oldMap = Bytes("VMAP.DAT"), oldWorld = Bytes("VWORLD.DAT");
    // An unbroken removal supplies the new bytes, against which each broken one is measured.
    ASSERT_TRUE(Remove(30, 121));
    const std::vector<uint8_t> newMap = Bytes("VMAP.DAT"), newWorld = Bytes("VWORLD.DAT");
    int cuts = 0;
    for (auto kind : {platform::FileFaultKind::Stop, platform::FileFaultKind::Fail}) {
        // Each pass lets the fault fall one operation later. The loop ends at the first n the
        // removal does not reach.
        for (int n = 1;; ++n) {
            testing_support::WriteFileBytes(World / "VMAP.DAT", oldMap);
            testing_support::WriteFileBytes(World / "VWORLD.DAT", oldWorld);
            LoadWorld();
            Keys.Keys.clear();
            for (int i = 0; i < 4; ++i) Keys.PushKey(0x1C0D);  // for any warning shown
            // Armed after the files are laid out and the world is loaded, so the count covers just
            // the removal.
            platform::ArmFileFault(kind, n);
            const bool removed = Remove(30, 121);
            const bool hit = platform::MutatingFileOperations() >= n;
            platform::DisarmFileFault();
            const auto inMemory = IndexBytes(MapIndex);
            // After a single failure the files are checked at once, before a reload could put
            // anything right. After a stop later operations fail too, so that case is judged after
            // the reload alone.
            if (kind == platform::FileFaultKind::Fail) {
                // A single failure is got over within the call, or leaves all as it was.
                const bool isNew = Bytes("VMAP.DAT") == newMap && Bytes("VWORLD.DAT") == newWorld;
                const bool isOld = Bytes("VMAP.DAT") == oldMap && Bytes("VWORLD.DAT") == oldWorld;
                EXPECT_TRUE(isNew || isOld) << "fail at " << n;
                // The return value has to match the disk: true with the new world there, false
                // with the old one.
                EXPECT_EQ(removed, isNew) << "fail at " << n;
                EXPECT_EQ(inMemory, StoredIndex()) << "fail at " << n;
            }
            LoadWorld();  // the next start: finishes or discards what was cut short
            const bool isNew = Bytes("VMAP.DAT") == newMap && Bytes("VWORLD.DAT") == newWorld;
            const bool isOld = Bytes("VMAP.DAT") == oldMap && Bytes("VWORLD.DAT") == oldWorld;
            EXPECT_TRUE(isNew || isOld) << "cut at " << n;
            EXPECT_TRUE(NoLeftovers()) << "cut at " << n;
            // The fault was never reached, so this removal ran to its end and the old world is no
            // longer an acceptable result.
            if (!hit) {
                EXPECT_TRUE(isNew);
                break;
            }
            ++cuts;
        }
    }
    // Guards against a loop that proves nothing because the faults were hardly ever met.
    EXPECT_GT(cuts, 10);
}

// A kill during a removal: the next run, which knows nothing of the files
// left, shows the old world or the new one and removes none of the leftovers.
TEST_F(MapRemoval, TheRunAfterAKillKeepsEveryLeftoverAndShowsTheOldOrTheNewWorld) {
    const std::vector<uint8_t> oldMap = Bytes("VMAP.DAT"), oldWorld = Bytes("VWORLD.DAT");
    ASSERT_TRUE(Remove(30, 121));
    const std::vector<uint8_t> newMap = Bytes("VMAP.DAT"), newWorld = Bytes("VWORLD.DAT");
    int kills = 0;  // that left something behind
    for (int n = 1;; ++n) {
        // The next run keeps leftovers in this directory, so without clearing it a file from an
        // earlier pass could be taken for one from this pass.
        std::filesystem::remove_all(World);
        std::filesystem::create_directory(World);
        testing_support::WriteFileBytes(World / "VMAP.DAT", oldMap);
        testing_support::WriteFileBytes(World / "VWORLD.DAT", oldWorld);
        LoadWorld();
        Keys.Keys.clear();
        for (int i = 0; i < 4; ++i) Keys.PushKey(0x1C0D);  // for any warning shown
        platform::ArmFileFault(platform::FileFaultKind::Stop, n);
        // The result is ignored, as a killed run has nobody to return it to.
        Remove(30, 121);
        const bool hit = platform::MutatingFileOperations() >= n;
        platform::DisarmFileFault();
        // Keeps the contents and not the names, because the next run may hold on to a file under
        // another name.
        std::vector<std::vector<uint8_t>> left;
        for (const char* name : {"VWORLD.NEW", "VMAP.NEW", "VWORLD.TMP"}) {
            if (Exists(name)) left.push_back(Bytes(name));
        }
        kills += left.empty() ? 0 : 1;
        ResetWorldFileState();  // the next run
        // Set again after the reset, so that LoadWorld opens the same directory.
        WorldDir = World.string() + "/";
        Keys.Keys.clear();
        for (int i = 0; i < 4; ++i) Keys.PushKey(0x1C0D);  // for the boxes that tell of leftovers
        LoadWorld();
        Keys.Keys.clear();
        const bool isNew = Bytes("VMAP.DAT") == newMap && Bytes("VWORLD.DAT") == newWorld;
        const bool isOld = Bytes("VMAP.DAT") == oldMap && Bytes("VWORLD.DAT") == oldWorld;
        EXPECT_TRUE(isNew || isOld) << "killed at " << n;
        // The three working names have to be free again, although the bytes found under them must
        // still exist somewhere.
        EXPECT_TRUE(NoLeftovers()) << "killed at " << n;
        for (const auto& bytes : left) {
            bool kept = false;
            // Searches every file in the directory by content. A leftover that has meanwhile
            // become VMAP.DAT or VWORLD.DAT counts as kept too.
            for (const auto& entry : std::filesystem::directory_iterator(World)) {
                kept = kept || testing_support::ReadFileBytes(entry.path()) == bytes;
            }
            EXPECT_TRUE(kept) << "killed at " << n;
        }
        // Comes after the checks, so the first removal that runs unbroken is checked as well.
        if (!hit) break;
    }
    // Without enough kills that left files behind, the search for kept contents would have had
    // little to look at.
    EXPECT_GT(kills, 3);
}

}  // namespace

namespace {

TEST_F(MapRemoval, APositionListedTwiceKeepsItsMarkForTheOtherEntry) {
    MapIndexEntry twin{};
    ASSERT_TRUE(FindMapEntry(MapNumberOf(30, 121), twin));
    twin.Marker = 2;
    // A damaged world file may hold this: the position again, on a record of its own.
    twin.Offset = static_cast<int32_t>(SizeOf("VMAP.DAT"));
    testing_support::WriteFileBytes(World / "VMAP.DAT", Concat({A, B, C, B}));
    MapIndex.push_back(twin);
    // The count is held apart from the list, so it has to follow an entry pushed by hand.
    MapCount = static_cast<uint16_t>(MapIndex.size());
    ASSERT_TRUE(Remove(30, 121));
    EXPECT_EQ(MapCount, 3);
    // Another entry still lists this position, so the mark stays, where a removal of the last such
    // entry would blank it.
    EXPECT_EQ(CharAt(7, 3), 0xB0);
    EXPECT_EQ(AttrAt(7, 3), 0x20);
    // The first of the two records is taken out. The other moves down by 8043, from 24198 to
    // 16155, and is what a lookup of the number now finds.
    EXPECT_EQ(Bytes("VMAP.DAT"), Concat({A, C, B}));
    EXPECT_EQ(StoredMap(MapNumberOf(30, 121)), B);
}

}  // namespace

namespace {

class LargerWorldRemoval : public storage_tests::WorldTest {};

TEST_F(LargerWorldRemoval, ATailOfManyChunksIsCopiedWhole) {
    LoadWorld();
    std::vector<std::vector<uint8_t>> maps;
    for (uint16_t column = 1; column <= 12; ++column) {
        // Letters and hot spot counts differ from one map to the next, with 0 to 3 spots in turn,
        // so a piece copied to the wrong place would show in the bytes.
        AddMap(5, column, static_cast<uint8_t>('A' + column), column % 4);
        maps.push_back(StoredMap(MapNumberOf(5, column)));
    }
    CurRow = 5;
    CurCol = 2;
    ASSERT_TRUE(RemoveMap());
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < maps.size(); ++i) {
        // Index 1 is the map of column 2, the one removed. Behind it lie ten maps with 15 hot
        // spots, 80430 + 345 = 80775 bytes.
        if (i != 1) expected.insert(expected.end(), maps[i].begin(), maps[i].end());
    }
    EXPECT_GT(expected.size(), 2u * 32768u);  // more than two chunks behind the removed map
    EXPECT_EQ(Bytes("VMAP.DAT"), expected);
    LoadWorld();
    // The last two maps lie at the far end of the moved bytes. Columns 12 and 11 were given 12 % 4
    // = 0 and 11 % 4 = 3 hot spots.
    ASSERT_TRUE(ReadMap(MapNumberOf(5, 12)));
    EXPECT_EQ(CurMap.Cells[10][5].Char, 'A' + 12);
    EXPECT_EQ(HotSpotListCount(), 0);
    ASSERT_TRUE(ReadMap(MapNumberOf(5, 11)));
    EXPECT_EQ(HotSpotListCount(), 3);
}

}  // namespace

namespace {

// Keeps the progress window's rows each time the screen is shown.
class ProgressRecorder : public platform::HeadlessFrontEnd {
public:
    void Present(const platform::ScreenState& screen) override {
        HeadlessFrontEnd::Present(screen);
        Title.push_back(Row(screen, 11));
        Bar.push_back(Row(screen, 13));
    }
    // Rows and columns count from 1, and the character is the first of a cell's two bytes. Column
    // 14 lands at position 0 of the text, so the bar's 50 cells are its first 50 characters and
    // the percentage follows.
    static std::string Row(const platform::ScreenState& screen, int row) {
        std::string text;
        for (int column = 14; column <= 68; ++column) {
            text += static_cast<char>(screen.Cells[((row - 1) * 80 + column - 1) * 2]);
        }
        return text;
    }
    std::vector<std::string> Title, Bar;
};

class RemovalProgress : public MapRemoval {
protected:
    void SetUp() override {
        MapRemoval::SetUp();
        // Installed after the base has added its maps, so the first entry recorded belongs to the
        // removal and not to the setup.
        platform::InstallFrontEnd(&Recorder);
    }
    ProgressRecorder Recorder;
};

TEST_F(RemovalProgress, TheLastMapShowsAFullBarAtOnce) {
    ASSERT_TRUE(Remove(31, 120));
    ASSERT_FALSE(Recorder.Title.empty());
    EXPECT_EQ(Recorder.Title.front().substr(0, 19), "Removing Map #7320.");
    // No bytes lie behind the last map, so there is nothing to wait for and the first picture
    // already shows the bar full. Its number is 30 * 240 + 120 = 7320.
    EXPECT_EQ(Recorder.Bar.front().substr(0, 50), std::string(50, '\xDB'));
    EXPECT_NE(Recorder.Bar.front().find("100%"), std::string::npos);
}

TEST_F(RemovalProgress, TheBarFollowsTheMovedRest) {
    ASSERT_TRUE(Remove(30, 120));
    ASSERT_FALSE(Recorder.Bar.empty());
    EXPECT_EQ(Recorder.Title.front().substr(0, 19), "Removing Map #7080.");
    // Here 16109 bytes have to move, so the bar is judged by the last picture shown, not the
    // first.
    EXPECT_EQ(Recorder.Bar.back().substr(0, 50), std::string(50, '\xDB'));
    EXPECT_EQ(RowText(11).find("Removing"), std::string::npos);  // the window is gone
}

}  // namespace
