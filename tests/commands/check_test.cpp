// The world check's findings on worlds with known damage, and what the repair
// makes of each.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "commands/check.h"
#include "commands/cli.h"
#include "commands/command_fixture.h"
#include "commands/worldread.h"
#include "mapstore/maplayout.h"

namespace command_tests {
namespace {

// Runs the world check, with and without repair, on a small sound world that each test first
// damages in a known way, and compares the report line by line with what is expected. A table of
// damages feeds one parameterised test, which checks, repairs and checks again; the separate tests
// cover file order, name clashes and stray files. The last part goes through the command line
// instead and looks at exit codes and at which stream the words go to. The world folder on disk is
// the shared state, so damage must be done before a run, and a second run sees what a repair left.
class CheckTest : public CommandWorld {
protected:
    // Returns the report as lines, the summary last, and hands the verdict back through `sound`.
    // Findings belong to the report, so anything on the error stream fails the test, even for a
    // badly damaged world.
    std::vector<std::string> Run(bool repair, bool& sound) {
        std::ostringstream out, err;
        sound = CheckWorld("WORLD1", WorldDir, repair, out, err);
        EXPECT_EQ(err.str(), "");
        return Lines(out.str());
    }
};

TEST_F(CheckTest, TheFixtureLiesAsExpected) {
    // The offsets written out in the tests below rest on this layout: map 2 at 8,089, map 3 at
    // 16,132, and the end at 16,132 + 8,043 + 23 = 24,198, the 23 bytes being map 3's one hot
    // spot. If the fixture changes, this fails first and explains the rest.
    ASSERT_EQ(SizeOf("VMAP.DAT"), 24198u);
    bool sound = false;
    EXPECT_EQ(Run(false, sound), std::vector<std::string>{"WORLD1: no problems found"});
    EXPECT_TRUE(sound);
}

struct Damage {
    const char* Name;
    // Takes the world as an argument because the table is built before any fixture exists; the
    // test passes itself in.
    std::function<void(CommandWorld&)> Apply;
    std::vector<std::string> Findings;  // without the summary line
    // Empty when the repair can do nothing at all; the test then expects each finding again with
    // "(left as it is)" behind it, so those lines need not be listed here.
    std::vector<std::string> Repair;    // what the repair says, and what it finds left
    // How many problems the repair reports as left. Zero also means that the repaired world must
    // count as sound.
    size_t Left;
    std::vector<std::string> NotesAfter = {};  // files to look at after the repair, but a kept world file
};

// This text and the two after it must stay above the damage table: objects at namespace scope in
// one source file are initialised in the order they are defined, and the table joins these strings
// into its own.
const std::string Unproven =
    "no save of this world can be shown to have left it (its index does not fit VMAP.DAT, or that of VWORLD.DAT "
    "does); opening the world moves it aside";
const std::string StrayMapFile =
    "left by a save that was cut short, or by something else: VMAP.DAT and VWORLD.DAT do not depend on it; "
    "opening the world moves it aside";
const std::string MovedAside =
    "a leftover of a save that was cut short, moved aside when the world was opened; look at it, and remove it "
    "when it is not needed";

// Joins the fixture's helpers with one row of the damage table per test, so each damage gets a
// fresh world.
class DamagedWorld : public CheckTest, public ::testing::WithParamInterface<Damage> {};

std::string N(size_t n) { return std::to_string(n); }

// VWORLD.DAT is 3,226 bytes of header, then 7 bytes for each map: number (2), offset (4) and
// marker (1). Map 2's entry is thus at 3,233 with its offset at 3,235, and map 3's at 3,240 and
// 3,242. A map record in VMAP.DAT is 43 bytes, the last two of them the hot-spot count, then 1,600
// cells of 5 bytes, 8,043 in all, with its hot spots behind. Findings are listed in the order they
// are reported.
const Damage Damages[] = {
    {"OffsetPastTheEnd", [](CommandWorld& w) { w.Patch32("VWORLD.DAT", 3226 + 7 + 2, 999999); },
     {"WORLD1/VWORLD.DAT: offset 3233: map 2 begins at 999,999, outside the map file (24,198 bytes)",
      "WORLD1/VMAP.DAT: offset 8089: 8,043 bytes belong to no map of the index"},
     {"WORLD1/VWORLD.DAT: put right: the map index rebuilt from the records VMAP.DAT holds: 1 entry moved; the old "
      "file kept as VWORLD.R01"},
     0},
    {"EntryInsideTheMapBefore", [](CommandWorld& w) { w.Patch32("VWORLD.DAT", 3226 + 7 + 2, 8000); },
     {"WORLD1/VMAP.DAT: offset 0: map 1 ends at 8,043, inside map 2 (which begins at 8,000)",
      "WORLD1/VMAP.DAT: offset 16043: 89 bytes belong to no map of the index"},
     {"WORLD1/VWORLD.DAT: put right: the map index rebuilt from the records VMAP.DAT holds: 1 entry moved; the old "
      "file kept as VWORLD.R01"},
     0},
    {"EntryWithAGapBehindTheMapBefore",
     [](CommandWorld& w) { w.Patch32("VWORLD.DAT", 3226 + 14 + 2, 16132 + 10); },
     {"WORLD1/VMAP.DAT: offset 16132: 10 bytes belong to no map of the index",
      "WORLD1/VMAP.DAT: offset 24185: 13 bytes belong to no map of the index (behind the last map)"},
     {"WORLD1/VWORLD.DAT: put right: the map index rebuilt from the records VMAP.DAT holds: 1 entry moved; the old "
      "file kept as VWORLD.R01"},
     0},
    {"BytesBetweenTwoWholeMaps",
     [](CommandWorld& w) {
         std::vector<uint8_t> map = w.Bytes("VMAP.DAT");
         // The stray bytes push map 3 from 16,132 to 16,142, and its entry is moved along below.
         // Every map is then whole where the index says, so unlike the case before, where just the
         // entry was wrong, rebuilding the index would gain nothing.
         map.insert(map.begin() + 16132, 10, 0xEE);
         w.Write("VMAP.DAT", map);
         w.Patch32("VWORLD.DAT", 3226 + 14 + 2, 16132 + 10);
     },
     {"WORLD1/VMAP.DAT: offset 16132: 10 bytes belong to no map of the index"},
     {"WORLD1/VWORLD.DAT: not put right: the index cannot be rebuilt without a guess: every map it lists is whole "
      "where it begins, and the records walked from the start leave bytes over too",
      "WORLD1/VMAP.DAT: offset 16132: 10 bytes belong to no map of the index (left as it is)"},
     1},
    {"TwoEntriesForOneMap",
     [](CommandWorld& w) {
         std::vector<uint8_t> world = w.Bytes("VWORLD.DAT");
         world.insert(world.end(), world.end() - 7, world.end());
         w.Write("VWORLD.DAT", world);
     },
     {"WORLD1/VWORLD.DAT: offset 3247: map 3 is listed a second time (first at offset 3,240, the same place)"},
     {"WORLD1/VWORLD.DAT: put right: the map index rebuilt from the records VMAP.DAT holds: 0 entries moved, 1 entry "
      "that repeated another dropped; the old file kept as VWORLD.R01"},
     0},
    {"OneMapNumberAtTwoPlaces", [](CommandWorld& w) { w.Patch("VWORLD.DAT", 3240, {2, 0}); },
     {"WORLD1/VWORLD.DAT: offset 3240: map 2 is listed a second time (first at offset 3,233, another place)"},
     {"WORLD1/VWORLD.DAT: not put right: the index cannot be rebuilt without a guess: map 2 is listed at two places; "
      "which record is which cannot be told",
      "WORLD1/VWORLD.DAT: offset 3240: map 2 is listed a second time (first at offset 3,233, another place) (left as "
      "it is)"},
     1},
    {"RecordWithAnImpossibleCount", [](CommandWorld& w) { w.Patch("VMAP.DAT", 8089 + 41, {0xD0, 0x07}); },
     {"WORLD1/VMAP.DAT: offset 8130: map 2: hot-spot count 2000 is out of range (0 to 1,600)"},
     {"WORLD1/VWORLD.DAT: not put right: the index cannot be rebuilt without a guess: no whole map record lies at "
      "8,089, where map 2 must begin",
      "WORLD1/VMAP.DAT: offset 8130: map 2: hot-spot count 2000 is out of range (0 to 1,600) (left as it is)"},
     1},
    {"BytesBehindTheLastMap",
     [](CommandWorld& w) {
         std::vector<uint8_t> map = w.Bytes("VMAP.DAT");
         // The index stays right here. The repair rebuilds indexes but does not cut bytes off the
         // map file, so the finding remains.
         map.resize(map.size() + 10, 0xEE);
         w.Write("VMAP.DAT", map);
     },
     {"WORLD1/VMAP.DAT: offset 24198: 10 bytes belong to no map of the index (behind the last map)"},
     {"WORLD1/VMAP.DAT: not put right: 10 bytes behind the last map belong to no map of the index",
      "WORLD1/VMAP.DAT: offset 24198: 10 bytes belong to no map of the index (behind the last map) (left as it is)"},
     1},
    {"ItemNumbersWithoutARecord",
     [](CommandWorld& w) {
         // 57 bytes are two whole records of 28 and one byte over, so items 1 and 2 exist and the
         // odd byte is a finding of its own at offset 56.
         w.Write("ITEMS.DAT", std::vector<uint8_t>(2 * 28 + 1, 1));
         // Item 3 is the first number past the two records, so this tests the edge of the range.
         w.Patch("VMAP.DAT", CommandWorld::CellByte(8089, 1, 1, 2), {3});
         // Two cells with the same missing item make one finding, which names the first cell in
         // file order and counts both. Cells are stored column by column: column 3, row 4 is 2 *
         // 100 + 3 * 5 = 215 bytes into the cells, and the item number is byte 2 of the cell.
         w.Patch("VMAP.DAT", CommandWorld::CellByte(8089, 3, 4, 2), {7});
         w.Patch("VMAP.DAT", CommandWorld::CellByte(8089, 5, 6, 2), {7});
         w.Patch("VMAP.DAT", CommandWorld::CellByte(8089, 4, 2, 2), {2});  // has its record
     },
     {"WORLD1/ITEMS.DAT: offset 56: 1 byte behind the last whole item record (records are 28 bytes)",
      "WORLD1/VMAP.DAT: offset " + N(8089 + 43 + 2) +
          ": map 2, column 1, row 1: item 3 has no record in ITEMS.DAT (which holds 2)",
      "WORLD1/VMAP.DAT: offset " + N(8089 + 43 + 200 + 15 + 2) +
          ": map 2, column 3, row 4: item 7 has no record in ITEMS.DAT (which holds 2); 2 cells of this map"},
     {},
     3},
    {"SpecialsAndHardFlagsOutOfRange",
     [](CommandWorld& w) {
         // Each in a map of its own: one wrong cell alone must show.
         w.Patch("VMAP.DAT", CommandWorld::CellByte(0, 1, 1, 3), {6});
         // 16 * 100 + 2 * 5 = 1,610 bytes into the cells, and the special type is byte 3 of the
         // cell.
         w.Patch("VMAP.DAT", CommandWorld::CellByte(8089, 17, 3, 3), {255});
         w.Patch("VMAP.DAT", CommandWorld::CellByte(8089, 40, 11, 4), {1});   // a hard cell
         // 43 + 79 * 100 + 19 * 5 + 4 = 8,042, so a scan that stopped one cell or one byte early
         // would miss it.
         w.Patch("VMAP.DAT", CommandWorld::CellByte(16132, 80, 20, 4), {2});  // the record's last byte
     },
     {"WORLD1/VMAP.DAT: offset " + N(43 + 3) + ": map 1, column 1, row 1: special type 6 is not 0 to 5",
      "WORLD1/VMAP.DAT: offset " + N(8089 + 43 + 1600 + 10 + 3) +
          ": map 2, column 17, row 3: special type 255 is not 0 to 5",
      "WORLD1/VMAP.DAT: offset " + N(16132 + 8043 - 1) + ": map 3, column 80, row 20: hard flag 2 is not 0 or 1"},
     {},
     3},
    {"LeftoverPairOfACutShortSave",
     [](CommandWorld& w) {
         // The new pair equals the present one, so both indexes fit VMAP.DAT and nothing proves
         // that a save was under way. The repair must not guess: it moves the pair aside, where
         // both files remain as notes.
         w.Write("VMAP.NEW", w.Bytes("VMAP.DAT"));
         w.Write("VWORLD.NEW", w.Bytes("VWORLD.DAT"));
     },
     {"WORLD1/VWORLD.NEW: offset 0: " + Unproven, "WORLD1/VMAP.NEW: offset 0: " + StrayMapFile},
     {"WORLD1/VWORLD.NEW: put right: moved aside as VWORLD.001, as opening the world does",
      "WORLD1/VMAP.NEW: put right: moved aside as VMAP.001, as opening the world does"},
     0,
     {"WORLD1/VMAP.001: note: " + MovedAside, "WORLD1/VWORLD.001: note: " + MovedAside}},
    {"AnotherWorldsHeaderBesideASoundWorld",
     [](CommandWorld& w) {
         std::vector<uint8_t> header = w.Bytes("VWORLD.DAT");
         // Leaves the header without any index entry, so this file cannot be the index of the
         // three maps in VMAP.DAT.
         header.resize(3226);
         w.Write("VWORLD.NEW", header);
     },
     {"WORLD1/VWORLD.NEW: offset 0: " + Unproven},
     {"WORLD1/VWORLD.NEW: put right: moved aside as VWORLD.001, as opening the world does"},
     0,
     {"WORLD1/VWORLD.001: note: " + MovedAside}},
    {"WorldFileOfACutShortSaveOfItsOwn",
     [](CommandWorld& w) { w.Write("VWORLD.TMP", w.Bytes("VWORLD.DAT")); },
     {"WORLD1/VWORLD.TMP: offset 0: left by a save of VWORLD.DAT that was cut short; VWORLD.DAT is as it was, and "
      "opening the world moves it aside"},
     {"WORLD1/VWORLD.TMP: put right: moved aside as VWORLD.001, as opening the world does"},
     0,
     {"WORLD1/VWORLD.001: note: " + MovedAside}},
    {"WorldFileWaitingForItsRename",
     [](CommandWorld& w) {
         // The copy has to be taken before the next line spoils the index. The fitting index is
         // then in VWORLD.NEW and the unfitting one in VWORLD.DAT, which is the proof the repair
         // needs to finish the rename.
         w.Write("VWORLD.NEW", w.Bytes("VWORLD.DAT"));
         w.Patch32("VWORLD.DAT", 3226 + 7 + 2, 5);  // the index from before the save
     },
     {"WORLD1/VWORLD.NEW: offset 0: left by a save that was cut short before its last step: its index fits "
      "VMAP.DAT and that of VWORLD.DAT does not; it is still to be renamed to VWORLD.DAT"},
     {"WORLD1/VWORLD.NEW: put right: the cut-short save finished: it is now VWORLD.DAT, the old one kept as "
      "VWORLD.R01"},
     0},
    {"PositionOffTheGrid", [](CommandWorld& w) { w.Write("tessamir.dat", {44, 1, 0, 0, 1, 0}); },
     {"WORLD1/tessamir.dat: offset 0: grid column 300 is not 1 to 240",
      "WORLD1/tessamir.dat: offset 2: grid row 0 is not 1 to 60"},
     {},
     2},
    {"HalfABackup",
     [](CommandWorld& w) {
         // Just one half of the pair is written, and the finding is reported against the half that
         // is missing.
         w.Write("VWORLD.BAK", w.Bytes("VWORLD.DAT"));
     },
     {"WORLD1/VMAP.BAK: offset 0: missing, while VWORLD.BAK is there: the backup is not whole"},
     {},
     1},
    {"BackupPairThatDisagrees",
     [](CommandWorld& w) {
         w.Write("VWORLD.BAK", w.Bytes("VWORLD.DAT"));
         std::vector<uint8_t> map = w.Bytes("VMAP.DAT");
         // Cuts into map 3: 20,000 - 16,132 = 3,868 bytes of its 8,043 remain. The world itself is
         // sound, but a backup that would not restore still counts as a problem, and the repair
         // leaves backups alone.
         map.resize(20000);
         w.Write("VMAP.BAK", map);
     },
     {"WORLD1/VMAP.BAK: offset 16132: map 3: the file ends inside its record, 3,868 bytes of 8,043 there"},
     {},
     1},
};

// Takes each damage through three runs: a check that must change nothing, a repair whose report
// and files are compared, and a second check of what is left.
TEST_P(DamagedWorld, CheckNamesEachFindingAndRepairPutsRightWhatItCan) {
    const Damage& damage = GetParam();
    damage.Apply(*this);
    // Read after the damage, not before: it is the damaged file that a check must leave untouched
    // and that a repair must keep as VWORLD.R01.
    const std::vector<uint8_t> worldBefore = Bytes("VWORLD.DAT");

    bool sound = true;
    std::vector<std::string> expected = damage.Findings;
    // The summary counts findings and has a singular form: one finding gives "WORLD1: 1 problem
    // found".
    expected.push_back("WORLD1: " + N(damage.Findings.size()) + (damage.Findings.size() == 1 ? " problem" : " problems") +
                       " found");
    EXPECT_EQ(Run(false, sound), expected);
    EXPECT_FALSE(sound);
    EXPECT_EQ(Bytes("VWORLD.DAT"), worldBefore) << "check only reads";

    std::vector<std::string> repaired = damage.Findings;
    // A repair first repeats the findings of the check and then says what became of them.
    repaired.insert(repaired.end(), damage.Repair.begin(), damage.Repair.end());
    std::vector<std::string> got = Run(true, sound);
    ASSERT_FALSE(got.empty());
    const std::string summary = got.back();
    got.pop_back();
    std::vector<std::string> notes;
    // Notes on files worth a look are split off, still in their order, so that findings and
    // repairs can be compared without them. The predicate both collects and removes.
    std::erase_if(got, [&](const std::string& line) {
        const bool note = line.find(": note: ") != std::string::npos;
        if (note) notes.push_back(line);
        return note;
    });
    if (damage.Repair.empty()) {
        // Nothing it can do: the findings come again as left.
        for (const std::string& f : damage.Findings) repaired.push_back(f + " (left as it is)");
    }
    EXPECT_EQ(got, repaired);
    // Read from the expected text, so a row that names VWORLD.R01 in its first repair line needs
    // no flag of its own. That covers a rebuilt index as well as a finished rename.
    const bool keptWorld = !damage.Repair.empty() && damage.Repair[0].find("kept as VWORLD.R01") != std::string::npos;
    std::vector<std::string> expectedNotes = damage.NotesAfter;
    // A kept world file is itself something to look at, so the same run that makes it already
    // reports it.
    if (keptWorld) expectedNotes.push_back("WORLD1/VWORLD.R01: note: the world file as it was before a repair");
    EXPECT_EQ(notes, expectedNotes);
    // For the leftover pair this gives "WORLD1: 2 problems found, 0 left; 2 files to look at". The
    // last part is missing when there are no notes.
    EXPECT_EQ(summary, "WORLD1: " + N(damage.Findings.size()) +
                           (damage.Findings.size() == 1 ? " problem" : " problems") + " found, " + N(damage.Left) +
                           " left" +
                           (notes.empty() ? "" : "; " + N(notes.size()) + (notes.size() == 1 ? " file" : " files") +
                                                     " to look at"));
    EXPECT_EQ(sound, damage.Left == 0);

    // The repaired world passes the check; a replaced world file was kept.
    const std::vector<std::string> after = Run(false, sound);
    // One line for each problem left, one for each note and the summary: the leftover pair gives 0
    // + 2 + 1 = 3. Looking again must find nothing new.
    EXPECT_EQ(after.size(), damage.Left + notes.size() + 1);
    const bool replacedWorld = !damage.Repair.empty() && damage.Repair[0].find("kept as VWORLD.R01") != std::string::npos;
    EXPECT_EQ(Exists("VWORLD.R01"), replacedWorld);
    if (replacedWorld) {
        // The kept copy is the damaged file byte for byte, so a repair can be undone by hand.
        EXPECT_EQ(Bytes("VWORLD.R01"), worldBefore);
        // The index written is one the editor's own checker accepts.
        EXPECT_TRUE(CheckMapLayoutOfFile(ReadStoredWorld(WorldDir + "VWORLD.DAT").Index, WorldDir + "VMAP.DAT",
                                         LayoutDepth::Filled)
                        .Fits());
        // No temporary file may remain, since the next check would report it as a cut-short save.
        EXPECT_FALSE(Exists("VWORLD.TMP"));
    } else if (damage.Left > 0 && std::string(damage.Name) != "WorldFileWaitingForItsRename") {
        EXPECT_EQ(Bytes("VWORLD.DAT"), worldBefore) << "what cannot be put right is left alone";
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Worlds, DamagedWorld, ::testing::ValuesIn(Damages),
                         [](const auto& param) { return std::string(param.param.Name); });

// Two wrong entries at once, one past the end of the file and one inside map 1. The repaired index
// is then read by the editor's own loader, and not just by the check that wrote it.
TEST_F(CheckTest, RepairedIndexPlacesEveryMapWhereTheEditorReadsIt) {
    Patch32("VWORLD.DAT", EntryOffsetField(1), 999999);
    Patch32("VWORLD.DAT", EntryOffsetField(2), 7);
    bool sound = false;
    Run(true, sound);
    ASSERT_TRUE(sound);
    LoadWorld();
    const std::vector<int32_t> offsets{0, 8089, 16132};
    size_t i = 0;
    for (const MapIndexEntry& entry : MapIndex) EXPECT_EQ(int32_t{entry.Offset}, offsets[i++]);
    ASSERT_TRUE(ReadMap(2));
    // The first cell of map 2, and below the last cell and the hot-spot count of map 3: an offset
    // wrong by even one byte would show in one of them.
    EXPECT_EQ(CurMap.Cells[0][0].Char, 'b');
    ASSERT_TRUE(ReadMap(3));
    EXPECT_EQ(CurMap.Cells[79][19].Char, 'c');
    EXPECT_EQ(int16_t{CurMap.HotSpotCount}, 1);
}

TEST_F(CheckTest, ALastMapSavedWithFewerHotSpotsLeavesNoFinding) {
    OpenMap(1, 3);
    // Without its hot spot the record of map 3 is shorter than the room it has in the file, and
    // the bytes left over are slack.
    FreeHotSpotList();
    ASSERT_TRUE(WriteMap());  // in place: the file keeps its length
    ASSERT_EQ(SizeOf("VMAP.DAT"), 24198u);
    OpenMap(2, 1);            // a new map goes behind the slack
    bool sound = false;
    // The slack now lies between map 3 and the new map and must still pass, unlike the ten foreign
    // bytes in the damage table.
    EXPECT_EQ(Run(false, sound), std::vector<std::string>{"WORLD1: no problems found"});
    EXPECT_TRUE(sound);
}

TEST_F(CheckTest, RepairKeepsEarlierCopies) {
    // The name the repair would use first is taken, so its copy must go to VWORLD.R02 and leave
    // these bytes alone.
    Write("VWORLD.R01", {1, 2, 3});
    Patch32("VWORLD.DAT", EntryOffsetField(1), 999999);
    bool sound = false;
    Run(true, sound);
    EXPECT_TRUE(sound);
    EXPECT_EQ(Bytes("VWORLD.R01"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(Exists("VWORLD.R02"));
}

TEST_F(CheckTest, RepairLeavesAnIndexOutOfFileOrderAloneWhenItsEntriesDisagreeOnTheRecords) {
    // The index lists map 3 first, at map 2's record, and map 2 nowhere the
    // file has one: matching entries to records in index order would give
    // map 3's name to map 1's record.
    Write("VWORLD.DAT", [&] {
        std::vector<uint8_t> world = Bytes("VWORLD.DAT");
        std::vector<uint8_t> entries(world.begin() + 3226, world.end());
        world.resize(3226);
        const std::vector<uint8_t> third(entries.begin() + 14, entries.begin() + 21);
        world.insert(world.end(), third.begin(), third.end());
        // The index now reads map 3, map 1, map 2, so the entry fields patched below, counted from
        // 0 by their place in the file, are map 3's and map 2's.
        world.insert(world.end(), entries.begin(), entries.begin() + 14);
        return world;
    }());
    Patch32("VWORLD.DAT", EntryOffsetField(0), 8089);
    Patch32("VWORLD.DAT", EntryOffsetField(2), 999999);
    const std::vector<uint8_t> before = Bytes("VWORLD.DAT");
    bool sound = true;
    const std::vector<std::string> lines = Run(true, sound);
    EXPECT_FALSE(sound);
    // The walk finds records at 0, 8,089 and 16,132 and pairs them with the entries in index
    // order, which gives 8,089 to map 1. Map 3's entry names that same record, and with the two in
    // conflict the repair has to stop.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "WORLD1/VWORLD.DAT: not put right: the index cannot be rebuilt without a guess: map 3 names "
                        "the record at 8,089, which the walk gives to map 1"),
              lines.end())
        << lines.front();
    EXPECT_EQ(Bytes("VWORLD.DAT"), before);
    // A kept copy is made only when the world file is replaced.
    EXPECT_FALSE(Exists("VWORLD.R01"));
}

struct OtherFile {
    const char* Name;
    const char* Note;
};

TEST_F(CheckTest, FilesMovedAsideBackupTemporariesAndRecoveryFilesAreToldButPass) {
    // The rows are in byte order of their names, capitals before small letters, which is the order
    // the notes are expected in; a new row has to go in its place. The fixture has maps 1 to 3, so
    // the recovery file of map 2 can be offered and that of map 9 cannot.
    const OtherFile files[] = {
        {"VMAP.001", "a leftover of a save that was cut short, moved aside when the world was opened; look at it, "
                     "and remove it when it is not needed"},
        {"VMAP.BA$", "left by a backup that was cut short; VWORLD.BAK and VMAP.BAK are as they were, and the next "
                     "backup writes over it"},
        {"VWORLD.002", "a leftover of a save that was cut short, moved aside when the world was opened; look at it, "
                       "and remove it when it is not needed"},
        {"VWORLD.BA$", "left by a backup that was cut short; VWORLD.BAK and VMAP.BAK are as they were, and the next "
                       "backup writes over it"},
        {"tessamir-2.rec", "changes to map 2 kept when Tessamir was cut off; opening the map offers them"},
        {"tessamir-2.rec$", "left by the writing of a recovery file that was cut short"},
        {"tessamir-9.rec", "changes to map 9 kept when Tessamir was cut off; the world has no such map, and opening "
                           "the world sets the file aside"},
        {"tessamir-9.rec.1", "a recovery file that was set aside, not used; look at it, and remove it when it is not "
                             "needed"},
        {"tessamir-template.rec",
         "changes to the template kept when Tessamir was cut off; opening the template offers them"},
    };
    // Names that only look like them are none of the world's business.
    for (const char* stranger : {"VWORLD.1", "VMAP.BAX", "tessamir-x.rec", "tessamir-2.recx", "notes.txt"}) {
        Write(stranger, {1});
    }
    // All nine hold the same three bytes, so the differing notes can come only from their names
    // and from the maps the world has.
    for (const OtherFile& file : files) Write(file.Name, {1, 2, 3});
    std::vector<std::string> expected;
    for (const OtherFile& file : files) expected.push_back(std::string("WORLD1/") + file.Name + ": note: " + file.Note);
    expected.push_back("WORLD1: no problems found; 9 files to look at");
    bool sound = false;
    EXPECT_EQ(Run(false, sound), expected);
    EXPECT_TRUE(sound);
    // The repair leaves every one of them as it is.
    expected.back() = "WORLD1: no problems found, 0 left; 9 files to look at";
    // With nothing to repair, the report differs from that of the check just in the ", 0 left" of
    // the summary.
    EXPECT_EQ(Run(true, sound), expected);
    for (const OtherFile& file : files) EXPECT_EQ(Bytes(file.Name), (std::vector<uint8_t>{1, 2, 3})) << file.Name;
}

TEST_F(CheckTest, RepairMovesAsideUnderTheNextFreeNameAndNeverOverAnything) {
    // Takes the first name for VWORLD, so the file moved aside has to become VWORLD.002. VMAP
    // counts on its own and still gets VMAP.001.
    Write("VWORLD.001", {7});
    Write("VWORLD.TMP", {1, 2});
    Write("VMAP.NEW", {3});
    bool sound = false;
    const std::vector<std::string> lines = Run(true, sound);
    EXPECT_TRUE(sound);
    EXPECT_EQ(Bytes("VWORLD.001"), std::vector<uint8_t>{7});
    EXPECT_EQ(Bytes("VWORLD.002"), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Bytes("VMAP.001"), std::vector<uint8_t>{3});
    EXPECT_FALSE(Exists("VWORLD.TMP"));
    EXPECT_FALSE(Exists("VMAP.NEW"));
    // The third file to look at is the VWORLD.001 that was there before; it counts as a note, not
    // as a problem.
    EXPECT_EQ(lines.back(), "WORLD1: 2 problems found, 0 left; 3 files to look at");
}

class CommandLineTest : public CommandWorld {
protected:
    // Returns the exit code. Both streams are emptied first, so after several runs in one test
    // they hold the words of the latest one.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunCommandLine(args, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(CommandLineTest, CheckWithoutArgumentsChecksEveryWorldBelowTheCurrentDirectory) {
    std::filesystem::create_directories(Dir / "more" / "WORLD2");
    // Copied before the damage below, so one world is sound and the other is not.
    std::filesystem::copy_file(World / "VWORLD.DAT", Dir / "more" / "WORLD2" / "VWORLD.DAT");
    std::filesystem::copy_file(World / "VMAP.DAT", Dir / "more" / "WORLD2" / "VMAP.DAT");
    Patch32("VWORLD.DAT", EntryOffsetField(1), 999999);
    // One damaged world is enough for exit code 1, but the sound one is still checked and
    // reported.
    EXPECT_EQ(Run({"check"}), 1);
    const std::vector<std::string> lines = Lines(out.str());
    // Two findings and a summary for WORLD1, and one line for the sound world.
    ASSERT_EQ(lines.size(), 4u) << out.str() << err.str();
    EXPECT_EQ(lines[0].substr(0, 30), "WORLD1/VWORLD.DAT: offset 3233");
    EXPECT_EQ(lines[2], "WORLD1: 2 problems found");
    EXPECT_EQ(lines[3], "more/WORLD2: no problems found");
    // The slash at the end of the argument must not show up in the name that is reported.
    EXPECT_EQ(Run({"check", "more/WORLD2/"}), 0);
    EXPECT_EQ(out.str(), "more/WORLD2: no problems found\n");
}

TEST_F(CommandLineTest, AWorldReachedByALinkThatLoopsOrTwiceIsCheckedOnce) {
    std::filesystem::create_directories(Dir / "more");
    // This link leads back to the folder that holds `more`, so a search that followed it without
    // remembering where it had been would not end. The next one reaches WORLD1 by a second path.
    std::filesystem::create_directory_symlink("..", Dir / "more" / "up");
    std::filesystem::create_directory_symlink("../WORLD1", Dir / "more" / "same");
    EXPECT_EQ(Run({"check"}), 0);
    // A single line, under the world's direct name and not under either link.
    EXPECT_EQ(out.str(), "WORLD1: no problems found\n");
    EXPECT_EQ(err.str(), "");
}

// Findings come by file, and within a file by offset, however the check
// came upon them: a second listing is found after every entry's fields.
TEST_F(CheckTest, FindingsOfAFileComeInTheOrderOfTheirOffsets) {
    // Map 2's entry now calls itself map 1, which is why the marker finding below also speaks of
    // map 1.
    Patch("VWORLD.DAT", 3226 + 7, {1, 0});
    // The marker is the entry's last byte: 3,233 + 6 = 3,239. Its finding has the higher offset
    // and must come second.
    Patch("VWORLD.DAT", 3226 + 7 + 6, {9});
    bool sound = true;
    EXPECT_EQ(Run(false, sound),
              (std::vector<std::string>{
                  "WORLD1/VWORLD.DAT: offset 3233: map 1 is listed a second time (first at offset 3,226, another "
                  "place)",
                  "WORLD1/VWORLD.DAT: offset 3239: map 1: marker 9 is not 0, 1 or 2", "WORLD1: 2 problems found"}));
    EXPECT_FALSE(sound);
}

struct Invocation {
    std::vector<std::string> Args;
    int Code;
    bool ToOut;  // what it says goes to standard output, else to standard error
    // Compared as a prefix, so a row can leave out the rest of a long usage text or a file size.
    const char* Starts;
};

// The help names every exit code the program gives.
TEST_F(CommandLineTest, HelpNamesEveryExitCode) {
    ASSERT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("0 when all is well, 1 when"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("2 for a wrong command line"), std::string::npos) << out.str();
}

TEST_F(CommandLineTest, ExitCodesAndWhereTheWordsGo) {
    // Code 2 marks a command line that is wrong in itself, 1 a proper one that cannot be carried
    // out or that finds problems. After "--" even --repair is a directory name, and -1 is taken as
    // a bad map number, not as an unknown option. The rows share one folder, so a successful
    // export leaves its file for the rows after it.
    const Invocation cases[] = {
        {{"--help"}, 0, true, "Tessamir, the world editor."},
        {{"--version"}, 0, true, "tessamir "},
        {{"--bogus"}, 2, false, "tessamir: unknown option --bogus"},
        {{"paint"}, 2, false, "tessamir: unknown command paint"},
        {{"check", "--fix"}, 2, false, "tessamir check: unknown option --fix"},
        {{"check", "--repair"}, 2, false, "usage: tessamir check --repair WORLD-DIR"},
        {{"check", "nowhere"}, 1, false, "tessamir check: nowhere: no such directory"},
        {{"export", "WORLD1"}, 2, false, "usage: tessamir export"},
        {{"export", "WORLD1", "1", "map.txt"}, 2, false, "tessamir export: the file must end in .ans, .png or .html"},
        {{"export", "WORLD1", "0", "map.ans"}, 2, false, "tessamir export: a map number is 1 to 14400"},
        {{"export", "WORLD1", "x1", "map.ans"}, 2, false, "tessamir export: a map number is 1 to 14400"},
        {{"export", "WORLD1", "9", "map.ans"}, 1, false, "tessamir export: the world has no map 9"},
        {{"export", "WORLD1", "--atlas", "map.ans"}, 2, false, "tessamir export: the atlas is a PNG picture"},
        {{"export", "nowhere", "1", "map.ans"}, 1, false, "tessamir export: nowhere: no such directory"},
        // Options anywhere before "--", operands after it.
        {{"check", "--", "WORLD1"}, 0, true, "WORLD1: no problems found\n"},
        {{"check", "WORLD1", "--repair"}, 0, true, "WORLD1: no problems found, 0 left\n"},
        {{"check", "--", "--repair"}, 1, false, "tessamir check: --repair: no such directory"},
        {{"check", "--help"}, 0, true, "usage: tessamir check [--repair] [WORLD-DIR...]"},
        {{"export", "-h"}, 0, true, "usage: tessamir export"},
        {{"export", "--", "WORLD1", "1", "one.ans"}, 0, true, "one.ans: ANSI art"},
        {{"export", "--atlas", "WORLD1", "world.png"}, 0, true, "world.png: 3 maps"},
        {{"export", "WORLD1", "-1", "map.ans"}, 2, false, "tessamir export: a map number is 1 to 14400"},
        {{"export", "WORLD1", "1", "--fast", "map.ans"}, 2, false, "tessamir export: unknown option --fast"},
        // A file where a folder belongs, and output paths that cannot be.
        {{"check", "WORLD1/VWORLD.DAT"}, 1, false, "tessamir check: WORLD1/VWORLD.DAT: not a directory"},
        {{"export", "WORLD1/VMAP.DAT", "1", "map.ans"}, 1, false, "tessamir export: WORLD1/VMAP.DAT: not a directory"},
        {{"export", "WORLD1", "1", "nowhere/map.ans"}, 1, false,
         "tessamir export: nowhere/map.ans cannot be written: nowhere: no such directory"},
        {{"export", "WORLD1", "--atlas", "WORLD1/VMAP.DAT/map.png"}, 1, false,
         "tessamir export: WORLD1/VMAP.DAT/map.png cannot be written: WORLD1/VMAP.DAT is not a directory"},
        {{"export", "WORLD1", "1", "shelf.html"}, 1, false, "tessamir export: shelf.html is a directory"},
        // A file under the name the export writes through is someone's.
        {{"export", "WORLD1", "1", "taken.ans"}, 1, false,
         "tessamir export: taken.ans cannot be written: taken.ans.tmp is in the way"},
        {{"export", "WORLD1", "--atlas", "taken.png"}, 1, false,
         "tessamir export: taken.png: cannot be written: taken.png.tmp is in the way"},
    };
    // The rows on shelf.html and on the two taken names depend on what is set up here, so it has
    // to be in place before the loop.
    std::filesystem::create_directory(Dir / "shelf.html");
    const std::vector<uint8_t> someones{'m', 'i', 'n', 'e'};
    testing_support::WriteFileBytes(Dir / "taken.ans.tmp", someones);
    testing_support::WriteFileBytes(Dir / "taken.png.tmp", someones);
    for (const Invocation& c : cases) {
        std::string line;
        for (const std::string& arg : c.Args) line += arg + ' ';
        const int code = Run(c.Args);
        EXPECT_EQ(code, c.Code) << line;
        const std::string said = c.ToOut ? out.str() : err.str();
        // rfind with position 0 looks at the start only, so this asks whether the words begin as
        // expected.
        EXPECT_EQ(said.rfind(c.Starts, 0), 0u) << line << ": " << said;
        // The other stream must stay empty, so that output sent on to a file or a pipe is not
        // mixed with complaints.
        EXPECT_EQ(c.ToOut ? err.str() : out.str(), "") << line;
    }
    // Looks in the world's folder; the next line looks in the current one, where a relative path
    // would land.
    EXPECT_FALSE(Exists("map.ans"));
    EXPECT_FALSE(std::filesystem::exists(Dir / "map.ans"));
    // A refused export must not make the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(Dir / "nowhere"));
    // The files in the way keep their bytes: the export neither writes through them nor removes
    // them when it gives up.
    EXPECT_EQ(testing_support::ReadFileBytes(Dir / "taken.ans.tmp"), someones);
    EXPECT_EQ(testing_support::ReadFileBytes(Dir / "taken.png.tmp"), someones);
    EXPECT_FALSE(std::filesystem::exists(Dir / "taken.ans"));
    EXPECT_FALSE(std::filesystem::exists(Dir / "taken.png"));
}

}  // namespace
}  // namespace command_tests
