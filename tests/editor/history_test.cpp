// Undo and redo: every kind of command given back whole by Alt+Z - the cells'
// characters and attributes, the four grids - with the cursor where the
// command was given, and done again by Alt+X.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/editloop.h"
#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "editor/history.h"
#include "editor/savechanges.h"
#include "items/itemfile.h"
#include "platform/dosfile.h"
#include "shell/worldfile.h"
#include "shell/config.h"
#include "toolkit/screen.h"

namespace editor_testing {
namespace {

// These have the form of the fixture's keys: scan code in the high byte, character in the low
// byte, which is 0 for the Alt combinations.
constexpr uint16_t AltZ = 0x2C00, AltX = 0x2D00, AltB = 0x3000, AltH = 0x2300, AltM = 0x3200;
constexpr uint16_t Space = 0x3920, AltP = 0x1900, AltN = 0x3100, Digit3 = 0x0433;

// Scan codes run on along each row of the keyboard, from 0x10, 0x1E and 0x2C. For 'f', fourth in
// the second row, that gives 0x1E + 3 = 0x21 and the key 0x2166. Only lower-case letters may be
// passed, as nothing else is found in the rows.
uint16_t Letter(char c) {
    static const std::string row1 = "qwertyuiop", row2 = "asdfghjkl", row3 = "zxcvbnm";
    if (row1.find(c) != std::string::npos) return static_cast<uint16_t>((0x10 + row1.find(c)) << 8 | c);
    if (row2.find(c) != std::string::npos) return static_cast<uint16_t>((0x1E + row2.find(c)) << 8 | c);
    return static_cast<uint16_t>((0x2C + row3.find(c)) << 8 | c);
}

// What a command may change: the screen of the map area and the four grids.
struct MapState {
    std::vector<uint8_t> Bytes;
    bool operator==(const MapState&) const = default;
};

// Starts each test with a map that has text, a second colour, and one item, special, hard cell and
// hot spot, so that a command which loses any of them on undo is noticed.
class History : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        // With the question switched on, a map left without being asked about is one the editor
        // took for unchanged.
        Config.PromptSave = 1;
        DrawWithWindow(1, 1, 80, 20);
        const std::string text = "The quick brown fox";
        for (size_t i = 0; i < text.size(); ++i) PutStored(static_cast<int>(5 + i), 5, text[i], 0x1E);
        for (int column = 5; column <= 9; ++column) PutStored(column, 6, '#', 0x47);
        // These are screen cells (7,6), (8,6) and (9,6), under the '#' run of columns 5..9; the
        // hot spot follows at (10,6). The cases below aim at these positions.
        CurMap.Cells[6][5].Item = 3;
        CurMap.Cells[7][5].Special = 2;
        CurMap.Cells[8][5].Hard = 1;
        AddStoredHotSpot(10, 6, "GN 1,2,3");
        DrawMap();
    }

    void PutStored(int column, int row, char c, uint8_t attr) {
        CurMap.Cells[column - 1][row - 1].Char = static_cast<uint8_t>(c);
        CurMap.Cells[column - 1][row - 1].Attr = attr;
    }

    // Reads the whole map area and not just the window, so a change beside a small window counts
    // as well.
    MapState Capture() const {
        MapState state;
        for (int row = 1; row <= 20; ++row) {
            for (int column = 1; column <= 80; ++column) {
                state.Bytes.push_back(CharAt(column, row));
                state.Bytes.push_back(AttrAt(column, row));
                state.Bytes.push_back(ItemGrid(column, row));
                state.Bytes.push_back(SpecialGrid(column, row));
                state.Bytes.push_back(HardGrid(column, row));
                const std::string command = GridCommand(column, row);
                state.Bytes.insert(state.Bytes.end(), command.begin(), command.end());
                // Commands differ in length; the closing 0 keeps the end of one from running into
                // the next cell's character.
                state.Bytes.push_back(0);
            }
        }
        return state;
    }

    // One pass of the editing loop that takes the first key; a mode or box it
    // opens takes the rest.
    void Command(EditorState& state, std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        EditOneKey(false, state, Rect);
        // One pass has to use up the keys. Where several commands are queued at once, the tests
        // call EditOneKey in a loop instead.
        EXPECT_EQ(Keys.KeysLeft(), 0u);
    }
};

struct UndoCase {
    const char* Name;
    uint8_t Column, Row;
    std::vector<uint16_t> Before;  // keys that change nothing, given first
    std::vector<uint16_t> Keys;
    std::function<void()> Prepare;
    // 0 means the start position. A placed block differs: its copy is carried from (5,5) three
    // rows down, so its undo puts the cursor at (5,8).
    uint8_t UndoColumn = 0, UndoRow = 0;  // where the command was given, when not the start
};

// The file is the width and height, four pairs of character and attribute, then four grid records
// of 26 bytes: 2 + 8 + 104 = 114 bytes. The letters A to D and the first grid bytes 1 to 4 tell
// the cells apart.
void WriteClipboard2x2() {
    std::vector<uint8_t> bytes = {2, 2};
    for (int i = 0; i < 4; ++i) bytes.insert(bytes.end(), {static_cast<uint8_t>('A' + i), 0x2F});
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> grid(26, 0);
        grid[0] = static_cast<uint8_t>(i + 1);
        grid[2] = 1;
        bytes.insert(bytes.end(), grid.begin(), grid.end());
    }
    testing_support::WriteFileBytes(ClipboardFile, bytes);
}

// Each case is captured before and after its command. One Alt+Z must bring back the first capture
// and one Alt+X the second, however many keys the command took.
TEST_F(History, EveryKindOfCommandIsUndoneAndRedoneWhole) {
    const std::vector<UndoCase> cases = {
        {"typed character", 6, 5, {}, {Letter('z')}, nullptr},
        {"typed in insert mode", 6, 5, {key::Insert}, {Letter('z')}, nullptr},
        {"character of a set", 6, 5, {}, {key::F1}, nullptr},
        {"delete", 7, 5, {}, {key::Delete}, nullptr},
        {"delete of a hot spot", 10, 6, {}, {key::Delete}, nullptr},
        {"backspace", 8, 5, {}, {key::Backspace}, nullptr},
        {"row deleted", 7, 5, {}, {key::AltY}, nullptr},
        {"row inserted", 7, 5, {}, {key::AltI}, nullptr},
        {"column deleted", 7, 5, {}, {key::AltLeft}, nullptr},
        {"column inserted", 7, 5, {}, {key::AltRight}, nullptr},
        {"paste", 6, 5, {}, {key::CtrlP}, WriteClipboard2x2},
        {"block fill", 5, 5, {}, {AltB, Space, key::Right, key::Right, key::Down, Space, Letter('f'),
                                   Letter('b'), Letter('x')}, nullptr},
        {"block erase", 5, 5, {}, {AltB, Space, key::Right, key::Down, Space, Letter('e')}, nullptr},
        {"block placed", 5, 5, {}, {AltB, Space, key::Right, Space, Letter('c'), key::Down, key::Down,
                                     key::Down, key::Enter}, nullptr, 5, 8},
        {"hard toggled", 20, 10, {}, {AltH, Space, key::Esc}, nullptr},
        {"hot spot cleared with its wall", 10, 6, {}, {AltH, Space, key::Esc}, nullptr},
        {"block of spots", 5, 5, {}, {AltH, Letter('b'), Space, key::Right, key::Down, Space, Letter('h'),
                                       key::Esc}, nullptr},
        {"hot-spot command", 12, 12, {}, {AltM, Letter('q'), Letter('w'), key::Enter}, nullptr},
        {"special laid", 30, 12, {}, {AltP, Digit3, key::Esc}, WriteThreeItems},
        {"item laid", 30, 12, {}, {AltP, key::Enter, key::Enter, key::Esc}, WriteThreeItems},
        {"item cleared", 7, 6, {}, {AltP, Space, key::Esc}, WriteThreeItems},
        {"block of specials", 5, 5, {}, {AltP, Letter('b'), Space, key::Right, key::Down, Space, Letter('s'),
                                          key::Down, key::Enter, key::Esc}, WriteThreeItems},
        {"specials spread over the map", 5, 5, {}, {AltN, key::Enter}, nullptr},
    };
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Draws the map again from CurMap and the hot-spot list, so each case starts from the same
        // cells and not from what the case before it left.
        DrawMap();
        ClearHistory();
        if (c.Prepare) c.Prepare();
        EditorState state = StateAt(c.Column, c.Row);
        for (uint16_t k : c.Before) Command(state, {k});
        const MapState before = Capture();
        state.CursorColumn = c.Column;
        state.CursorRow = c.Row;
        // The keys are queued together because a mode or box reads its own from the queue; the
        // loop then runs as many passes as they need.
        for (const uint16_t k : c.Keys) Keys.PushKey(k);
        while (Keys.KeysLeft() > 0) EditOneKey(false, state, Rect);
        const MapState after = Capture();
        // Without this, a command that did nothing would pass the undo and redo checks below.
        ASSERT_NE(after, before) << "the command changed nothing";

        // The cursor is moved away first, so finding it at the command's position shows that the
        // undo put it there.
        state.CursorColumn = 40;
        state.CursorRow = 15;
        const uint8_t givenColumn = c.UndoColumn ? c.UndoColumn : c.Column;
        const uint8_t givenRow = c.UndoRow ? c.UndoRow : c.Row;
        Command(state, {AltZ});
        EXPECT_EQ(Capture(), before);
        EXPECT_EQ(state.CursorColumn, givenColumn);
        EXPECT_EQ(state.CursorRow, givenRow);
        // With everything taken back the editor must see no change to save. Cases that gave keys
        // beforehand are exempt from this check.
        EXPECT_TRUE(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance) ||
                    !c.Before.empty());

        state.CursorColumn = 40;
        Command(state, {AltX});
        EXPECT_EQ(Capture(), after);
        EXPECT_EQ(state.CursorColumn, givenColumn);
        EXPECT_EQ(state.CursorRow, givenRow);
        // Removed so that the next case does not find this one's clipboard or items; removing a
        // file that is not there is no error.
        std::filesystem::remove(ClipboardFile);
        std::filesystem::remove(World / "ITEMS.DAT");
    }
}

TEST_F(History, AStampIsOneChangeAndTheMovesAroundItNone) {
    EditorState state = StateAt(5, 5);
    const MapState start = Capture();
    // The block is "Th" in columns 5 and 6 of row 5. The copy goes down two rows and is stamped in
    // row 7, goes down two more and is stamped in row 9, and Esc drops it without another placing.
    Keys.PushKeys({AltB, Space, key::Right, Space, Letter('c'), key::Down, key::Down, Letter('s'), key::Down,
                   key::Down, Letter('s'), key::Esc});
    while (Keys.KeysLeft() > 0) EditOneKey(false, state, Rect);
    EXPECT_EQ(CharAt(5, 9), 'T');
    EXPECT_EQ(CharAt(5, 7), 'T');
    Command(state, {AltZ});
    EXPECT_EQ(CharAt(5, 9), ' ') << "the second stamp is taken back first";
    EXPECT_EQ(CharAt(5, 7), 'T');
    EXPECT_EQ(state.CursorRow, 9);
    Command(state, {AltZ});
    EXPECT_EQ(Capture(), start);
    EXPECT_EQ(state.CursorRow, 7);
    // Two stamps make two changes, so the third undo finds nothing: lifting the copy, moving it
    // and leaving with Esc were not recorded.
    Command(state, {AltZ});
    EXPECT_EQ(Keys.Bells, 1) << "nothing left to undo";
}

// A copy moved by a click and put down is one change, given back with the
// cursor where it was put down; the click itself is none.
TEST_F(History, ACopyMovedByAClickIsUndoneAsOnePlacing) {
    EditorState state = StateAt(5, 5);
    const MapState start = Capture();
    // The first click carries the copy of "Th" to (40,12), where 's' stamps it and keeps it in
    // hand; the second carries it to (60,3), where Enter puts it down.
    Keys.PushKeys({AltB, Space, key::Right, Space, Letter('c')});
    Keys.PushClick(40, 12);
    Keys.PushKeys({Letter('s')});
    Keys.PushClick(60, 3);
    Keys.PushKeys({key::Enter});
    while (Keys.KeysLeft() > 0) EditOneKey(false, state, Rect);
    const MapState placed = Capture();
    EXPECT_EQ(TextAt(40, 12, 2), "Th");
    EXPECT_EQ(TextAt(60, 3, 2), "Th");
    Command(state, {AltZ});
    EXPECT_EQ(TextAt(60, 3, 2), "  ");
    EXPECT_EQ(TextAt(40, 12, 2), "Th");
    EXPECT_EQ(state.CursorColumn, 60);
    EXPECT_EQ(state.CursorRow, 3);
    Command(state, {AltZ});
    EXPECT_EQ(Capture(), start) << "the stamp was the only other change";
    EXPECT_EQ(state.CursorColumn, 40);
    EXPECT_EQ(state.CursorRow, 12);
    // Two redos do the placings again in the order they were made, the stamp first, and must end
    // in the same picture.
    Command(state, {AltX});
    Command(state, {AltX});
    EXPECT_EQ(Capture(), placed);
}

TEST_F(History, NothingToUndoOrRedoRingsTheBellAndChangesNothing) {
    EditorState state = StateAt(10, 10);
    const MapState start = Capture();
    Command(state, {AltZ});
    Command(state, {AltX});
    EXPECT_EQ(Keys.Bells, 2);
    EXPECT_EQ(Capture(), start);
    // Bells keeps counting through the test: two from the empty history, and a third because
    // typing 'a' leaves nothing to redo.
    Command(state, {Letter('a')});
    Command(state, {AltX});
    EXPECT_EQ(Keys.Bells, 3) << "a new change ends what could be redone";
}

TEST_F(History, ANewChangeAfterAnUndoEndsTheRedo) {
    EditorState state = StateAt(30, 10);
    Command(state, {Letter('a')});
    Command(state, {AltZ});
    // The undo has put the cursor back at (30,10), so 'b' lands in the cell where 'a' was. A redo
    // that still held 'a' would overwrite it.
    Command(state, {Letter('b')});
    Command(state, {AltX});
    EXPECT_EQ(CharAt(30, 10), 'b');
    EXPECT_EQ(Keys.Bells, 1);
}

// A long mixed run undone to the start leaves the map as it was loaded, so
// leaving it asks nothing and writes nothing.
TEST_F(History, AllUndoneTheMapIsUnchangedAndLeavingAsksNothing) {
    // The window and the map are written to the world first, so there is a stored map to compare
    // with when leaving.
    UseWindow(1, 1, 80, 20);
    OpenMap(30, 120);
    RecordScreens();
    EditorState state = StateAt(10, 10);
    Keys.PushKeys({Letter('h'), Letter('e'), key::Insert, Letter('l'), key::Insert, key::Delete, key::AltI,
                   key::AltRight, key::Backspace, AltH, Space, key::Right, Space, key::Esc, AltM, Letter('q'),
                   key::Enter, key::F1});
    while (Keys.KeysLeft() > 0) EditOneKey(false, state, Rect);
    ASSERT_FALSE(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance));
    int undone = 0;
    // The number of undo steps is left to the history, since some keys, such as Insert and the
    // moves, are no change; the test asks only for at least 8.
    while (CanUndo()) {
        Command(state, {AltZ});
        ++undone;
    }
    EXPECT_GE(undone, 8);
    EXPECT_TRUE(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance));
    const auto file = WorldBytes("VMAP.DAT");
    // A question box would add a recorded screen, so an equal count means that none was shown.
    const size_t shots = Screens.size();
    EXPECT_TRUE(SaveChanges(false, Rect, state.Name, state.RandomKre, state.Chance));
    EXPECT_EQ(Screens.size(), shots) << "no save question";
    EXPECT_EQ(WorldBytes("VMAP.DAT"), file);
}

// In a window smaller than the map area, commands at its edges; Backspace at
// the left edge leaves the window and shifts the template beside it.
TEST_F(History, InASmallWindowEverythingIsGivenBackAndDoneAgain) {
    struct Run {
        const char* Name;
        uint8_t C, R;
        std::vector<uint16_t> Keys;
        std::function<void()> Prepare;
    };
    // The window is columns 10..50 and rows 5..15, and the runs work at its edges. In the corner
    // (50,15) only one cell of the 2 by 2 paste lies inside it.
    const std::vector<Run> runs = {
        {"backspace at the left edge", 10, 5, {key::Backspace, key::Backspace}, nullptr},
        {"rows", 12, 5, {key::AltY, key::AltI, key::AltY}, nullptr},
        {"columns", 12, 5, {key::AltLeft, key::AltRight}, nullptr},
        {"insert at the right edge", 50, 5, {key::Insert, Letter('a'), Letter('b')}, nullptr},
        {"paste at the corner", 50, 15, {key::CtrlP}, WriteClipboard2x2},
        {"delete", 10, 6, {key::Delete, key::Delete}, nullptr},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.Name);
        DrawWithWindow(10, 5, 50, 15);
        ClearHistory();
        // The T's stand in for the template left of the window. They go on the screen after
        // DrawMap, which would draw over them, and before the first capture, so their shift and
        // return are compared too.
        for (int column = 1; column <= 9; ++column) PutChar(static_cast<uint8_t>(column), 5, 'T');
        if (r.Prepare) r.Prepare();
        const MapState start = Capture();
        EditorState state = StateAt(r.C, r.R);
        for (uint16_t k : r.Keys) Keys.PushKey(k);
        while (Keys.KeysLeft() > 0) EditOneKey(false, state, Rect);
        const MapState after = Capture();
        while (CanUndo()) Command(state, {AltZ});
        EXPECT_EQ(Capture(), start);
        while (CanRedo()) Command(state, {AltX});
        EXPECT_EQ(Capture(), after);
        std::filesystem::remove(ClipboardFile);
    }
}

// A step to the neighbour that a failed save refused is no change: what was
// undone can still be done again.
TEST_F(History, AStepRefusedByAFailedSaveKeepsTheRedo) {
    Config.PromptCreate = 0;
    EditorState state = StateAt(20, 12);
    // The hot-spot command and the letter are two changes, and the undo takes back only the
    // letter. The hot spot still differs from the stored map, so the step to the neighbour has
    // something to save.
    Keys.PushKeys({AltM, Letter('q'), key::Enter, Letter('a'), AltZ});
    while (Keys.KeysLeft() > 0) EditOneKey(false, state, Rect);
    ASSERT_TRUE(CanRedo());
    // The fault is armed only after the first keys are done and taken away right after the step,
    // so that it meets the save and nothing later.
    platform::ArmFileFault(platform::FileFaultKind::Fail, 1);
    Keys.PushKeys({key::CtrlEnd, key::Enter, key::Enter});  // the step, "Save Changes", the warning
    EditOneKey(false, state, Rect);
    platform::DisarmFileFault();
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    // A redo that had been lost would ring the bell, so the count must stay as it is here.
    const int bells = Keys.Bells;
    Command(state, {AltX});
    EXPECT_EQ(Keys.Bells, bells);
    EXPECT_EQ(CharAt(20, 12), 'a');
}

// A "GN" hot spot to a map that is not there saves and stays: the history
// goes on, and what is undone after the save differs from the stored map.
TEST_F(History, UndoneAfterASaveTheMapAsksAgain) {
    UseWindow(1, 1, 80, 20);
    OpenMap(30, 120);
    constexpr uint16_t Nine = 0x0A39, One = 0x0231, Comma = 0x332C;
    // Spells "gn 9999,1,1", the command typed into the hot spot at (40,10).
    const uint16_t go[] = {Letter('g'), Letter('n'), Space, Nine, Nine, Nine, Nine, Comma, One, Comma, One};
    Keys.PushKeys({AltM});
    for (uint16_t k : go) Keys.PushKey(k);
    // The 'a' goes into (41,10) and moves the cursor on to column 42, so two steps left are needed
    // to be back on the hot spot.
    Keys.PushKeys({key::Enter, key::Right, Letter('a'), key::Left, key::Left});
    Keys.PushKeys({key::Enter, key::Enter});  // the hot spot, "Save Changes"
    // Down and Enter are used up only if leaving asks its question. Were the map taken for
    // unchanged after the undo, they would be left in the queue.
    Keys.PushKeys({AltZ, key::Esc, key::Down, key::Enter});  // undo, leave, "Don't Save"
    const MapWindowRect& w = WorldHeader.MapWindow;
    EditLoop(false, w.X1, w.Y1, w.X2, w.Y2);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    // The first save stored the 'a', and leaving without saving must not carry its undo into the
    // file.
    EXPECT_EQ(StoredCell(7080, 41, 10)[0], 'a');
}

TEST_F(History, BelongsToOneMap) {
    EditorState state = StateAt(10, 10);
    Command(state, {Letter('a')});
    EXPECT_TRUE(CanUndo());
    // Drawing ends the history even though it is the same map, because the steps fit only the
    // screen and grids they were recorded on.
    DrawMap();  // another map put on the screen
    EXPECT_FALSE(CanUndo());
    Command(state, {AltZ});
    EXPECT_EQ(Keys.Bells, 1);
}

// Memory follows what changed: a typed character costs a few bytes.
TEST_F(History, ATypedCharacterCostsAFewBytes) {
    EditorState state = StateAt(1, 10);
    for (int i = 0; i < 1000; ++i) {
        // Going back before column 80 is typed in makes a pass 79 letters long. As 79 is one more
        // than a multiple of 6, each pass puts another letter in a cell than the one before, so
        // each key is a real change.
        if (state.CursorColumn == 80) state.CursorColumn = 1;
        Command(state, {Letter("qwerty"[i % 6])});
    }
    // The limit is 32 bytes a key. Keeping just the characters and attributes of the whole map
    // would take 1600 * 2 = 3200 bytes each time.
    EXPECT_LT(HistoryBytes(), 1000u * 32);
}

}  // namespace
}  // namespace editor_testing
