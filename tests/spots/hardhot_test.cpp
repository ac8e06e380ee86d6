// Hards+Hots mode, the spot overview and the hot-spot prompt: the marks on the
// screen, the working grids, the screen given back, and the bytes saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "editor/modes.h"
#include "editor/status.h"
#include "platform/console.h"
#include "spots/hardhot.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace editor_testing {
namespace {

constexpr uint16_t Space = 0x3920, KeyB = 0x3062, KeyH = 0x2368, KeyN = 0x316E, KeyX = 0x2D78;
constexpr uint16_t AltH = 0x2300, AltS = 0x1F00, AltM = 0x3200;

class HardsAndHots : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        // Every cell a look of its own; no foreground equals its background,
        // so no cursor arrows appear.
        for (int c = 1; c <= 80; ++c) {
            for (int r = 1; r <= 20; ++r) {
                MapCell& cell = CurMap.Cells[c - 1][r - 1];
                cell.Char = static_cast<uint8_t>('a' + (c + r) % 26);
                cell.Attr = static_cast<uint8_t>(16 * (r % 8) + 8 + c % 7);
            }
        }
        UseMapWindow(1, 1, 80, 20);
    }
    void UseMapWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
        DrawWithWindow(x1, y1, x2, y2);
        ShowMode(0);
    }
    // Runs the mode from the cursor with the keys and a final Esc.
    void RunMode(uint8_t& column, uint8_t& row, std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        Keys.PushKey(key::Esc);
        HardHotMode(column, row, Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
        EXPECT_EQ(Keys.KeysLeft(), 0u);
    }
    void ExpectOwnLook(size_t shot, int c, int r) const {
        const MapCell& cell = CurMap.Cells[c - 1][r - 1];
        EXPECT_EQ(ShotChar(shot, c, r), cell.Char) << "shot " << shot << " at " << c << "," << r;
        EXPECT_EQ(ShotAttr(shot, c, r), cell.Attr) << "shot " << shot << " at " << c << "," << r;
    }
    void ExpectMark(size_t shot, int c, int r, uint8_t character, uint8_t attribute) const {
        EXPECT_EQ(ShotChar(shot, c, r), character) << "shot " << shot << " at " << c << "," << r;
        EXPECT_EQ(ShotAttr(shot, c, r), attribute) << "shot " << shot << " at " << c << "," << r;
    }
    void ExpectHardMark(size_t shot, int c, int r) const { ExpectMark(shot, c, r, 'X', 0x04); }
    void ExpectHotMark(size_t shot, int c, int r) const { ExpectMark(shot, c, r, '*', 0x8C); }
    // The number of the last key wait so far.
    size_t LastShot() const { return Screens.size() - 1; }
};

TEST_F(HardsAndHots, SpaceCyclesPlainHardPlainAndStepsRight) {
    RecordScreens();
    uint8_t c = 10, r = 5;
    RunMode(c, r, {Space, key::Left, Space, key::Left, Space});
    ASSERT_EQ(Screens.size(), 6u);
    ExpectOwnLook(0, 10, 5);
    ExpectHardMark(1, 10, 5);
    ExpectOwnLook(1, 11, 5);  // the cursor stepped right and left the next cell alone
    ExpectOwnLook(3, 10, 5);  // its look comes back from the snapshot
    ExpectHardMark(5, 10, 5);
    EXPECT_EQ(HardGrid(10, 5), 1);
    EXPECT_EQ(HardGrid(11, 5), 0);
    EXPECT_EQ(c, 11);
    EXPECT_EQ(r, 5);
}

TEST_F(HardsAndHots, AHardByteOtherThanOneIsNotHard) {
    HardGrid(10, 5) = 2;
    RecordScreens();
    uint8_t c = 10, r = 5;
    RunMode(c, r, {Space});
    ExpectOwnLook(0, 10, 5);  // no mark on entry
    ExpectHardMark(1, 10, 5);
    EXPECT_EQ(HardGrid(10, 5), 1);
}

TEST_F(HardsAndHots, CommandOnAHardCellMakesItHardAndHotAndSpaceClearsBoth) {
    HardGrid(20, 8) = 1;
    RecordScreens();
    uint8_t c = 20, r = 8;
    Keys.PushKey(key::Enter);
    Keys.PushText("KRE TOWN\r");
    RunMode(c, r, {Space});
    // Waits: the first key, nine in the prompt, Space, Esc.
    ASSERT_EQ(Screens.size(), 12u);
    ExpectHardMark(0, 20, 8);
    // The prompt on row 23, then the empty field.
    ExpectMark(1, 25, 23, 'H', 0x0D);
    ExpectMark(1, 26, 23, 'o', 0x05);
    ExpectMark(1, 27, 23, 't', 0x08);
    for (int i = 0; i < 20; ++i) ExpectMark(1, 34 + i, 23, ' ', 0x4F);
    // Back in the mode: the hot spot is shown, and its command on row 23.
    ExpectHotMark(10, 20, 8);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ShotChar(10, 37 + i, 23), static_cast<uint8_t>(" KRE TOWN "[i])) << i;
        EXPECT_EQ(ShotAttr(10, 37 + i, 23), 0x5F) << i;
    }
    EXPECT_EQ(ShotChar(10, 25, 23), ' ');  // the prompt was cleared
    // Space took the hot spot and the wall away.
    ExpectOwnLook(11, 20, 8);
    EXPECT_EQ(ShotChar(11, 40, 23), ' ');
    EXPECT_EQ(GridCommand(20, 8), "");
    EXPECT_EQ(HardGrid(20, 8), 0);
    EXPECT_EQ(c, 21);
}

TEST_F(HardsAndHots, EmptiedCommandLeavesTheMarkOfWhatRemains) {
    struct Case {
        uint8_t Hard;
        bool Mark;  // a hard mark stays; otherwise the cell's own look
    };
    for (const Case& k : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(int{k.Hard});
        HotSpotGrid(30, 9).Command.Set("GN 2,2,2");
        HardGrid(30, 9) = k.Hard;
        Screens.clear();
        RecordScreens();
        uint8_t c = 30, r = 9;
        RunMode(c, r, {key::Enter, key::Delete, key::Enter});
        ExpectHotMark(0, 30, 9);
        if (k.Mark) {
            ExpectHardMark(LastShot(), 30, 9);
        } else {
            ExpectOwnLook(LastShot(), 30, 9);
        }
        EXPECT_EQ(GridCommand(30, 9), "");
        EXPECT_EQ(HardGrid(30, 9), k.Hard);
    }
}

TEST_F(HardsAndHots, BlockHardAndNotHardPassOverTheHotCell) {
    for (uint8_t hotHard : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int{hotHard});
        ResetGrids();
        HotSpotGrid(31, 6).Command.Set("KRE GATE");
        HardGrid(31, 6) = hotHard;
        Screens.clear();
        RecordScreens();
        uint8_t c = 30, r = 5;
        // Corners (30, 5) and (32, 6), then H; the same block again with N.
        RunMode(c, r, {KeyB, Space, key::Right, key::Right, key::Down, Space, KeyH,
                       KeyB, Space, key::Right, key::Right, key::Down, Space, KeyN});
        ASSERT_EQ(Screens.size(), 15u);
        const size_t afterHard = 7, afterNotHard = 14;
        for (int y = 5; y <= 6; ++y) {
            for (int x = 30; x <= 32; ++x) {
                if (x == 31 && y == 6) continue;
                ExpectHardMark(afterHard, x, y);
                ExpectOwnLook(afterNotHard, x, y);
                EXPECT_EQ(HardGrid(x, y), 0);
            }
        }
        ExpectHotMark(afterHard, 31, 6);
        ExpectHotMark(afterNotHard, 31, 6);
        EXPECT_EQ(HardGrid(31, 6), hotHard);
        ExpectOwnLook(afterHard, 33, 5);  // the block ends at its corner
        ExpectOwnLook(afterHard, 30, 7);
        EXPECT_EQ(c, 30);  // the cursor did not move
        EXPECT_EQ(r, 5);
    }
}

TEST_F(HardsAndHots, BlockPromptAndModeTexts) {
    std::vector<std::string> prompts, modes;
    Keys.OnWaitKey = [&] {
        prompts.push_back(RowText(24));
        modes.push_back(TextAt(17, 25, 17));
    };
    uint8_t c = 30, r = 5;
    RunMode(c, r, {KeyB, Space, Space, KeyX});
    ASSERT_EQ(prompts.size(), 5u);
    EXPECT_EQ(prompts[0], "");
    EXPECT_EQ(prompts[1], "Move to UPPER LEFT corner and press SPACE.");
    EXPECT_EQ(prompts[3], "Select Block Option  Hard Nothard");
    EXPECT_EQ(prompts[4], "");
    EXPECT_EQ(modes[0], CentreText("Hards+Hots mode", 17));
    EXPECT_EQ(modes[1], CentreText("H+H Block mode", 17));
    EXPECT_EQ(modes[3], CentreText("H+H Block mode", 17));
    EXPECT_EQ(modes[4], CentreText("Hards+Hots mode", 17));
    EXPECT_EQ(HardGrid(30, 5), 0);  // any other key does nothing
}

TEST_F(HardsAndHots, TheBKeyIsKnownByItsScanCodeWithEveryModifier) {
    // b, B, Ctrl+B and Alt+B as the terminal front end delivers them.
    for (uint16_t k : {uint16_t{0x3062}, uint16_t{0x3042}, uint16_t{0x3002}, uint16_t{0x3000}}) {
        SCOPED_TRACE(std::to_string(k));
        ResetGrids();
        uint8_t c = 12, r = 4;
        RunMode(c, r, {k, Space, Space, KeyH});
        EXPECT_EQ(HardGrid(12, 4), 1);
        EXPECT_EQ(CurMode, 2);
    }
}

TEST_F(HardsAndHots, EscapedBlockChangesNothing) {
    uint8_t c = 12, r = 4;
    RunMode(c, r, {KeyB, Space, key::Right, key::Esc});
    EXPECT_EQ(HardGrid(12, 4), 0);
    EXPECT_EQ(HardGrid(13, 4), 0);
    EXPECT_EQ(RowText(24), "");
}

TEST_F(HardsAndHots, AnExtendedKeyAtTheBlockPromptIsTakenWhole) {
    // F1 ends the prompt; its scan code must not be typed into the next prompt.
    uint8_t c = 12, r = 4;
    RunMode(c, r, {KeyB, Space, Space, key::F1, key::Enter, key::Enter});
    EXPECT_EQ(GridCommand(12, 4), "");
    EXPECT_EQ(HardGrid(12, 4), 0);
}

struct MoveCase {
    uint16_t Key;
    uint8_t FromColumn, FromRow, ToColumn, ToRow;
};

TEST_F(HardsAndHots, CursorWrapsAroundAtEveryEdgeOfTheWindow) {
    UseMapWindow(10, 5, 30, 15);
    const MoveCase cases[] = {
        {key::Up, 12, 5, 12, 15},    {key::Down, 12, 15, 12, 5},  {key::Left, 10, 7, 30, 7},
        {key::Right, 30, 7, 10, 7},  {key::Up, 12, 9, 12, 8},     {key::Down, 12, 9, 12, 10},
        {key::Left, 20, 7, 19, 7},   {key::Right, 20, 7, 21, 7},  {key::Home, 20, 7, 10, 7},
        {key::End, 20, 7, 30, 7},    {key::PgUp, 20, 7, 20, 5},   {key::PgDn, 20, 7, 20, 15},
        {0x4B34, 10, 7, 30, 7},      // keypad 4 with Num Lock on
        {0x48E0, 12, 5, 12, 15},     // the separate cursor block
    };
    for (const MoveCase& k : cases) {
        uint8_t c = k.FromColumn, r = k.FromRow;
        RunMode(c, r, {k.Key});
        EXPECT_EQ(c, k.ToColumn) << std::hex << k.Key << std::dec << " from " << int{k.FromColumn} << "," << int{k.FromRow};
        EXPECT_EQ(r, k.ToRow) << std::hex << k.Key << std::dec << " from " << int{k.FromColumn} << "," << int{k.FromRow};
    }
}

TEST_F(HardsAndHots, SpaceAtTheRightEdgeTogglesAndStays) {
    UseMapWindow(10, 5, 30, 15);
    uint8_t c = 30, r = 6;
    RunMode(c, r, {Space});
    EXPECT_EQ(HardGrid(30, 6), 1);
    EXPECT_EQ(c, 30);
    RunMode(c, r, {Space});
    EXPECT_EQ(HardGrid(30, 6), 0);
    EXPECT_EQ(c, 30);
}

TEST_F(HardsAndHots, CursorLeftOfTheWindowStartsOnItsEdge) {
    // Backspace can take the editor's cursor left of the window.
    UseMapWindow(10, 5, 30, 15);
    uint8_t c = 4, r = 6;
    RunMode(c, r, {Space});
    EXPECT_EQ(HardGrid(4, 6), 0);
    EXPECT_EQ(HardGrid(10, 6), 1);
    EXPECT_EQ(c, 11);
}

TEST_F(HardsAndHots, EntryDrawsEveryMarkInsideTheWindowOnly) {
    UseMapWindow(10, 5, 30, 15);
    HardGrid(10, 5) = 1;
    HardGrid(30, 15) = 1;
    HotSpotGrid(11, 5).Command.Set("GN 1,1,1");
    HardGrid(12, 5) = 1;
    HotSpotGrid(12, 5).Command.Set("KRE BOTH");  // hard and hot: the hot mark
    HardGrid(9, 5) = 1;                           // outside the window
    HotSpotGrid(31, 15).Command.Set("KRE OUT");
    RecordScreens();
    uint8_t c = 20, r = 10;
    RunMode(c, r, {});
    ExpectHardMark(0, 10, 5);
    ExpectHardMark(0, 30, 15);
    ExpectHotMark(0, 11, 5);
    ExpectHotMark(0, 12, 5);
    EXPECT_EQ(ShotChar(0, 9, 5), CharAt(9, 5));
    EXPECT_EQ(ShotChar(0, 31, 15), CharAt(31, 15));
    ExpectOwnLook(0, 13, 5);
    EXPECT_EQ(TextAt(17, 25, 17), CentreText("Edit Map", 17));  // the screen is back
}

TEST_F(HardsAndHots, EscGivesBackTheScreenExactlyAndTheGridChangesStay) {
    HardGrid(5, 5) = 1;
    HotSpotGrid(6, 5).Command.Set("KRE OLD");
    EditorState state = StateAt(40, 10);
    Press(state, key::Down);  // the editor's own displays, as the loop shows them
    ShowPosition(state.CursorColumn, state.CursorRow, 1, 1);
    ShowHotSpotCommand(state.CursorColumn, state.CursorRow, state.LastCommand);
    const auto before = Snapshot();
    Keys.PushKeys({Space, Space, key::Enter});
    Keys.PushText("GN 5,5,5\r");
    Keys.PushKeys({key::Down, key::Esc});
    Press(state, AltH);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CurMode, 0);
    EXPECT_EQ(HardGrid(40, 11), 1);
    EXPECT_EQ(HardGrid(41, 11), 1);
    EXPECT_EQ(GridCommand(42, 11), "GN 5,5,5");
    EXPECT_EQ(HardGrid(5, 5), 1);
    EXPECT_EQ(GridCommand(6, 5), "KRE OLD");
    EXPECT_EQ(state.CursorColumn, 42);
    EXPECT_EQ(state.CursorRow, 12);
    EXPECT_FALSE(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance));
}

TEST_F(HardsAndHots, TabShowsTheHelpOfTheModeAndOfTheBlock) {
    std::filesystem::copy_file(TESSAMIR_HELP_FILE, Dir / "tessamir.hlp");
    std::vector<std::string> titles;
    Keys.OnWaitKey = [&] { titles.push_back(RowText(2)); };
    uint8_t c = 12, r = 4;
    // Tab and a key to close the help; the block, Tab and a key, then X.
    RunMode(c, r, {key::Tab, key::Enter, KeyB, Space, Space, key::Tab, key::Enter, KeyX});
    ASSERT_EQ(titles.size(), 9u);
    EXPECT_NE(titles[1].find("Hards+Hots mode - walls and hot spots"), std::string::npos) << titles[1];
    EXPECT_NE(titles[6].find("H+H Block mode - spots or items"), std::string::npos) << titles[6];
    EXPECT_EQ(titles[8], RowText(2));  // each help put the screen back
    EXPECT_EQ(HardGrid(12, 4), 0);
    EXPECT_EQ(GridCommand(12, 4), "");
}

TEST_F(HardsAndHots, ShowSpotsShowsTheMarksUntilEnterAndPutsTheMapBack) {
    HardGrid(3, 3) = 1;
    HotSpotGrid(4, 4).Command.Set("KRE SHOWN");
    EditorState state = StateAt(40, 10);
    ClearPromptLine();  // as the overview leaves it
    const auto before = Snapshot();
    std::vector<std::pair<int, int>> cursors;
    Keys.OnWaitKey = [&] {
        Screens.push_back(Snapshot());
        cursors.emplace_back(platform::ConWhereX(), platform::ConWhereY());
    };
    Keys.PushKeys({key::Esc, Space, KeyX, key::F1, key::Enter});
    Press(state, AltS);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    ASSERT_EQ(Screens.size(), 5u);
    for (size_t shot = 0; shot < Screens.size(); ++shot) {
        ExpectHardMark(shot, 3, 3);
        ExpectHotMark(shot, 4, 4);
        ExpectOwnLook(shot, 5, 5);
        std::string prompt;
        for (int i = 1; i <= 33; ++i) prompt += static_cast<char>(ShotChar(shot, i, 24));
        EXPECT_EQ(prompt, "Hit [Enter] to continue editing..");
        EXPECT_EQ(cursors[shot], std::make_pair(40, 10));
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(state.CursorColumn, 40);
}

TEST_F(HardsAndHots, ShowSpotsWithoutSpotsSaysSoAndWaitsForEnter) {
    HardGrid(1, 1) = 2;  // not hard
    EditorState state = StateAt(40, 10);
    ClearPromptLine();
    const auto before = Snapshot();
    RecordScreens();
    Keys.PushKeys({key::Esc, KeyX, key::Enter});
    Press(state, AltS);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    ASSERT_EQ(Screens.size(), 3u);
    for (size_t shot = 0; shot < Screens.size(); ++shot) {
        std::string prompt;
        for (int i = 1; i <= 80; ++i) prompt += static_cast<char>(ShotChar(shot, i, 24));
        EXPECT_EQ(TrimRight(prompt, ' '),
                  "There are currently no \"hard\" or \"hot\" spots on this map. [Enter]");
        for (int y = 1; y <= 20; ++y) {
            for (int x = 1; x <= 80; ++x) {
                const size_t at = static_cast<size_t>(((y - 1) * 80 + x - 1) * 2);
                ASSERT_EQ(Screens[shot][at], before[at]) << x << "," << y;
                ASSERT_EQ(Screens[shot][at + 1], before[at + 1]) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(Snapshot(), before);
}

struct PromptCase {
    const char* Old;
    std::vector<uint16_t> Typed;
    std::string Stored;
};

std::vector<uint16_t> TextKeys(const std::string& text) {
    platform::HeadlessFrontEnd typed;
    typed.PushText(text);
    return {typed.Keys.begin(), typed.Keys.end()};
}

TEST_F(HardsAndHots, AltMTypesTheCommandOfTheCellAndLeavesItsHardness) {
    std::vector<PromptCase> cases = {
        {"KRE A", TextKeys("GN 2,3,4\r"), "GN 2,3,4"},
        {"KRE A", TextKeys("xyz\x1b"), "KRE A"},        // Esc keeps the old command
        {"KRE A", {key::Delete, key::Enter}, ""},        // an empty command removes it
        {"", TextKeys(std::string(25, 'a') + "\r"), std::string(20, 'a')},
    };
    for (const PromptCase& k : cases) {
        SCOPED_TRACE(k.Old);
        SCOPED_TRACE(k.Stored);
        HotSpotGrid(40, 10).Command.Set(k.Old);
        HardGrid(40, 10) = 1;
        EditorState state = StateAt(40, 10);
        ShowHotSpotCommand(40, 10, state.LastCommand);
        for (uint16_t typed : k.Typed) Keys.PushKey(typed);
        Press(state, AltM);
        EXPECT_EQ(Keys.KeysLeft(), 0u);
        EXPECT_EQ(GridCommand(40, 10), k.Stored);
        EXPECT_EQ(HardGrid(40, 10), 1);
        EXPECT_EQ(state.LastCommand, k.Stored);
        // Centred on row 23 as the editor shows it; the prompt is gone.
        const std::string shown =
            k.Stored.empty() ? "" : std::string(40 - k.Stored.size() / 2, ' ') + " " + k.Stored;
        EXPECT_EQ(RowText(23), shown);
        EXPECT_EQ(state.CursorColumn, 40);
    }
}

// The save keeps only the window's hot spots, so Alt+M on a cell outside the
// window (where Backspace can leave the cursor) rings the bell and asks nothing.
TEST_F(HardsAndHots, AltMOutsideTheWindowRingsTheBellAndTypesNothing) {
    DrawWithWindow(10, 5, 70, 15);
    const std::pair<uint8_t, uint8_t> outside[] = {{9, 10}, {71, 10}, {40, 4}, {40, 16}};
    for (const auto& [column, row] : outside) {
        SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
        Keys.Bells = 0;
        HotSpotGrid(column, row).Command.Set("KRE A");
        EditorState state = StateAt(column, row);
        const std::string row23 = RowText(23);
        Press(state, AltM);
        EXPECT_EQ(Keys.Bells, 1);
        EXPECT_EQ(GridCommand(column, row), "KRE A");
        EXPECT_EQ(RowText(23), row23);
    }
    EditorState inside = StateAt(10, 5);
    for (uint16_t typed : TextKeys("GN 1\r")) Keys.PushKey(typed);
    Keys.Bells = 0;
    Press(inside, AltM);
    EXPECT_EQ(Keys.Bells, 0);
    EXPECT_EQ(GridCommand(10, 5), "GN 1");
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

// The whole way from the keys to VMAP.DAT: a wall and two hot spots on the
// first of two maps, so the second one moves.
class SpotsSaved : public HardsAndHots {
protected:
    void SetUp() override {
        HardsAndHots::SetUp();
        OpenMap(30, 120);
        OpenMap(30, 121);
        OpenMap(30, 120);
    }
};

TEST_F(SpotsSaved, AWallAndTwoHotSpotsReachTheMapRecordAndTheNextMapMoves) {
    const uint32_t nextBefore = MapOffset(MapNumberOf(30, 121));
    const size_t sizeBefore = WorldBytes("VMAP.DAT").size();
    // The editor starts at (40, 10): a wall there, hot spots at (41, 10) and, on
    // the row above, at (45, 9), which the file must list first.
    Keys.PushKeys({AltH, Space, key::Enter});
    Keys.PushText("KRE TOWN\r");
    Keys.PushKeys({key::Up, key::End, key::Right, key::Right, key::Right, key::Right, key::Right});
    // End then Right wraps to column 1; four more Rights reach column 5 ...
    Keys.PushKeys({key::Enter});
    Keys.PushText("GN 241,1,1\r");
    Keys.PushKeys({key::Esc, key::Esc, key::Enter});
    const MapWindowRect& w = WorldHeader.MapWindow;
    EditLoop(false, w.X1, w.Y1, w.X2, w.Y2);
    EXPECT_EQ(Keys.KeysLeft(), 0u);

    const uint16_t number = MapNumberOf(30, 120);
    EXPECT_EQ(StoredCell(number, 40, 10), (std::vector<uint8_t>{' ', 0x0F, 0, 0, 1}));
    EXPECT_EQ(StoredCell(number, 41, 10)[4], 0);
    const std::vector<uint8_t> file = WorldBytes("VMAP.DAT");
    const uint32_t at = MapOffset(number);
    EXPECT_EQ(file[at + 41] | file[at + 42] << 8, 2);  // the hot-spot count
    const uint32_t spots = at + 43 + 8000;
    EXPECT_EQ(file[spots], 5);
    EXPECT_EQ(file[spots + 1], 9);
    EXPECT_EQ(std::string(file.begin() + spots + 3, file.begin() + spots + 3 + file[spots + 2]), "GN 241,1,1");
    EXPECT_EQ(file[spots + 23], 41);
    EXPECT_EQ(file[spots + 24], 10);
    EXPECT_EQ(std::string(file.begin() + spots + 26, file.begin() + spots + 26 + file[spots + 25]), "KRE TOWN");
    EXPECT_EQ(file.size(), sizeBefore + 46);
    EXPECT_EQ(MapOffset(MapNumberOf(30, 121)), nextBefore + 46);
}

}  // namespace
}  // namespace editor_testing
