#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/dosfile.h"
#include "support/world_fixture.h"

namespace storage_tests {
namespace {

// Everything an author sees of a world after loading it again: the header and,
// for each map of the index, its record and hot spots.
std::vector<uint8_t> Observe() {
    FreeMapIndex();
    FreeHotSpotList();
    LoadWorld();
    std::vector<uint8_t> seen(reinterpret_cast<const uint8_t*>(&WorldHeader),
                              reinterpret_cast<const uint8_t*>(&WorldHeader) + sizeof WorldHeader);
    const std::list<MapIndexEntry> index = MapIndex;
    for (const MapIndexEntry& entry : index) {
        seen.push_back(static_cast<uint8_t>(entry.Number));
        seen.push_back(static_cast<uint8_t>(entry.Number >> 8));
        seen.push_back(entry.Marker);
        if (!ReadMap(entry.Number)) {
            seen.push_back(0xEE);
            continue;
        }
        const auto* record = reinterpret_cast<const uint8_t*>(&CurMap);
        seen.insert(seen.end(), record, record + sizeof CurMap);
        for (const HotSpot& spot : HotSpotList) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&spot);
            seen.insert(seen.end(), bytes, bytes + sizeof spot);
        }
    }
    return seen;
}

struct Change {
    const char* What;
    std::function<bool(WorldTest&)> Run;
    // Moves the bytes behind the map within the map file, through its journal.
    bool Shifts = false;
};

class CrashSafetyTest : public WorldTest, public ::testing::WithParamInterface<Change> {
protected:
    void BuildWorld() {
        std::filesystem::remove_all(World);
        std::filesystem::create_directory(World);
        FreeMapIndex();
        LoadWorld();
        WorldHeader.Name.SetClean("Before");
        ASSERT_TRUE(SaveWorldHeader());
        // In file order; little lies behind the map of 3,3, much behind the others.
        AddMap(1, 1, 'a', 3);
        AddMap(1, 2, 'b', 1);
        AddMap(2, 3, 'd', 2);
        AddMap(3, 3, 'e', 1);
        AddMap(2, 2, 'c', 2);
        FreeMapIndex();
        LoadWorld();
    }

    // Runs the change with a fault planned at one mutating file operation.
    bool RunWithFault(platform::FileFaultKind kind, int at) {
        return RunArmed([&] { platform::ArmFileFault(kind, at); });
    }

    template <typename Arm>
    bool RunArmed(Arm arm) {
        BuildWorld();
        for (int i = 0; i < 20; ++i) Keys.PushKey(0x1C0D);  // for the warning boxes
        arm();
        const bool saved = GetParam().Run(*this);
        Operations = platform::MutatingFileOperations();
        platform::DisarmFileFault();
        Keys.Keys.clear();
        return saved;
    }

    int Operations = 0;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.What; }

TEST_P(CrashSafetyTest, AReloadShowsTheOldWorldOrTheNewOneNeverAMix) {
    BuildWorld();
    const std::vector<uint8_t> before = Observe();
    platform::DisarmFileFault();
    ASSERT_TRUE(RunWithFault(platform::FileFaultKind::None, 0));
    const int operations = Operations;
    const std::vector<uint8_t> after = Observe();
    ASSERT_NE(before, after);
    ASSERT_GT(operations, 0);

    for (int at = 1; at <= operations + 1; ++at) {
        RunWithFault(platform::FileFaultKind::Stop, at);
        const std::vector<uint8_t> seen = Observe();
        EXPECT_TRUE(seen == before || seen == after) << "process stopped at operation " << at;
    }
    for (int at = 1; at <= operations + 1; ++at) {
        const bool saved = RunWithFault(platform::FileFaultKind::Fail, at);
        const std::vector<uint8_t> seen = Observe();
        EXPECT_TRUE(seen == (saved ? after : before))
            << "operation " << at << " failed; the save reported " << (saved ? "success" : "failure");
    }
}

// Two operations that fail (a rename and then the clean-up after it, say) must
// not leave a half-finished save that the next load takes for a whole one. A
// write that failed and whose undoing failed too may leave the new map in
// place although the save was reported as failed; never a mix of the two.
TEST_P(CrashSafetyTest, AnyTwoFailedOperationsLeaveTheOldWorldOrTheNewOne) {
    BuildWorld();
    const std::vector<uint8_t> before = Observe();
    ASSERT_TRUE(RunWithFault(platform::FileFaultKind::None, 0));
    const int operations = Operations;
    const std::vector<uint8_t> after = Observe();
    for (int first = 1; first <= operations; ++first) {
        for (int second = first + 1; second <= operations + 1; ++second) {
            const bool saved = RunArmed([&] { platform::ArmFileFaults({first, second}); });
            const std::vector<uint8_t> seen = Observe();
            EXPECT_TRUE(seen == before || seen == after) << "operations " << first << " and " << second << " failed";
            // What was reported as saved is there.
            if (saved) {
                EXPECT_EQ(seen, after) << "operations " << first << " and " << second << " failed";
            }
        }
    }
}

// The names a save cut short may leave, and what it left under them.
std::vector<std::vector<uint8_t>> LeftoverContents(const std::filesystem::path& world) {
    std::vector<std::vector<uint8_t>> left;
    for (const char* name : {"VWORLD.NEW", "VMAP.NEW", "VWORLD.TMP"}) {
        if (std::filesystem::exists(world / name)) left.push_back(testing_support::ReadFileBytes(world / name));
    }
    return left;
}

bool FolderHolds(const std::filesystem::path& world, const std::vector<uint8_t>& bytes) {
    for (const auto& entry : std::filesystem::directory_iterator(world)) {
        if (testing_support::ReadFileBytes(entry.path()) == bytes) return true;
    }
    return false;
}

// A kill ends the run, and the next run knows nothing of the files this one
// left: it finishes the save only where the files show that it was one, keeps
// every other leftover under a name of its own, and the world it shows is the
// old one or the new one.
TEST_P(CrashSafetyTest, TheRunAfterAKillShowsTheOldWorldOrTheNewOneAndKeepsEveryLeftover) {
    BuildWorld();
    const std::vector<uint8_t> before = Observe();
    ASSERT_TRUE(RunWithFault(platform::FileFaultKind::None, 0));
    const int operations = Operations;
    const std::vector<uint8_t> after = Observe();
    int kills = 0;  // that left something behind
    for (int at = 1; at <= operations + 1; ++at) {
        RunWithFault(platform::FileFaultKind::Stop, at);
        const auto left = LeftoverContents(World);
        kills += left.empty() ? 0 : 1;
        ResetWorldFileState();  // the next run
        WorldDir = World.string() + "/";
        for (int i = 0; i < 6; ++i) Keys.PushKey(0x1C0D);  // for the boxes that tell of leftovers
        const std::vector<uint8_t> seen = Observe();
        Keys.Keys.clear();
        EXPECT_TRUE(seen == before || seen == after) << "killed at operation " << at;
        for (const auto& bytes : left) EXPECT_TRUE(FolderHolds(World, bytes)) << "killed at operation " << at;
        EXPECT_TRUE(LeftoverContents(World).empty()) << "killed at operation " << at;
    }
    EXPECT_GT(kills, 0);
}

// A kill while a shift is under way leaves its journal; the next run finishes
// the shift or takes it back by it, without asking, once the journal is whole.
// One that was not written to its end is kept under a name of its own.
TEST_P(CrashSafetyTest, TheRunAfterAKillSettlesTheJournalOfAShift) {
    BuildWorld();
    const std::vector<uint8_t> before = Observe();
    ASSERT_TRUE(RunWithFault(platform::FileFaultKind::None, 0));
    const int operations = Operations;
    const std::vector<uint8_t> after = Observe();
    int journals = 0;  // kills that left one
    for (int at = 1; at <= operations + 1; ++at) {
        RunWithFault(platform::FileFaultKind::Stop, at);
        const bool left = Exists("VMAP.JNL");
        const std::vector<uint8_t> journal = left ? Bytes("VMAP.JNL") : std::vector<uint8_t>{};
        const bool othersLeft = !LeftoverContents(World).empty();  // told of in boxes of their own
        journals += left ? 1 : 0;
        ResetWorldFileState();
        WorldDir = World.string() + "/";
        for (int i = 0; i < 6; ++i) Keys.PushKey(0x1C0D);
        const std::vector<uint8_t> seen = Observe();
        const size_t boxesAnswered = 6 - Keys.Keys.size();
        Keys.Keys.clear();
        EXPECT_TRUE(seen == before || seen == after) << "killed at operation " << at;
        EXPECT_FALSE(Exists("VMAP.JNL")) << "killed at operation " << at;
        // The files a shift touches were left as they were, or as it made them.
        if (left && !othersLeft && !FolderHolds(World, journal)) {
            EXPECT_EQ(boxesAnswered, 0u) << "killed at operation " << at;
        }
    }
    EXPECT_EQ(journals > 0, GetParam().Shifts);
}

bool AddSpotToMap(uint16_t row, uint16_t column) {
    CurRow = row;
    CurCol = column;
    if (!ReadMap(MapNumberOf(row, column))) return false;
    AppendHotSpot(MakeSpot(40, 10, "GN 9"));
    return WriteMap();
}

INSTANTIATE_TEST_SUITE_P(
    Saves, CrashSafetyTest,
    ::testing::Values(
        Change{"FirstMapGrows", [](WorldTest&) { return AddSpotToMap(1, 1); }},
        Change{"MiddleMapGrows", [](WorldTest&) { return AddSpotToMap(1, 2); }},
        Change{"FirstMapShrinks",
               [](WorldTest&) {
                   CurRow = 1;
                   CurCol = 1;
                   if (!ReadMap(1)) return false;
                   HotSpotList.pop_front();
                   HotSpotList.pop_front();
                   return WriteMap();
               }},
        Change{"NextToLastMapGrows", [](WorldTest&) { return AddSpotToMap(3, 3); }, true},
        Change{"NextToLastMapShrinks",
               [](WorldTest&) {
                   CurRow = 3;
                   CurCol = 3;
                   if (!ReadMap(MapNumberOf(3, 3))) return false;
                   HotSpotList.pop_front();
                   return WriteMap();
               },
               true},
        Change{"LastMapGrowsInPlace", [](WorldTest&) { return AddSpotToMap(2, 2); }},
        Change{"CellsChangeInPlace",
               [](WorldTest&) {
                   CurRow = 1;
                   CurCol = 2;
                   if (!ReadMap(2)) return false;
                   CurMap.Cells[10][10].Char = '@';
                   return WriteMap();
               }},
        Change{"NewMapIsCreated",
               [](WorldTest&) {
                   CurRow = 9;
                   CurCol = 9;
                   return SaveMap();
               }},
        Change{"HeaderIsRenamed",
               [](WorldTest&) {
                   WorldHeader.Name.SetClean("After");
                   return SaveWorldHeader();
               }},
        Change{"IndexLosesAnEntry",
               [](WorldTest&) {
                   MapIndex.pop_back();
                   --MapCount;
                   return SaveMapIndex();
               }}),
    [](const ::testing::TestParamInfo<Change>& param) { return std::string(param.param.What); });

}  // namespace
}  // namespace storage_tests
