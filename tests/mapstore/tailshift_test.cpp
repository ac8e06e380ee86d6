// A moving save that shifts the bytes behind the map within VMAP.DAT: which
// saves do, the files they leave, and what the next run makes of a journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commands/check.h"
#include "commands/repair.h"
#include "mapstore/maplayout.h"
#include "mapstore/mapjournal.h"
#include "platform/dosfile.h"
#include "support/world_fixture.h"

namespace storage_tests {
namespace {

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TailShift : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Build();
    }

    // Five maps in file order; little lies behind the map of 3,3.
    void Build() {
        std::filesystem::remove_all(World);
        std::filesystem::create_directory(World);
        ResetWorldFileState();
        WorldDir = World.string() + "/";
        LoadWorld();
        AddMap(1, 1, 'a', 3);
        AddMap(1, 2, 'b', 1);
        AddMap(2, 3, 'd', 2);
        AddMap(3, 3, 'e', 1);
        AddMap(2, 2, 'c', 2);
        ASSERT_TRUE(SaveMapIndex());
        OldMap = Bytes("VMAP.DAT");
        OldWorld = Bytes("VWORLD.DAT");
    }

    bool GrowMap(uint16_t row, uint16_t column) {
        CurRow = row;
        CurCol = column;
        if (!ReadMap(MapNumberOf(row, column))) return false;
        AppendHotSpot(MakeSpot(40, 10, "GN 9"));
        return WriteMap();
    }

    // The next run: nothing of this one's files is known to it.
    void NextRun() {
        ResetWorldFileState();
        WorldDir = World.string() + "/";
        for (int i = 0; i < 6; ++i) Keys.PushKey(0x1C0D);
        FreeMapIndex();
        LoadWorld();
        BoxesAnswered = 6 - Keys.Keys.size();
        Keys.Keys.clear();
    }

    // Grows the map of 3,3 with the run stopped at the first operation after
    // which the files meet the condition; false when no operation leaves them so.
    bool StopWhere(const std::function<bool()>& condition) {
        for (int at = 1; at < 100; ++at) {
            Build();
            for (int i = 0; i < 10; ++i) Keys.PushKey(0x1C0D);
            platform::ArmFileFault(platform::FileFaultKind::Stop, at);
            GrowMap(3, 3);
            const bool stopped = platform::FileFaultStopped();
            platform::DisarmFileFault();
            Keys.Keys.clear();
            if (!stopped) return false;
            if (condition()) return true;
        }
        return false;
    }

    bool JournalIs(JournalState state) {
        return Exists(MapJournalName) &&
               JudgeMapJournal((World / MapJournalName).string(), (World / "VMAP.DAT").string(),
                               (World / "VWORLD.DAT").string()) == state;
    }

    bool MapFileFits() {
        return CheckMapLayoutOfFile(MapIndex, (World / "VMAP.DAT").string(), LayoutDepth::Filled).Fits();
    }

    std::vector<uint8_t> OldMap;
    std::vector<uint8_t> OldWorld;
    size_t BoxesAnswered = 0;
};

// A map file moved in place is the same file before and after; one written
// anew is not, and a second name for the old one keeps the old bytes.
struct SaveCase {
    const char* What;
    uint16_t Row, Column;
    bool Grow;
    bool InPlace;
};

class SaveCases : public TailShift, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveCases, LittleBehindTheMapIsShiftedInPlaceMuchIsWrittenAnew) {
    const SaveCase& c = GetParam();
    const std::filesystem::path second = Dir / "SECOND.DAT";
    std::filesystem::create_hard_link(World / "VMAP.DAT", second);
    const uint16_t number = MapNumberOf(c.Row, c.Column);
    CurRow = c.Row;
    CurCol = c.Column;
    ASSERT_TRUE(ReadMap(number));
    const size_t spots = HotSpotList.size() + (c.Grow ? 1 : 0) - (c.Grow ? 0 : 1);
    if (c.Grow) AppendHotSpot(MakeSpot(40, 10, "GN 9"));
    else HotSpotList.pop_front();
    ASSERT_TRUE(SaveMap());

    EXPECT_EQ(testing_support::ReadFileBytes(second) == Bytes("VMAP.DAT"), c.InPlace);
    EXPECT_EQ(testing_support::ReadFileBytes(second) == OldMap, !c.InPlace);
    EXPECT_EQ(SizeOf("VMAP.DAT"), c.Grow ? OldMap.size() + 23 : OldMap.size() - 23);
    EXPECT_FALSE(Exists(MapJournalName));
    // What the next run reads: every map whole, the file filled by them.
    NextRun();
    EXPECT_EQ(BoxesAnswered, 0u);
    EXPECT_TRUE(MapFileFits());
    ASSERT_TRUE(ReadMap(number));
    EXPECT_EQ(HotSpotList.size(), spots);
    const char fills[] = {'a', 'b', 'd', 'e', 'c'};
    const uint16_t numbers[] = {MapNumberOf(1, 1), MapNumberOf(1, 2), MapNumberOf(2, 3), MapNumberOf(3, 3),
                                MapNumberOf(2, 2)};
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(ReadMap(numbers[i]));
        EXPECT_EQ(CurMap.Cells[5][5].Char, fills[i]) << "map " << numbers[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveCases,
                         ::testing::Values(SaveCase{"NextToLastGrows", 3, 3, true, true},
                                           SaveCase{"NextToLastShrinks", 3, 3, false, true},
                                           SaveCase{"MiddleGrows", 2, 3, true, false},
                                           SaveCase{"FirstShrinks", 1, 1, false, false}),
                         [](const auto& param) { return std::string(param.param.What); });

// A kill while the new bytes were being copied into place leaves a map file
// that is part new and part old: the next run puts it back as it was, by the
// journal, without a word.
TEST_F(TailShift, AKillDuringTheCopyIntoPlaceIsTakenBackByTheNextRun) {
    ASSERT_TRUE(StopWhere([&] { return Bytes("VMAP.DAT") != OldMap && JournalIs(JournalState::BeforeIndex); }));
    const std::vector<uint8_t> newMap = Bytes("VMAP.DAT");
    ASSERT_EQ(Bytes("VWORLD.DAT"), OldWorld);
    MapIndexEntry entry;
    ASSERT_TRUE(FindMapEntry(MapNumberOf(3, 3), entry));
    const auto start = static_cast<size_t>(entry.Offset);
    for (const size_t copied : {size_t{0}, size_t{100}, size_t{MapRecordBytes + 30}, newMap.size() - start - 1}) {
        std::vector<uint8_t> mixed(newMap.begin(), newMap.begin() + static_cast<std::ptrdiff_t>(start + copied));
        if (mixed.size() < OldMap.size()) {
            mixed.insert(mixed.end(), OldMap.begin() + static_cast<std::ptrdiff_t>(mixed.size()), OldMap.end());
        }
        const std::vector<uint8_t> journal = Bytes(MapJournalName);
        WriteBytes(World / "VMAP.DAT", mixed);
        NextRun();
        EXPECT_EQ(Bytes("VMAP.DAT"), OldMap) << copied << " bytes copied";
        EXPECT_EQ(Bytes("VWORLD.DAT"), OldWorld) << copied << " bytes copied";
        EXPECT_FALSE(Exists(MapJournalName)) << copied << " bytes copied";
        EXPECT_EQ(BoxesAnswered, 0u) << copied << " bytes copied";
        WriteBytes(World / MapJournalName, journal);
    }
}

// Killed once the world file held the new index, the shift is done: the next
// run only takes the journal away.
TEST_F(TailShift, AKillAfterTheNewIndexLeavesTheNewWorldAndTheJournalGoes) {
    ASSERT_TRUE(StopWhere([&] { return JournalIs(JournalState::AfterIndex); }));
    const std::vector<uint8_t> map = Bytes("VMAP.DAT");
    const std::vector<uint8_t> world = Bytes("VWORLD.DAT");
    ASSERT_NE(world, OldWorld);
    NextRun();
    EXPECT_EQ(Bytes("VMAP.DAT"), map);
    EXPECT_EQ(Bytes("VWORLD.DAT"), world);
    EXPECT_FALSE(Exists(MapJournalName));
    EXPECT_EQ(BoxesAnswered, 0u);
    EXPECT_TRUE(MapFileFits());
}

// A journal the next run cannot prove is never acted on: it is kept under a
// name of its own, the author is told, and the world files stay as they are.
struct DoubtfulJournal {
    const char* What;
    std::function<void(std::vector<uint8_t>& journal, const std::filesystem::path& world)> Spoil;
};

class DoubtfulJournals : public TailShift, public ::testing::WithParamInterface<DoubtfulJournal> {};

TEST_P(DoubtfulJournals, AreKeptAsideAndActedOnNever) {
    ASSERT_TRUE(StopWhere([&] { return Bytes("VMAP.DAT") != OldMap && JournalIs(JournalState::BeforeIndex); }));
    std::vector<uint8_t> journal = Bytes(MapJournalName);
    GetParam().Spoil(journal, World);
    WriteBytes(World / MapJournalName, journal);
    const std::vector<uint8_t> map = Bytes("VMAP.DAT");
    const std::vector<uint8_t> world = Bytes("VWORLD.DAT");
    NextRun();
    EXPECT_EQ(Bytes("VMAP.DAT"), map);
    EXPECT_EQ(Bytes("VWORLD.DAT"), world);
    EXPECT_FALSE(Exists(MapJournalName));
    ASSERT_TRUE(Exists("VMAP.001"));
    EXPECT_EQ(Bytes("VMAP.001"), journal);
    EXPECT_EQ(BoxesAnswered, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, DoubtfulJournals,
    ::testing::Values(
        DoubtfulJournal{"ABodyByteChanged", [](auto& j, auto&) { j[j.size() - 9] ^= 0x40; }},
        DoubtfulJournal{"AHeaderByteChanged", [](auto& j, auto&) { j[9] ^= 0x01; }},
        DoubtfulJournal{"CutShort", [](auto& j, auto&) { j.resize(j.size() - 23); }},
        DoubtfulJournal{"ZerosAtTheEnd", [](auto& j, auto&) { std::fill(j.end() - 4096, j.end(), uint8_t{0}); }},
        DoubtfulJournal{"Empty", [](auto& j, auto&) { j.clear(); }},
        DoubtfulJournal{"TheWorldFileHoldsAnotherIndex",
                        [](auto&, const std::filesystem::path& world) {
                            std::vector<uint8_t> w = testing_support::ReadFileBytes(world / "VWORLD.DAT");
                            w.resize(w.size() - 7);
                            WriteBytes(world / "VWORLD.DAT", w);
                        }},
        DoubtfulJournal{"TheMapFileHasASizeNoShiftLeaves",
                        [](auto&, const std::filesystem::path& world) {
                            std::vector<uint8_t> m = testing_support::ReadFileBytes(world / "VMAP.DAT");
                            m.resize(m.size() + 4096, 0);
                            WriteBytes(world / "VMAP.DAT", m);
                        }}),
    [](const auto& param) { return std::string(param.param.What); });

// A save that finds a journal it cannot settle yet writes nothing; once the
// journal has been settled, saves go on from the world it gave back.
TEST_F(TailShift, NoMapIsWrittenWhileAJournalCannotBeSettled) {
    ASSERT_TRUE(StopWhere([&] { return Bytes("VMAP.DAT") != OldMap && JournalIs(JournalState::BeforeIndex); }));
    const std::vector<uint8_t> map = Bytes("VMAP.DAT");
    for (int i = 0; i < 4; ++i) Keys.PushKey(0x1C0D);
    platform::ArmFileFault(platform::FileFaultKind::Fail, 1);  // the first copy back into place
    EXPECT_FALSE(GrowMap(1, 2));
    platform::DisarmFileFault();
    EXPECT_EQ(Bytes("VMAP.DAT"), map);
    EXPECT_TRUE(Exists(MapJournalName));

    FreeMapIndex();
    LoadWorld();
    ASSERT_TRUE(GrowMap(1, 2));
    ASSERT_TRUE(SaveMapIndex());
    Keys.Keys.clear();
    NextRun();
    EXPECT_FALSE(Exists(MapJournalName));
    EXPECT_TRUE(MapFileFits());
    ASSERT_TRUE(ReadMap(MapNumberOf(1, 2)));
    EXPECT_EQ(HotSpotList.size(), 2u);
    ASSERT_TRUE(ReadMap(MapNumberOf(3, 3)));
    EXPECT_EQ(HotSpotList.size(), 1u);
}

// The command-line check judges a journal as the next run would, and the
// repair does with it what the next run does: a proven one is settled where it
// lies, any other is moved aside and acted on never.
struct JournalAtCheck {
    const char* What;
    JournalState Left;
    bool Spoil;
    const char* Told;      // in the check's finding for VMAP.JNL
    const char* Repaired;  // in what the repair did with it
    bool OldFilesAfter;    // the world as it was before the save, once repaired (VMAP.DAT as left, else)
};

class JournalsAtCheck : public TailShift, public ::testing::WithParamInterface<JournalAtCheck> {};

TEST_P(JournalsAtCheck, AreNamedAndSettledByTheRepairAsByLoading) {
    const JournalAtCheck& c = GetParam();
    ASSERT_TRUE(StopWhere([&] { return Bytes("VMAP.DAT") != OldMap && JournalIs(c.Left); }));
    if (c.Spoil) {
        std::vector<uint8_t> journal = Bytes(MapJournalName);
        journal[journal.size() - 9] ^= 0x40;
        WriteBytes(World / MapJournalName, journal);
    }
    const std::vector<uint8_t> map = Bytes("VMAP.DAT");
    const std::vector<uint8_t> world = Bytes("VWORLD.DAT");
    ResetWorldFileState();
    const std::string dir = World.string() + "/";
    std::string told;
    for (const WorldFinding& finding : CheckWorldFiles(dir)) {
        if (finding.File == MapJournalName) told = finding.What;
    }
    EXPECT_NE(told.find(c.Told), std::string::npos) << told;
    EXPECT_EQ(Bytes("VMAP.DAT"), map);

    const RepairResult result = RepairWorldFiles(dir);
    std::string repaired;
    for (const RepairNote& note : result.Done) {
        if (note.File == MapJournalName) repaired = note.What;
    }
    EXPECT_NE(repaired.find(c.Repaired), std::string::npos) << repaired;
    EXPECT_FALSE(Exists(MapJournalName));
    EXPECT_EQ(Bytes("VMAP.DAT"), c.OldFilesAfter ? OldMap : map);
    // The index of a world whose journal was set aside is the repair's to
    // rebuild, as for any map file it does not fit.
    if (!c.Spoil) {
        EXPECT_EQ(Bytes("VWORLD.DAT"), c.OldFilesAfter ? OldWorld : world);
    }
    EXPECT_EQ(Exists("VMAP.001"), c.Spoil);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalsAtCheck,
    ::testing::Values(JournalAtCheck{"CutShortBeforeTheNewIndex", JournalState::BeforeIndex, false,
                                     "puts VMAP.DAT back", "was taken back", true},
                      JournalAtCheck{"LeftBehindTheNewIndex", JournalState::AfterIndex, false, "and finished",
                                     "had finished", false},
                      JournalAtCheck{"Unproven", JournalState::BeforeIndex, true, "no save of this world",
                                     "moved aside as VMAP.001", false}),
    [](const auto& test) { return std::string(test.param.What); });

}  // namespace
}  // namespace storage_tests
