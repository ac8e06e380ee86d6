// Leaving a map or the template: what counts as a change, the prompt, and the
// bytes that reach VMAP.DAT and VWORLD.DAT.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "platform/dosfile.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"
#include "toolkit/screen.h"

namespace editor_testing {
namespace {

// Enter alone takes the prompt's first choice, which saves; leaving unsaved means stepping down
// one choice first, hence the two keys of DontSave.
constexpr uint16_t Save = key::Enter;
const std::initializer_list<uint16_t> DontSave = {key::Down, key::Enter};

// Before is read after OpenMap, so it already contains the opened map, and a later comparison
// shows just what the editor wrote.
class SavePrompt : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        OpenMap(30, 120);
        Number = MapNumberOf(30, 120);
        Before = WorldBytes("VMAP.DAT");
    }
    uint16_t Number = 0;
    std::vector<uint8_t> Before;
};

TEST_F(SavePrompt, UnchangedMapAsksNothingAndWritesNothing) {
    // Moving the cursor edits nothing. The prompt sounds a tone when it opens, so an empty tone
    // list stands for "not asked".
    RunEditor({key::Up, key::Left, key::Esc});
    EXPECT_TRUE(Keys.Tones.empty());
    EXPECT_EQ(WorldBytes("VMAP.DAT"), Before);
}

TEST_F(SavePrompt, SavedCharactersAndColoursLandAtTheirOffsets) {
    // The cursor starts at (40, 10); Ctrl+Up twice makes foreground 1 (15 -> 0 -> 1).
    RunEditor({key::CtrlUp, key::CtrlUp, key::CtrlLeft, 0x1E61, 0x3062, key::Esc, Save});
    // Exactly one tone: the prompt opened once for both typed characters.
    ASSERT_EQ(Keys.Tones.size(), 1u);
    EXPECT_EQ(Keys.Tones[0], std::make_pair(500u, 50u));
    // A stored cell is five bytes: character, attribute, item, special and hard. The attribute
    // starts as 0x0F; Ctrl+Left takes the background from 0 round to 7, and with foreground 1 that
    // gives 0x71.
    EXPECT_EQ(StoredCell(Number, 40, 10), (std::vector<uint8_t>{'a', 0x71, 0, 0, 0}));
    EXPECT_EQ(StoredCell(Number, 41, 10), (std::vector<uint8_t>{'b', 0x71, 0, 0, 0}));
    // The cell behind the typed text keeps its blank and its old colour, so choosing a colour
    // alone recolours nothing.
    EXPECT_EQ(StoredCell(Number, 42, 10), (std::vector<uint8_t>{' ', 0x0F, 0, 0, 0}));
    EXPECT_EQ(WorldBytes("VMAP.DAT").size(), Before.size());
    // Cells is indexed column first and from zero, so (40, 10) is [39][9]. A successful save also
    // brings CurMap up to date.
    EXPECT_EQ(CurMap.Cells[39][9].Char, 'a');
}

TEST_F(SavePrompt, DontSaveWritesNothingAndKeepsTheScreen) {
    Keys.PushKeys({0x1E61, key::Esc});
    Keys.PushKeys(DontSave);
    EditLoop(false, 1, 1, 80, 20);
    EXPECT_EQ(WorldBytes("VMAP.DAT"), Before);
    EXPECT_EQ(CharAt(40, 10), 'a');
    // Typed characters live on the screen until a save copies them into CurMap. Leaving unsaved
    // therefore shows 'a' at (40, 10) while the record still holds the blank.
    EXPECT_EQ(CurMap.Cells[39][9].Char, ' ');
}

TEST_F(SavePrompt, EscOnThePromptSavesNothing) {
    // The first Esc leaves the map and the second one answers the prompt.
    RunEditor({0x1E61, key::Esc, key::Esc});
    EXPECT_EQ(WorldBytes("VMAP.DAT"), Before);
}

TEST_F(SavePrompt, WithThePromptOffAChangedMapIsSavedWithoutABeep) {
    // With the option at 0 no answer is queued: the single Esc both saves and leaves.
    Config.PromptSave = 0;
    RunEditor({0x1E61, key::Esc});
    EXPECT_TRUE(Keys.Tones.empty());
    EXPECT_EQ(StoredCell(Number, 40, 10)[0], 'a');
}

TEST_F(SavePrompt, ChangingOnlyTheChanceCountsAsAChange) {
    // Each call differs from the opened map in one argument at most. The last one passes the
    // stored values and has to come out unchanged, which shows that the earlier results are due to
    // that one argument.
    EXPECT_FALSE(IsUnchanged(false, Rect, "Map 7,080", "RANDOM", 5));
    EXPECT_FALSE(IsUnchanged(false, Rect, "map 7,080", "RANDOM", 0));  // case counts
    EXPECT_FALSE(IsUnchanged(false, Rect, "Map 7,080", "RANDOm", 0));
    EXPECT_TRUE(IsUnchanged(false, Rect, "Map 7,080", "RANDOM", 0));
}

TEST_F(SavePrompt, NameChanceAndRandomKreAreSaved) {
    // The answer has to be queued before the call, because SaveChanges waits for it inside the
    // prompt.
    Keys.PushKey(Save);
    ASSERT_TRUE(SaveChanges(false, Rect, "Castle", "GATE", 50));
    const std::vector<uint8_t> file = WorldBytes("VMAP.DAT");
    const uint32_t at = MapOffset(Number);
    // Strings are stored as a length byte followed by the text: "Castle" is 6 at offset 0 with its
    // letters at 1 to 6, and "GATE" is 4 at 21 with its letters at 22 to 25. The chance takes two
    // bytes, low byte first, so 50 is 50, 0.
    EXPECT_EQ(file[at], 6);
    EXPECT_EQ(std::string(file.begin() + at + 1, file.begin() + at + 7), "Castle");
    EXPECT_EQ(file[at + 21], 4);
    EXPECT_EQ(std::string(file.begin() + at + 22, file.begin() + at + 26), "GATE");
    EXPECT_EQ(file[at + 39], 50);
    EXPECT_EQ(file[at + 40], 0);
}

// The same start as SavePrompt, but with an editing window smaller than the map. UseWindow comes
// before OpenMap, so the map is opened with the window already in force.
class SavePromptInWindow : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        UseWindow(10, 5, 30, 15);
        OpenMap(30, 120);
        Number = MapNumberOf(30, 120);
        Before = WorldBytes("VMAP.DAT");
    }
    uint16_t Number = 0;
    std::vector<uint8_t> Before;
};

// Characters are compared and saved within Rect alone. What stands on the screen outside it may
// belong to something else, so the 'x' at (5, 5) must not end up in the map.
TEST_F(SavePromptInWindow, CharacterOutsideTheWindowIsNeitherNoticedNorSaved) {
    CurColour = 0x0F;
    PutChar(5, 5, 'x');
    EXPECT_TRUE(IsUnchanged(false, Rect, CurMap.Name.Get(), CurMap.RandomKre.Get(), CurMap.Chance));
    ItemGrid(10, 5) = 1;  // inside, so that something is saved
    Keys.PushKey(Save);
    ASSERT_TRUE(SaveChanges(false, Rect, CurMap.Name.Get(), CurMap.RandomKre.Get(), CurMap.Chance));
    EXPECT_EQ(StoredCell(Number, 5, 5)[0], ' ');
}

// The item, special and hard grids cover the whole 80 by 20 map whatever the window is, unlike the
// characters. The three cells lie outside the window, (80, 20) being the map's last cell, and each
// value goes to its own byte: 2, 3 or 4.
TEST_F(SavePromptInWindow, ItemOutsideTheWindowIsNoticedAndSaved) {
    ItemGrid(2, 2) = 7;
    SpecialGrid(3, 2) = 4;
    HardGrid(80, 20) = 1;
    EXPECT_FALSE(IsUnchanged(false, Rect, CurMap.Name.Get(), CurMap.RandomKre.Get(), CurMap.Chance));
    Keys.PushKey(Save);
    ASSERT_TRUE(SaveChanges(false, Rect, CurMap.Name.Get(), CurMap.RandomKre.Get(), CurMap.Chance));
    EXPECT_EQ(StoredCell(Number, 2, 2)[2], 7);
    EXPECT_EQ(StoredCell(Number, 3, 2)[3], 4);
    EXPECT_EQ(StoredCell(Number, 80, 20)[4], 1);
}

TEST_F(SavePromptInWindow, EditorStartsInTheMiddleOfTheWindow) {
    // The start is halfway between the edges: (10 + 30) / 2 = 20 and (5 + 15) / 2 = 10. The status
    // row counts from the window's corner, so it shows 20 - 10 + 1 = 11 and 10 - 5 + 1 = 6.
    RunEditor({key::Esc});
    // (20, 10) is column 11, row 6 of the window.
    EXPECT_EQ(TextAt(1, 25, 7), "(11, 6)");
}

class HotSpotSaving : public EditorScenario {
protected:
    // Two maps, so that the first one cannot grow in place.
    void SetUp() override {
        EditorScenario::SetUp();
        OpenMap(30, 120);
        OpenMap(30, 121);
        // Opened again to make the first map current; otherwise the hot spot would be appended to
        // the second one.
        OpenMap(30, 120);
        Number = MapNumberOf(30, 120);
        HotSpot spot;
        spot.Column = 11;
        spot.Row = 4;
        spot.Command.SetClean("KRE DOOR");
        AppendHotSpot(spot);
        // The hot spot takes the way through the file, so that the tests start from a stored map
        // whose list, grid and screen agree.
        ASSERT_TRUE(WriteMap());
        ASSERT_TRUE(ReadMap(Number));
        DrawMap();
    }
    uint16_t Number = 0;
};

TEST_F(HotSpotSaving, MovingAHotSpotLeftCountsAsAChangeAndSavesItsNewColumn) {
    ASSERT_EQ(GridCommand(11, 4), "KRE DOOR");
    EditorState state = StateAt(10, 4);
    // Delete pulls the rest of the row one cell to the left, and the hot spot travels with its
    // cell.
    Press(state, key::Delete);  // the cell before it: the hot spot moves to column 10
    EXPECT_EQ(GridCommand(10, 4), "KRE DOOR");
    EXPECT_FALSE(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance));
    const auto sizeBefore = WorldBytes("VMAP.DAT").size();
    Keys.PushKey(Save);
    ASSERT_TRUE(SaveChanges(false, Rect, state.Name, state.RandomKre, state.Chance));
    const std::vector<uint8_t> file = WorldBytes("VMAP.DAT");
    EXPECT_EQ(file.size(), sizeBefore);  // same count: rewritten in place
    // The hot spots follow the fixed part of the map, which includes 80 * 20 cells of 5 bytes,
    // 8000 in all. In a hot spot, byte 0 is the column, byte 1 the row, and the command text
    // starts at byte 3.
    const uint32_t spotAt = MapOffset(Number) + 8043;
    EXPECT_EQ(file[spotAt], 10);
    EXPECT_EQ(file[spotAt + 1], 4);
    EXPECT_EQ(std::string(file.begin() + spotAt + 3, file.begin() + spotAt + 11), "KRE DOOR");
    // After a real save the list is empty; the grid is what the hot spots were collected from.
    EXPECT_TRUE(HotSpotList.empty());
}

TEST_F(HotSpotSaving, AddedHotSpotGrowsTheMapAndMovesTheNextOne) {
    const auto sizeBefore = WorldBytes("VMAP.DAT").size();
    const uint32_t nextBefore = MapOffset(MapNumberOf(30, 121));
    HotSpotGrid(1, 1).Command.Set("GN 1,1,1");
    Keys.PushKey(Save);
    ASSERT_TRUE(SaveChanges(false, Rect, CurMap.Name.Get(), CurMap.RandomKre.Get(), CurMap.Chance));
    // One stored hot spot takes 23 bytes. The file grows by that much and the map behind moves by
    // the same distance, so its offset has to be updated along with the data.
    EXPECT_EQ(WorldBytes("VMAP.DAT").size(), sizeBefore + 23);
    EXPECT_EQ(MapOffset(MapNumberOf(30, 121)), nextBefore + 23);
    // Row by row: (1, 1) comes before (11, 4).
    const std::vector<uint8_t> file = WorldBytes("VMAP.DAT");
    const uint32_t spotAt = MapOffset(Number) + 8043;
    EXPECT_EQ(file[spotAt], 1);
    EXPECT_EQ(file[spotAt + 23], 11);
    EXPECT_EQ(static_cast<int>(CurMap.HotSpotCount), 2);
}

TEST_F(HotSpotSaving, HotSpotsSavedInAnotherOrderAreRewrittenInPlace) {
    HotSpot later;
    later.Column = 3;
    later.Row = 2;
    later.Command.SetClean("KRE EARLY");
    ASSERT_TRUE(ReadMap(Number));
    // The file now holds (11, 4) before (3, 2), while a save collects the grid row by row and
    // writes (3, 2) first. Two hot spots remain two, so neither the file size nor the next map's
    // offset may change.
    AppendHotSpot(later);  // stored behind (11, 4), though it lies above it
    ASSERT_TRUE(WriteMap());
    ASSERT_TRUE(ReadMap(Number));
    DrawMap();
    const auto sizeBefore = WorldBytes("VMAP.DAT").size();
    const uint32_t nextBefore = MapOffset(MapNumberOf(30, 121));
    CurColour = 0x0F;
    // An edit, so that the map counts as changed and the save goes ahead.
    PutChar(1, 1, 'x');
    Keys.PushKey(Save);
    ASSERT_TRUE(SaveChanges(false, Rect, CurMap.Name.Get(), CurMap.RandomKre.Get(), CurMap.Chance));
    EXPECT_EQ(WorldBytes("VMAP.DAT").size(), sizeBefore);
    EXPECT_EQ(MapOffset(MapNumberOf(30, 121)), nextBefore);
    const std::vector<uint8_t> file = WorldBytes("VMAP.DAT");
    const uint32_t spotAt = MapOffset(Number) + 8043;
    EXPECT_EQ(file[spotAt], 3);
    EXPECT_EQ(file[spotAt + 1], 2);
    EXPECT_EQ(file[spotAt + 23], 11);
    EXPECT_EQ(file[spotAt + 24], 4);
}

TEST_F(HotSpotSaving, RemovedHotSpotIsAChange) {
    // A command of length 0 is how the grid marks a cell without a hot spot.
    HotSpotGrid(11, 4).Command.Length = 0;
    EXPECT_FALSE(IsUnchanged(false, Rect, CurMap.Name.Get(), CurMap.RandomKre.Get(), CurMap.Chance));
}

// No key is queued because no prompt may open. SaveChanges still returns true, since nothing is
// left to save, and the list keeps its one entry, unlike after a real save.
TEST_F(HotSpotSaving, UnchangedMapKeepsItsHotSpotList) {
    ASSERT_TRUE(SaveChanges(false, Rect, CurMap.Name.Get(), CurMap.RandomKre.Get(), CurMap.Chance));
    EXPECT_EQ(HotSpotList.size(), 1u);
}

class FailedSave : public SavePrompt {};

TEST_F(FailedSave, MemoryStillDescribesTheFileAndTheEditsCountAsChanges) {
    HotSpotGrid(3, 3).Command.Set("KRE NEW");
    CurColour = 0x0F;
    PutChar(40, 10, 'z');
    // Copied after the edits: these sit in the grid and on the screen, so CurMap still matches the
    // file.
    const MapRecord stored = CurMap;
    // Armed only now, when the fixture has finished its own file work.
    platform::ArmFileFault(platform::FileFaultKind::Stop, 1);
    Keys.PushKey(Save);
    Keys.PushKey(key::Enter);  // closes the warning box
    EXPECT_FALSE(SaveChanges(false, Rect, "Renamed", "RANDOM", 0));
    platform::DisarmFileFault();
    // If CurMap took over the new name or cells before the write succeeded, the next comparison
    // would find no difference and the edits would be lost without a question.
    EXPECT_EQ(std::memcmp(&CurMap, &stored, sizeof(MapRecord)), 0);
    EXPECT_EQ(CharAt(40, 10), 'z');
    EXPECT_EQ(GridCommand(3, 3), "KRE NEW");
    EXPECT_FALSE(IsUnchanged(false, Rect, "Renamed", "RANDOM", 0));
    EXPECT_EQ(WorldBytes("VMAP.DAT"), Before);
}

TEST_F(FailedSave, EscStaysInTheEditorUntilTheMapIsSavedOrLeftUnsaved) {
    platform::ArmFileFault(platform::FileFaultKind::Stop, 1);
    // Type, leave, save (fails, warning closed), still editing: leave again
    // without saving.
    Keys.PushKeys({0x1E61, key::Esc, Save, key::Enter, 0x3062, key::Esc});
    Keys.PushKeys(DontSave);
    EditLoop(false, 1, 1, 80, 20);
    platform::DisarmFileFault();
    // No key left over means that both prompts and the warning took their answers in the expected
    // order.
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(TextAt(40, 10, 2), "ab");
    EXPECT_EQ(WorldBytes("VMAP.DAT"), Before);
}

TEST_F(FailedSave, RetryAfterTheDiskRecoversSavesEverything) {
    platform::ArmFileFault(platform::FileFaultKind::Stop, 1);
    Keys.PushKeys({0x1E61, key::Esc, Save, key::Enter});
    Keys.OnWaitKey = [&] {
        // The queue runs dry once the first save has failed and its warning is closed, with the
        // editor waiting again. The fault is lifted at that moment, so the second save meets a
        // working disk.
        if (Keys.KeysLeft() == 0) {
            platform::DisarmFileFault();
            Keys.PushKeys({key::Esc, Save});
            Keys.OnWaitKey = nullptr;
        }
    };
    EditLoop(false, 1, 1, 80, 20);
    EXPECT_EQ(StoredCell(Number, 40, 10)[0], 'a');
}

// The name goes into the file first, so the tests can see that saving a template leaves it intact.
// The screen is then blanked, because the template's cells are taken from there.
class TemplateSave : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        WorldHeader.Name.SetClean("Vale");
        ASSERT_TRUE(SaveWorldHeader());
        ClearScreen();
    }
    void ClearScreen() {
        CurColour = 0x0F;
        FillBox(1, 1, 80, 25, ' ');
    }
};

TEST_F(TemplateSave, TemplateLineAndModeOnTheStatusRows) {
    RunTemplateEditor({key::Esc});
    // The text starts in column 23, behind 22 blanks, which is why the colours are checked at
    // columns 1 and 23.
    EXPECT_EQ(RowText(21), "                      Editting Template.  Hit TAB for Help.");
    EXPECT_EQ(AttrAt(23, 21), 0x1A);
    EXPECT_EQ(AttrAt(1, 21), 0x1F);
    EXPECT_EQ(TextAt(17, 25, 17), "  Edit Template  ");
}

TEST_F(TemplateSave, SavedTemplateCellsLandColumnByColumn) {
    // Home and PgUp bring the cursor to (1, 1), whose character and attribute are the first pair
    // of the template, at offset 26.
    RunTemplateEditor({key::Home, key::PgUp, 0x1E61, key::Esc, Save});
    const std::vector<uint8_t> file = WorldBytes("VWORLD.DAT");
    EXPECT_EQ(file[21], 1);  // the template is no longer blank
    EXPECT_EQ(file[26], 'a');
    EXPECT_EQ(file[27], 0x0F);
    EXPECT_EQ(file[26 + 2], ' ');  // (1, 2): the next row of the same column
    EXPECT_EQ(std::string(file.begin() + 1, file.begin() + 5), "Vale");
}

// PromptSave applies to maps alone; a changed template still beeps and asks.
TEST_F(TemplateSave, TemplateIsAskedForEvenWithThePromptOff) {
    Config.PromptSave = 0;
    RunTemplateEditor({0x1E61, key::Esc, key::Esc});
    EXPECT_EQ(Keys.Tones.size(), 1u);
}

TEST_F(TemplateSave, EscOnThePromptRedrawsTheStoredTemplate) {
    // Column first and from zero: [4][2] is the cell at (5, 3).
    WorldHeader.Template[4][2] = {'T', 0x1C};
    ASSERT_TRUE(SaveWorldHeader());
    const auto before = WorldBytes("VWORLD.DAT");
    // The cursor goes to (1, 1) and down to row 3, where six letters cover columns 1 to 6 and so
    // overwrite the 'T' in column 5. It can only come back by a redraw from the stored header.
    RunTemplateEditor({key::PgUp, key::Home, key::Down, key::Down, 0x1E61, 0x1E61, 0x1E61, 0x1E61,
                       0x1E61, 0x1E61, key::Esc, key::Esc});
    EXPECT_EQ(WorldBytes("VWORLD.DAT"), before);
    EXPECT_EQ(CharAt(5, 3), 'T');
    EXPECT_EQ(AttrAt(5, 3), 0x1C);
}

TEST_F(TemplateSave, FailedTemplateSaveKeepsTheStoredHeader) {
    const WorldHeaderRecord stored = WorldHeader;
    CurColour = 0x0F;
    PutChar(1, 1, 'q');
    platform::ArmFileFault(platform::FileFaultKind::Stop, 1);
    // Save answers the prompt, Enter closes the warning about the failed write.
    Keys.PushKeys({Save, key::Enter});
    EXPECT_FALSE(SaveChanges(true, {1, 1, 80, 20}, "Vale", "RANDOM", 0));
    platform::DisarmFileFault();
    // The same rule as for maps: the header in memory changes only with the file, so the 'q' still
    // counts as a change.
    EXPECT_EQ(std::memcmp(&WorldHeader, &stored, sizeof(WorldHeaderRecord)), 0);
    EXPECT_FALSE(IsUnchanged(true, {1, 1, 80, 20}, "Vale", "RANDOM", 0));
}

}  // namespace
}  // namespace editor_testing
