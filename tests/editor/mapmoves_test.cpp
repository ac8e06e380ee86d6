// Moving to other maps: neighbours on the grid, "GN" hot spots, Alt+G.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace editor_testing {
namespace {

// Enter takes the first button of a box, whichever box is open, so the order of queued keys has to
// match the order of the prompts.
constexpr uint16_t Choose1 = key::Enter;

// Fixture for leaving one map for another. It starts on the map at row 5, column 10 of a grid with
// 60 rows of 240 maps, where the number is (row - 1) * 240 + column: 4 * 240 + 10 = 970. Keys for
// prompts are queued before Press, and an empty queue afterwards shows that the expected boxes
// came up.
class MapMoves : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        OpenMap(5, 10);
    }
    // A map at the grid position with a face of its own, the current map kept.
    void AddMapWithFace(uint16_t row, uint16_t column, uint8_t face) {
        // MakeDefaultMap and the writing functions work on the current position and on CurMap, so
        // both are borrowed here and have to be put back at the end.
        const uint16_t keepRow = CurRow, keepColumn = CurCol;
        CurRow = row;
        CurCol = column;
        MapIndexEntry entry;
        MakeDefaultMap(entry);
        ASSERT_TRUE(SaveMap());
        // A single character fills the map, so one look at the screen tells which map was opened.
        for (auto& col : CurMap.Cells)
            for (MapCell& cell : col) cell = MapCell{face, 0x1A, 0, 0, 0};
        CurMap.Name.Set(std::string("Face ") + static_cast<char>(face));
        ASSERT_TRUE(WriteMap());
        CurRow = keepRow;
        CurCol = keepColumn;
        // Restoring the position is not enough: CurMap still holds the new map, and later
        // comparisons and saves need the old one in it.
        ASSERT_TRUE(ReadMap(MapNumberOf(CurRow, CurCol)));
    }
    size_t MapFileSize() const { return WorldBytes("VMAP.DAT").size(); }
};

TEST_F(MapMoves, UpAtTheTopAsksBeforeCreatingAndBackChangesNothing) {
    const auto before = Snapshot();
    const size_t size = MapFileSize();
    EditorState state = StateAt(7, 1);
    Keys.PushKey(key::Esc);  // "[Back]"
    Press(state, key::Up);
    // An empty queue proves that the prompt took the Esc; without the prompt the key would still
    // be waiting.
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(CurRow, 5);
    EXPECT_EQ(state.CursorRow, 1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(MapFileSize(), size);
}

TEST_F(MapMoves, CreatingTheMapAboveSavesTheOldOneAndWritesABlankMap) {
    const size_t size = MapFileSize();
    EditorState state = StateAt(7, 1);
    Press(state, 0x1E61);  // a change on the old map: "a" at (7, 1)
    Keys.PushKeys({Choose1, Choose1});  // "Create new map", then "Save Changes"
    Press(state, key::Up);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(CurRow, 4);
    EXPECT_EQ(CurCol, 10);
    // Moving up enters the new map at its bottom row and keeps the column. That is 8 and not 7,
    // because typing "a" had already advanced the cursor.
    EXPECT_EQ(state.CursorRow, 20);
    EXPECT_EQ(state.CursorColumn, 8);
    EXPECT_EQ(state.Name, "Map 730");
    EXPECT_EQ(StoredCell(MapNumberOf(5, 10), 7, 1)[0], 'a');
    // The file grows by one map only: the old map is saved in the space it already had, and the
    // new one is added.
    EXPECT_EQ(MapFileSize(), size + 8043);
    EXPECT_EQ(CharAt(7, 1), ' ');  // the new blank map is on the screen
    EXPECT_EQ(TextAt(7, 21, 7), "Map 730");
}

TEST_F(MapMoves, WithoutTheCreatePromptTheMapIsCreatedAtOnce) {
    Config.PromptCreate = 0;
    EditorState state = StateAt(80, 9);
    // No keys are queued: the create prompt is switched off, and the old map has no change that
    // would call for the save prompt. Moving right enters at column 1.
    Press(state, key::Right);
    EXPECT_EQ(CurCol, 11);
    EXPECT_EQ(state.CursorColumn, 1);
    MapIndexEntry entry;
    EXPECT_TRUE(FindMapEntry(MapNumberOf(5, 11), entry));
}

TEST_F(MapMoves, ExistingNeighbourIsOpenedWithoutAskingAndCtrlKeysKeepTheCursor) {
    AddMapWithFace(6, 10, 'S');
    EditorState state = StateAt(33, 7);
    // An arrow would enter the next map at the opposite edge, but the Ctrl keys leave the cursor
    // at (33, 7). The target is map 5 * 240 + 10 = 1210.
    Press(state, key::CtrlPgDn);
    EXPECT_EQ(CurRow, 6);
    EXPECT_EQ(state.CursorColumn, 33);
    EXPECT_EQ(state.CursorRow, 7);
    EXPECT_EQ(CharAt(1, 1), 'S');
    EXPECT_EQ(AttrAt(1, 1), 0x1A);
    EXPECT_EQ(state.Name, "Face S");
}

TEST_F(MapMoves, GridEdgesRefuseToMove) {
    OpenMap(1, 1);
    const auto before = Snapshot();
    EditorState state = StateAt(1, 1);
    // The cursor stands in the corner, so the arrows also try to leave the map. Row and column 1
    // are the lower limits of the grid, 60 and 240 the upper ones.
    Press(state, {key::Up, key::Left, key::CtrlPgUp, key::CtrlHome});
    EXPECT_EQ(CurRow, 1);
    EXPECT_EQ(CurCol, 1);
    EXPECT_EQ(Snapshot(), before);
    OpenMap(60, 240);
    EditorState corner = StateAt(80, 20);
    Press(corner, {key::Down, key::Right, key::CtrlPgDn, key::CtrlEnd});
    EXPECT_EQ(CurRow, 60);
    EXPECT_EQ(CurCol, 240);
}

TEST_F(MapMoves, FailedSaveOfTheOldMapStaysOnIt) {
    AddMapWithFace(5, 11, 'R');
    EditorState state = StateAt(80, 9);
    Press(state, 0x1E61);
    // The fault is armed only now, because AddMapWithFace has to write its map without an error.
    // It is disarmed before the checks.
    platform::ArmFileFault(platform::FileFaultKind::Stop, 1);
    Keys.PushKeys({Choose1, key::Enter});  // save, then close the warning
    Press(state, key::Right);
    platform::DisarmFileFault();
    EXPECT_EQ(CurCol, 10);
    EXPECT_EQ(CharAt(80, 9), 'a');
    EXPECT_EQ(state.CursorColumn, 80);
    // The typed 'a' must still count as unsaved after the failed write, so that it can be saved
    // later.
    EXPECT_FALSE(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance));
}

TEST_F(MapMoves, GoHotSpotJumpsToTheNamedCell) {
    AddMapWithFace(2, 1, 'G');  // map 241
    // The command gives map number, column and row. Map 241 is (2 - 1) * 240 + 1, the first map of
    // grid row 2.
    HotSpotGrid(20, 10).Command.Set("GN 241,1,1");
    // With the prompt off, the changed map is saved without asking, so no key is queued for it.
    Config.PromptSave = 0;
    EditorState state = StateAt(20, 10);
    Press(state, key::Enter);
    EXPECT_EQ(CurRow, 2);
    EXPECT_EQ(CurCol, 1);
    EXPECT_EQ(state.CursorColumn, 1);
    EXPECT_EQ(state.CursorRow, 1);
    EXPECT_EQ(CharAt(40, 10), 'G');
    // The old map was saved with its new hot spot.
    ASSERT_TRUE(ReadMap(MapNumberOf(5, 10)));
    ASSERT_EQ(HotSpotList.size(), 1u);
    EXPECT_EQ(HotSpotList.front().Command.Get(), "GN 241,1,1");
}

struct GoCase {
    const char* Command;
    bool Jumps;
    // Tells whether the old map, with its new hot spot, was written before the jump was given up.
    bool Saves;  // a command without a map number stops before the save prompt
};

TEST_F(MapMoves, GoHotSpotsThatLeadNowhereStayAndRereadTheMap) {
    AddMapWithFace(2, 1, 'G');
    // Row 25 and column 0 lie outside the map, 242 has no map, and 70000 is above the highest
    // number, 14400. Zero counts as no number. The last case shows that small letters and blanks
    // around the numbers are accepted.
    const GoCase cases[] = {
        {"GN 241,1,25", false, true}, {"GN 241,0,1", false, true}, {"GN 242,1,1", false, true},
        {"GN 70000,1,1", false, true}, {"GN 0,1,1", false, false},  {"GN", false, false},
        {"GN241,1,1", false, true},  {"gn 241, 80 , 20", true, true},
    };
    for (const GoCase& c : cases) {
        // Each case starts from the opened map again, since the previous one may have jumped away
        // or left its command in the grids.
        OpenMap(5, 10);
        HotSpotGrid(20, 10).Command.Set(c.Command);
        Config.PromptSave = 0;
        EditorState state = StateAt(20, 10);
        Press(state, key::Enter);
        EXPECT_EQ(CurRow, c.Jumps ? 2 : 5) << c.Command;
        if (c.Jumps) {
            EXPECT_EQ(state.CursorColumn, 80);
            EXPECT_EQ(state.CursorRow, 20);
            continue;
        }
        // Memory describes the map still on the screen, saved with its hot spot
        // (the number is read from the fourth character on: "GN241" names map 41).
        EXPECT_EQ(CharAt(20, 10), ' ') << c.Command;
        // Where the command stopped early, the hot spot exists only in the grid, so the map must
        // still count as changed.
        EXPECT_EQ(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance), c.Saves) << c.Command;
    }
}

TEST_F(MapMoves, GoTargetBeyondASmallWindowStaysInsideIt) {
    EditorScenario::UseWindow(1, 1, 80, 20);
    AddMapWithFace(2, 1, 'G');
    // The target (80, 20) is valid for the map but outside this window, so the cursor ends at the
    // nearest corner, (30, 15).
    Rect = {10, 5, 30, 15};
    HotSpotGrid(20, 10).Command.Set("GN 241,80,20");
    Config.PromptSave = 0;
    EditorState state = StateAt(20, 10);
    Press(state, key::Enter);
    EXPECT_EQ(CurRow, 2);
    EXPECT_EQ(state.CursorColumn, 30);
    EXPECT_EQ(state.CursorRow, 15);
}

TEST_F(MapMoves, AltGJumpsByNumberAndKeepsTheCursor) {
    AddMapWithFace(2, 1, 'G');
    EditorState state = StateAt(33, 4);
    // The number and its Enter are the only keys needed: nothing was changed, so there is no save
    // prompt.
    Keys.PushText("241\r");
    Press(state, key::AltG);
    EXPECT_EQ(CurRow, 2);
    EXPECT_EQ(CurCol, 1);
    EXPECT_EQ(state.CursorColumn, 33);
    EXPECT_EQ(state.CursorRow, 4);
    EXPECT_EQ(CharAt(1, 1), 'G');
    EXPECT_EQ(TextAt(7, 21, 6), "Face G");
}

TEST_F(MapMoves, AltGShowsTheCurrentNumberAndEscStaysOnTheMap) {
    EditorState state = StateAt(33, 4);
    // The box is gone by the time Press returns, so its text is read from the hook that runs while
    // it waits for a key.
    Keys.OnWaitKey = [&] {
        Keys.OnWaitKey = nullptr;
        EXPECT_NE(RowText(11).find("Go Where?"), std::string::npos);
        EXPECT_NE(RowText(13).find("Map #970"), std::string::npos);
    };
    Keys.PushKey(key::Esc);
    Press(state, key::AltG);
    EXPECT_EQ(CurRow, 5);
    EXPECT_EQ(CurCol, 10);
}

TEST_F(MapMoves, AltGToANumberWithoutAMapStaysAfterThePrompt) {
    EditorState state = StateAt(33, 4);
    Press(state, 0x1E61);
    // The highest map number is 60 * 240 = 14400, so 14401 cannot exist. The save prompt comes
    // before that is found out, which is why the change is stored although the jump fails.
    Keys.PushText("14401\r");
    Keys.PushKey(Choose1);  // save the change
    Press(state, key::AltG);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(CurRow, 5);
    EXPECT_EQ(CurCol, 10);
    EXPECT_EQ(StoredCell(MapNumberOf(5, 10), 33, 4)[0], 'a');
    // Memory describes the saved map again: nothing more to save.
    EXPECT_TRUE(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance));
}

TEST_F(MapMoves, TemplateEditorNeverJumpsToAMap) {
    AddMapWithFace(2, 1, 'G');
    const size_t size = MapFileSize();
    CurColour = 0x0F;
    PutChar(1, 1, 'T');  // the template on the screen
    HotSpotGrid(20, 10).Command.Set("GN 241,1,1");  // left in the grids by the last map
    EditorState state = StateAt(20, 10);
    // Enter ignores the hot spot in the grids and acts as it does on a plain cell: left edge, next
    // row.
    Press(state, key::Enter, true);
    EXPECT_EQ(state.CursorColumn, 1);
    EXPECT_EQ(state.CursorRow, 11);
    Keys.PushText("241\r");
    Press(state, key::AltG, true);
    // The four characters of "241\r" are still queued, so Alt+G did not read a number.
    EXPECT_EQ(Keys.KeysLeft(), 4u);  // no box was opened
    EXPECT_EQ(CurRow, 5);
    EXPECT_EQ(CharAt(1, 1), 'T');
    EXPECT_EQ(MapFileSize(), size);
}

// Fixture for Ctrl+N on map 970. The name, the chance and the random KRE are edited in place on
// row 21, while row 24 shows the prompt for the current field.
class NamingAMap : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        OpenMap(5, 10);
    }
};

TEST_F(NamingAMap, NameChanceAndRandomKreAreTypedOnTheMapLine) {
    EditorState state = StateAt(40, 10);
    // Each field ends with Enter, and the first typed character replaces the old value: the result
    // is "Castle Gate", with nothing left of "Map 970".
    Keys.PushText("Castle Gate\r50\rGATE\r");
    Press(state, key::CtrlN);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(state.Name, "Castle Gate");
    EXPECT_EQ(state.Chance, 50);
    EXPECT_EQ(state.RandomKre, "GATE");
    EXPECT_EQ(RowText(21).substr(6), "Castle Gate (Map 970), 1:50 of GATE. TAB = Help.");
    EXPECT_EQ(RowText(24), "");
    // CurMap keeps the stored values until the map is saved.
    EXPECT_EQ(CurMap.Name.Get(), "Map 970");
    EXPECT_FALSE(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance));
}

TEST_F(NamingAMap, ChanceOfZeroShowsOneWhileTypedAndSkipsTheKreQuestion) {
    EditorState state = StateAt(40, 10);
    std::string chanceLine;
    Keys.OnWaitKey = [&] {
        // Only the first wait in the chance field is kept, so the line is seen as it stands before
        // a key is read.
        if (RowText(24).rfind("Chances", 0) == 0 && chanceLine.empty()) chanceLine = RowText(21);
    };
    // One Enter keeps the name and one keeps the chance of 0. A third field would need another
    // key, so two are enough only if the KRE question is skipped.
    Keys.PushKeys({key::Enter, key::Enter});
    Press(state, key::CtrlN);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_NE(chanceLine.find(" 1:"), std::string::npos) << chanceLine;
    EXPECT_EQ(state.Chance, 0);
    EXPECT_EQ(state.RandomKre, "RANDOM");
    EXPECT_TRUE(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance));
}

TEST_F(NamingAMap, ChanceIsKeptInSixteenBits) {
    EditorState state = StateAt(40, 10);
    Keys.PushText("\r99999\r\r");
    Press(state, key::CtrlN);
    // 99999 - 65536 leaves 34463. As this is not zero, the KRE question follows and takes the last
    // Enter.
    EXPECT_EQ(state.Chance, 99999 % 65536);
}

// Row 21 as it stood while a field of Ctrl+N waited for its first key.
struct MapLineShot {
    std::string Text;
    // One attribute per screen column; entry 0 is a filler so that the index equals the column.
    std::vector<uint8_t> Attrs;
};

TEST_F(NamingAMap, ChanceAndRandomKreAreTypedWhereTheMapLineShowsThem) {
    struct GridCase {
        uint16_t Row, Column;
        int Digits;  // of the map number
    };
    // The numbers are 1, 12, 241, 970, 1234 and 14400. Each length from one to five digits occurs,
    // because the digits push the later fields to the right.
    const GridCase places[] = {{1, 1, 1}, {1, 12, 2}, {2, 1, 3}, {5, 10, 3}, {6, 34, 4}, {60, 240, 5}};
    for (const GridCase& place : places) {
        for (const std::string name : {"", "Hall", "Twenty characters ok"}) {
            SCOPED_TRACE(std::to_string(MapNumberOf(place.Row, place.Column)) + " '" + name + "'");
            CurRow = place.Row;
            CurCol = place.Column;
            EditorState state = StateAt(40, 10);
            state.Name = name;
            state.Chance = 7;
            state.RandomKre = "RANDOM";
            MapLineShot chanceShot, kreShot;
            Keys.OnWaitKey = [&] {
                MapLineShot* shot = RowText(24).rfind("Chances", 0) == 0 ? &chanceShot
                                    : RowText(24).rfind("Which", 0) == 0 ? &kreShot
                                                                          : nullptr;
                // The hook runs again for later keys, and by then typing has changed the field; a
                // shot already taken must not be overwritten.
                if (shot == nullptr || !shot->Text.empty()) return;
                shot->Text = " " + TextAt(1, 21, 80);  // index = column
                for (int c = 0; c <= 80; ++c) shot->Attrs.push_back(c == 0 ? 0 : AttrAt(c, 21));
            };
            Keys.PushText("\r50\rGATE\r");
            Press(state, key::CtrlN);
            ASSERT_EQ(Keys.KeysLeft(), 0u);
            ASSERT_FALSE(chanceShot.Text.empty());
            ASSERT_FALSE(kreShot.Text.empty());
            // "name (Map N), 1:" from column 7: the chance follows the colon.
            const size_t chance = 7 + name.size() + 6 + static_cast<size_t>(place.Digits) + 5;
            // For "Hall" on map 970 the chance is at 7 + 4 + 6 + 3 + 5 = 25: the 6 is " (Map " and
            // the 5 is "), 1:".
            EXPECT_EQ(chanceShot.Text.substr(chance - 2, 2), "1:");
            // The field is five columns wide, enough for 65535, so "7" is followed by four blanks
            // before " of ".
            EXPECT_EQ(chanceShot.Text.substr(chance, 9), "7     of ");
            EXPECT_EQ(chanceShot.Attrs[chance], 0x30);  // the old value, highlighted
            for (size_t c = chance + 1; c < chance + 5; ++c) EXPECT_EQ(chanceShot.Attrs[c], 0x4F) << c;
            EXPECT_NE(chanceShot.Attrs[chance + 5], 0x4F);
            // "1:50 of " and then the random KRE.
            const size_t kre = chance + 2 + 4;
            // Once entered, the chance takes only its own two digits and the rest closes up. With
            // the chance at column 25 the KRE starts at 25 + 2 + 4 = 31.
            EXPECT_EQ(kreShot.Text.substr(kre - 4, 4), " of ");
            EXPECT_EQ(kreShot.Text.substr(kre, 17), PadRight("RANDOM", 17));
            for (size_t c = kre; c < kre + 6; ++c) EXPECT_EQ(kreShot.Attrs[c], 0x30) << c;
            for (size_t c = kre + 6; c < kre + 17; ++c) EXPECT_EQ(kreShot.Attrs[c], 0x4F) << c;
            EXPECT_EQ(state.Chance, 50);
            EXPECT_EQ(state.RandomKre, "GATE");
            // The hook refers to the two shots of this pass, which end with it, so it must not
            // stay set for the next one.
            Keys.OnWaitKey = nullptr;
        }
    }
}

TEST_F(NamingAMap, PromptsFollowEachOther) {
    EditorState state = StateAt(40, 10);
    std::vector<std::string> prompts;
    Keys.OnWaitKey = [&] {
        // The hook can run several times within one field, so a prompt is recorded only when row
        // 24 differs from the last one.
        if (prompts.empty() || prompts.back() != RowText(24)) prompts.push_back(RowText(24));
    };
    // The chance of 3 is needed here: with 0 the third prompt would not appear.
    Keys.PushText("\r3\r\r");
    Press(state, key::CtrlN);
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0], "Name this map screen");
    EXPECT_EQ(prompts[1], "Chances of running a random KRE are 1 in (1 to 65535, 0 = never)");
    EXPECT_EQ(prompts[2], "Which random KRE to run");
}

}  // namespace
}  // namespace editor_testing
