// Recovery after a cut connection: the working copy written when the program
// is ended from outside, offered again when the map is next opened, and never
// restored blindly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "editor/history.h"
#include "editor/recovery.h"
#include "platform/process.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"

namespace editor_testing {
namespace {

constexpr uint16_t AltH = 0x2300, AltM = 0x3200, Space = 0x3920;
constexpr uint16_t LetterA = 0x1E61, LetterB = 0x3062, LetterQ = 0x1071;

class Recovery : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        Config.PromptSave = 1;
        UseWindow(1, 1, 80, 20);
        OpenMap(30, 120);
        Stored = WorldBytes("VMAP.DAT");
    }

    std::filesystem::path RecoveryFile() const { return World / "tessamir-7080.rec"; }

    // The editor runs on the map until the key wait after the given keys,
    // where the program is ended from outside with the exit code.
    int CutOffAfter(std::initializer_list<uint16_t> keys, int exitCode = 129) {
        Keys.PushKeys(keys);
        Keys.OnWaitKey = [this, exitCode] {
            if (Keys.KeysLeft() == 0) platform::Halt(exitCode);
        };
        const int code = ExitCodeOf([this] {
            const MapWindowRect& w = WorldHeader.MapWindow;
            EditLoop(false, w.X1, w.Y1, w.X2, w.Y2);
        });
        Keys.OnWaitKey = nullptr;
        return code;
    }

    // As a new run of the program opening the world and the map.
    void Reopen() {
        ResetRecoveryState();
        platform::ExitProc = nullptr;
        LoadWorld();
        OpenMap(30, 120);
    }

    std::vector<uint8_t> Stored;
};

// A hang-up, a request to terminate, and an interrupt (also the way out of a
// terminal that is too small, Ctrl+C twice) all keep the work.
TEST_F(Recovery, AnEndFromOutsideKeepsTheWorkingCopyAndTouchesNoWorldFile) {
    const auto world = WorldBytes("VWORLD.DAT");
    for (const int code : {129, 130, 143}) {
        SCOPED_TRACE(code);
        Reopen();
        EXPECT_EQ(CutOffAfter({LetterA, LetterB, AltH, Space, key::Esc, AltM, LetterQ, key::Enter}, code), code);
        ASSERT_TRUE(std::filesystem::exists(RecoveryFile()));
        EXPECT_EQ(WorldBytes("VMAP.DAT"), Stored);
        EXPECT_EQ(WorldBytes("VWORLD.DAT"), world);
        EXPECT_FALSE(std::filesystem::exists(World / "tessamir-7080.rec$"));
        std::filesystem::remove(RecoveryFile());
    }
}

TEST_F(Recovery, NothingIsWrittenForAnUnchangedMapOrAnEndByQuitting) {
    EXPECT_EQ(CutOffAfter({key::Right, key::Down}), 129);
    EXPECT_FALSE(std::filesystem::exists(RecoveryFile()));
    Reopen();
    EXPECT_EQ(CutOffAfter({LetterA}, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(RecoveryFile()));
}

// Cut off while a box stands over the map: the copy is the map, not the box.
TEST_F(Recovery, ACutOffInsideABoxKeepsTheMapNotTheBox) {
    EXPECT_EQ(CutOffAfter({LetterA, AltH, LetterB, Space}, 143), 143);
    Reopen();
    Keys.PushKeys({key::Enter});  // restore
    RunEditor({key::Esc, key::Enter});
    EXPECT_EQ(StoredCell(7080, 40, 10), (std::vector<uint8_t>{'a', 0x0F, 0, 0, 0}));
    EXPECT_EQ(StoredCell(7080, 41, 10), (std::vector<uint8_t>{' ', 0x0F, 0, 0, 0}));
}

// Wherever the program waits for a key when it is cut off - a viewer, a mode,
// the floating copy, a line being typed - the copy is the map as edited.
TEST_F(Recovery, ACutOffAnywhereKeepsTheMapAsEdited) {
    constexpr uint16_t AltB = 0x3000, AltP = 0x1900, AltO = 0x1800, LetterC = 0x2E63;
    RunEditor({LetterA, key::Esc, key::Enter});
    const auto edited = WorldBytes("VMAP.DAT");
    testing_support::WriteFileBytes(World / "VMAP.DAT", Stored);
    const std::vector<std::pair<const char*, std::vector<uint16_t>>> cases = {
        {"help", {LetterA, key::Tab}},
        {"floating copy", {LetterA, key::Left, AltB, Space, key::Right, Space, LetterC, key::Down, key::Down}},
        {"items mode", {LetterA, AltP}},
        {"items shown", {LetterA, AltO}},
        {"name typed", {LetterA, key::CtrlN}},
        {"jump asked", {LetterA, key::AltG}},
        {"save asked", {LetterA, key::Esc}},
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        Reopen();
        for (size_t i = 0; i + 1 < keys.size(); ++i) Keys.PushKey(keys[i]);
        EXPECT_EQ(CutOffAfter({keys.back()}), 129);
        Reopen();
        Keys.PushKeys({key::Enter});  // "Restore them"
        RunEditor({key::Esc, key::Enter});
        EXPECT_EQ(WorldBytes("VMAP.DAT"), edited);
        testing_support::WriteFileBytes(World / "VMAP.DAT", Stored);
        std::filesystem::remove(RecoveryFile());
    }
}

TEST_F(Recovery, RestoredChangesAreUnsavedEditsThatTheSavePromptSaves) {
    CutOffAfter({LetterA, LetterB, AltH, Space, key::Esc, AltM, LetterQ, key::Enter});
    Reopen();
    RecordScreens();
    Keys.PushKeys({key::Enter});  // "Restore them"
    RunEditor({key::Esc, key::Enter});  // leave, "Save Changes"
    EXPECT_EQ(StoredCell(7080, 40, 10), (std::vector<uint8_t>{'a', 0x0F, 0, 0, 0}));
    EXPECT_EQ(StoredCell(7080, 41, 10), (std::vector<uint8_t>{'b', 0x0F, 0, 0, 0}));
    EXPECT_EQ(StoredCell(7080, 42, 10)[4], 1) << "the wall";
    ASSERT_TRUE(ReadMap(7080));
    ASSERT_EQ(HotSpotList.size(), 1u);
    EXPECT_EQ(HotSpotList.front().Command.Get(), "q");
    EXPECT_FALSE(std::filesystem::exists(RecoveryFile()));
    // The question named the cut-off's date and time.
    bool asked = false;
    for (size_t shot = 0; shot < Screens.size(); ++shot) {
        std::string row;
        for (int c = 1; c <= 80; ++c) row += static_cast<char>(ShotChar(shot, c, 5));
        if (row.find("when Tessamir was cut off on 20") != std::string::npos) asked = true;
    }
    EXPECT_TRUE(asked);
}

TEST_F(Recovery, ThrownAwayChangesLeaveTheStoredMapAndAskNoMore) {
    CutOffAfter({LetterA, LetterB});
    Reopen();
    Keys.PushKeys({key::Down, key::Enter});  // "Throw them away"
    RunEditor({key::Esc});
    EXPECT_EQ(WorldBytes("VMAP.DAT"), Stored);
    EXPECT_FALSE(std::filesystem::exists(RecoveryFile()));
}

TEST_F(Recovery, EscAsksAgainNextTime) {
    CutOffAfter({LetterA});
    Reopen();
    Keys.PushKeys({key::Esc});
    RunEditor({key::Esc});
    EXPECT_TRUE(std::filesystem::exists(RecoveryFile()));
    EXPECT_EQ(WorldBytes("VMAP.DAT"), Stored);
}

struct Damage {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Apply;
};

TEST_F(Recovery, ADamagedFileIsNamedAndKeptAsideNeverRestored) {
    const std::vector<Damage> damages = {
        {"a byte of the body changed", [](std::vector<uint8_t>& b) { b[200] ^= 0x55; }},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"another map's", [](std::vector<uint8_t>& b) { b[18] = 1; }},
        {"far too large", [](std::vector<uint8_t>& b) { b.resize(4u << 20, 0x55); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        Reopen();
        CutOffAfter({LetterA});
        std::vector<uint8_t> bytes = testing_support::ReadFileBytes(RecoveryFile());
        damage.Apply(bytes);
        testing_support::WriteFileBytes(RecoveryFile(), bytes);
        Reopen();
        RecordScreens();
        Keys.PushKeys({key::Enter});  // closes the warning
        RunEditor({key::Esc});
        EXPECT_EQ(WorldBytes("VMAP.DAT"), Stored);
        EXPECT_FALSE(std::filesystem::exists(RecoveryFile()));
        EXPECT_EQ(testing_support::ReadFileBytes(World / "tessamir-7080.rec.1"), bytes);
        ASSERT_FALSE(Screens.empty());
        std::string row;
        for (int c = 1; c <= 80; ++c) row += static_cast<char>(ShotChar(0, c, 11));
        EXPECT_NE(row.find("tessamir-7080.rec: this recovery file is damaged."), std::string::npos) << row;
        std::filesystem::remove(World / "tessamir-7080.rec.1");
        Screens.clear();
        Keys.OnWaitKey = nullptr;
    }
}

// A folder under the file's name is no recovery file; put aside, it leaves the
// name free for the next cut-off.
TEST_F(Recovery, AFolderUnderTheNameIsNamedAndPutAside) {
    std::filesystem::create_directory(RecoveryFile());
    Reopen();
    RecordScreens();
    Keys.PushKeys({key::Enter});  // closes the warning
    RunEditor({key::Esc});
    ASSERT_FALSE(Screens.empty());
    std::string row;
    for (int c = 1; c <= 80; ++c) row += static_cast<char>(ShotChar(0, c, 11));
    EXPECT_NE(row.find("tessamir-7080.rec: "), std::string::npos) << row;
    EXPECT_TRUE(std::filesystem::is_directory(World / "tessamir-7080.rec.1"));
    Reopen();
    EXPECT_EQ(CutOffAfter({LetterA}), 129);
    EXPECT_TRUE(std::filesystem::is_regular_file(RecoveryFile()));
}

TEST_F(Recovery, ChangesToAMapThatWasChangedSinceAreNotRestored) {
    CutOffAfter({LetterA});
    const auto bytes = testing_support::ReadFileBytes(RecoveryFile());
    Reopen();
    CurMap.Cells[0][0].Char = 'Z';  // the map is saved anew by other means
    ASSERT_TRUE(WriteMap());
    Stored = WorldBytes("VMAP.DAT");
    Reopen();
    Keys.PushKeys({key::Enter});  // closes the warning
    RunEditor({key::Esc});
    EXPECT_EQ(WorldBytes("VMAP.DAT"), Stored);
    EXPECT_FALSE(std::filesystem::exists(RecoveryFile()));
    EXPECT_EQ(testing_support::ReadFileBytes(World / "tessamir-7080.rec.1"), bytes);
}

TEST_F(Recovery, ASaveMakesAWaitingFileObsolete) {
    CutOffAfter({LetterA});
    Reopen();
    Keys.PushKeys({key::Esc});  // ask next time
    RunEditor({LetterQ, key::Esc, key::Enter});
    EXPECT_EQ(StoredCell(7080, 40, 10)[0], 'q');
    EXPECT_FALSE(std::filesystem::exists(RecoveryFile()));
}

TEST_F(Recovery, AFileOfAMapThatNoLongerExistsIsPutAside) {
    CutOffAfter({LetterA});
    const auto bytes = testing_support::ReadFileBytes(RecoveryFile());
    std::filesystem::rename(RecoveryFile(), World / "tessamir-7081.rec");
    Keys.PushKeys({key::Enter});
    SetAsideOrphanRecoveries();
    EXPECT_FALSE(std::filesystem::exists(World / "tessamir-7081.rec"));
    EXPECT_EQ(testing_support::ReadFileBytes(World / "tessamir-7081.rec.1"), bytes);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

// The map is reached by a step from its neighbour, not from the aerial view.
TEST_F(Recovery, AMapReachedFromItsNeighbourOffersItsChanges) {
    CutOffAfter({LetterA});
    Reopen();
    OpenMap(30, 119);
    Keys.PushKeys({key::CtrlEnd, key::Enter});  // to map 7080, "Restore them"
    RunEditor({key::Esc, key::Enter});
    EXPECT_EQ(StoredCell(7080, 40, 10)[0], 'a');
    EXPECT_FALSE(std::filesystem::exists(RecoveryFile()));
}

// Cut off again while that question stands: the waiting file is what it was.
TEST_F(Recovery, ACutOffAtTheQuestionOnAMapReachedFromItsNeighbourKeepsTheWaitingFile) {
    CutOffAfter({LetterA});
    const auto bytes = testing_support::ReadFileBytes(RecoveryFile());
    Reopen();
    OpenMap(30, 119);
    EXPECT_EQ(CutOffAfter({key::CtrlEnd}), 129);
    EXPECT_EQ(testing_support::ReadFileBytes(RecoveryFile()), bytes);
}

// Cut off while the save question stands, on a map with hot spots of its own.
TEST_F(Recovery, ACutOffAtTheSaveQuestionKeepsChangesThatCanBeRestored) {
    AddStoredHotSpot(5, 5, "x");
    ASSERT_TRUE(WriteMap());
    Stored = WorldBytes("VMAP.DAT");
    Reopen();
    EXPECT_EQ(CutOffAfter({LetterA, key::Esc}), 129);
    ASSERT_TRUE(std::filesystem::exists(RecoveryFile()));
    Reopen();
    Keys.PushKeys({key::Enter});  // "Restore them"
    RunEditor({key::Esc, key::Enter});
    EXPECT_EQ(StoredCell(7080, 40, 10)[0], 'a');
    ASSERT_TRUE(ReadMap(7080));
    ASSERT_EQ(HotSpotList.size(), 1u);
    EXPECT_EQ(HotSpotList.front().Command.Get(), "x");
    EXPECT_FALSE(std::filesystem::exists(World / "tessamir-7080.rec.1"));
}

TEST_F(Recovery, TheTemplateIsRecoveredToo) {
    Keys.PushKeys({LetterA, LetterB});
    Keys.OnWaitKey = [this] {
        if (Keys.KeysLeft() == 0) platform::Halt(129);
    };
    EXPECT_EQ(ExitCodeOf([] { EditLoop(true, 1, 1, 80, 20); }), 129);
    Keys.OnWaitKey = nullptr;
    ASSERT_TRUE(std::filesystem::exists(World / "tessamir-template.rec"));
    Reopen();
    Keys.PushKeys({key::Enter});  // restore
    RunTemplateEditor({key::Esc, key::Enter});
    EXPECT_EQ(WorldHeader.Template[39][9].Char, 'a');
    EXPECT_EQ(WorldHeader.Template[40][9].Char, 'b');
    EXPECT_FALSE(std::filesystem::exists(World / "tessamir-template.rec"));
}

// A save that failed tells the author so; cut off while it does, the copy
// still belongs to the map as it is stored.
TEST_F(Recovery, ACutOffAtTheWarningOfAFailedSaveKeepsChangesThatCanBeRestored) {
    platform::ArmFileFault(platform::FileFaultKind::Fail, 1);
    EXPECT_EQ(CutOffAfter({LetterA, key::Esc, key::Enter}), 129);
    platform::DisarmFileFault();
    EXPECT_EQ(WorldBytes("VMAP.DAT"), Stored);
    Reopen();
    Keys.PushKeys({key::Enter});  // "Restore them"
    RunEditor({key::Esc, key::Enter});
    EXPECT_EQ(StoredCell(7080, 40, 10)[0], 'a');
    EXPECT_FALSE(std::filesystem::exists(World / "tessamir-7080.rec.1"));
}

// A new name is restored with the cells, and the map line shows it.
TEST_F(Recovery, ARestoredNameStandsOnTheMapLine) {
    EXPECT_EQ(CutOffAfter({key::CtrlN, key::End, LetterQ, key::Enter, key::Enter}), 129);
    Reopen();
    const std::string stored = CurMap.Name.Get();
    std::string shown;
    Keys.OnWaitKey = [&] {
        if (Keys.KeysLeft() == 2) shown = TextAt(7, 21, 30);
    };
    Keys.PushKeys({key::Enter});  // "Restore them"
    RunEditor({key::Esc, key::Enter});
    Keys.OnWaitKey = nullptr;
    ASSERT_TRUE(ReadMap(7080));
    EXPECT_EQ(CurMap.Name.Get(), stored + "q");
    EXPECT_EQ(shown.substr(0, stored.size() + 2), stored + "q ") << shown;
}

// Cut off while the template's save question stands.
TEST_F(Recovery, TheTemplateCutOffAtItsSaveQuestionIsRecoveredWithoutTheQuestion) {
    Keys.PushKeys({LetterA, key::Esc});
    Keys.OnWaitKey = [this] {
        if (Keys.KeysLeft() == 0) platform::Halt(129);
    };
    EXPECT_EQ(ExitCodeOf([] { EditLoop(true, 1, 1, 80, 20); }), 129);
    Keys.OnWaitKey = nullptr;
    const auto stored = WorldHeader.Template;
    Reopen();
    Keys.PushKeys({key::Enter});  // restore
    RunTemplateEditor({key::Esc, key::Enter});
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            if (column == 40 && row == 10) continue;
            EXPECT_EQ(WorldHeader.Template[column - 1][row - 1].Char, stored[column - 1][row - 1].Char)
                << column << "," << row;
        }
    }
    EXPECT_EQ(WorldHeader.Template[39][9].Char, 'a');
}

}  // namespace
}  // namespace editor_testing
