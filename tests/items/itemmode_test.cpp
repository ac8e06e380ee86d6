// Placing items and specials: the mode's keys and its block option, the item
// picker (moving, creating, editing, deleting), the look at a map's items,
// filling a map with one special, and the editor keys that open them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "editor/modes.h"
#include "items/itemfile.h"
#include "items/itemmode.h"
#include "items_fixture.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/mouse.h"
#include "shell/config.h"
#include "toolkit/screen.h"

namespace {

using items_testing::BytesOf;
using items_testing::ItemsFileBytes;
using items_testing::NumberedItem;
namespace key = editor_testing::key;

// A key is a 16-bit value with the scan code in the high byte and the character in the low one.
// Del has no character, so its low byte is 0.
constexpr uint16_t Space = 0x3920, Del = 0x5300;
constexpr uint16_t KeyE = 0x1265, KeyN = 0x314E, KeyS = 0x1F53, KeyI = 0x1769, KeyNoItem = 0x316E;
// The main keyboard's digits have scan codes one above their value: Digit(3) is 0x0433. This holds
// for the digits 1 to 9, and the tests use 1 to 5.
constexpr uint16_t Digit(int t) { return static_cast<uint16_t>((t + 1) << 8 | ('0' + t)); }
// The high four bits of 0x1E are the background 0x10 on which placed items are expected to show.
constexpr uint8_t MapChar = 'm', MapAttr = 0x1E;
constexpr uint8_t L = 10, T = 5, R = 30, B = 15;

// Each test starts with a map of equal cells drawn in a window from column 10 to 30 and row 5 to
// 15. The screen is stored at each wait for a key, so shot n shows what was there just before key
// n was read, counting from 0. The shot numbers in the tests follow from this: adding or removing
// a key shifts the later ones.
class ItemPlacement : public editor_testing::EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        // Each cell gets the same look and zeros in its other fields, so no item or special is
        // left from an earlier test.
        for (auto& column : CurMap.Cells)
            for (MapCell& cell : column) cell = MapCell{MapChar, MapAttr, 0, 0, 0};
        DrawWithWindow(L, T, R, B);
        RecordScreens();
    }

    void WriteItems(int count) { testing_support::WriteFileBytes(World / "ITEMS.DAT", ItemsFileBytes(count)); }
    std::vector<uint8_t> ItemBytes() const { return WorldBytes("ITEMS.DAT"); }

    // ItemMode moves the cursor through C and R_, so a later call goes on from where the last one
    // ended unless the test sets them again. The keys have to end with the one that leaves the
    // mode, and the check on the queue catches keys that nobody read.
    void RunMode(std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        ItemMode(C, R_, L, T, R, B);
        EXPECT_EQ(Keys.KeysLeft(), 0u);
    }

    // Runs the picker alone, without the mode around it. The result is the number of the chosen
    // item, or 0 when nothing was chosen.
    uint16_t Pick(std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        const uint16_t chosen = SelectItem();
        EXPECT_EQ(Keys.KeysLeft(), 0u);
        return chosen;
    }

    // Each row is joined into a string and searched by itself, so a text that runs over the end of
    // a row is not found.
    bool ShotHas(size_t shot, const std::string& text) const {
        for (int row = 1; row <= 25; ++row) {
            std::string line;
            for (int column = 1; column <= 80; ++column) line += static_cast<char>(ShotChar(shot, column, row));
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Rows 1 to 20 of the screen.
    std::vector<uint8_t> MapArea() const {
        const std::vector<uint8_t> all = Snapshot();
        // A row takes 160 bytes, a character and an attribute for each of 80 columns, so the map's
        // 20 rows are the first 3200 bytes.
        return {all.begin(), all.begin() + 20 * 160};
    }

    uint8_t C = 20, R_ = 8;
};

// --- The mode, cell by cell ---------------------------------------------------

TEST_F(ItemPlacement, ADigitAtTheRightEdgeMarksTheCellAndStays) {
    // The cursor starts on the window's last column, where a placed special cannot step on. It
    // stays there and does not wrap as the arrow keys do.
    C = R;
    // The cell holds an item first: marking it as a special has to clear the item, so that the
    // cell ends up with one of the two.
    ItemGrid(R, 8) = 2;
    RunMode({Digit(3), key::Esc});
    EXPECT_EQ(ShotChar(1, R, 8), 'X');
    EXPECT_EQ(ShotAttr(1, R, 8), 3);
    EXPECT_EQ(SpecialGrid(R, 8), 3);
    EXPECT_EQ(ItemGrid(R, 8), 0);
    EXPECT_EQ(C, R);
    // Leaving puts the window back as the map shows it.
    EXPECT_EQ(CharAt(R, 8), MapChar);
    EXPECT_EQ(AttrAt(R, 8), MapAttr);
}

TEST_F(ItemPlacement, EachMainKeyboardDigitPlacesItsSpecialAndSteps) {
    for (int t = 1; t <= 5; ++t) {
        // The last digit moved the cursor to 21, so each pass sets it back. The stored screens are
        // cleared too, which makes shot 1 the screen after this pass's digit.
        C = 20;
        ItemGrid(20, 8) = 7;
        SpecialGrid(20, 8) = 0;
        Screens.clear();
        RunMode({Digit(t), key::Esc});
        EXPECT_EQ(SpecialGrid(20, 8), t);
        EXPECT_EQ(ItemGrid(20, 8), 0);
        EXPECT_EQ(ShotAttr(1, 20, 8), t);
        EXPECT_EQ(C, 21);
    }
}

TEST_F(ItemPlacement, TheCursorWrapsAtTheWindowsEdgesAndJumps) {
    struct Case {
        uint8_t C, R;
        uint16_t Key;
        uint8_t ToC, ToR;
    };
    // The first four cases leave the window at one edge and come back at the opposite one: Up from
    // row 5 goes to row 15. Home, End, PgUp and PgDn go to the window's edges, not the screen's. A
    // keypad key such as 0x4F31 carries the character '1', so a test of the character alone would
    // place a special.
    const Case cases[] = {
        {20, T, key::Up, 20, B},     {20, B, key::Down, 20, T},   {L, 8, key::Left, R, 8},
        {R, 8, key::Right, L, 8},    {20, 8, key::Up, 20, 7},     {20, 8, key::Home, L, 8},
        {20, 8, key::End, R, 8},     {20, 8, key::PgUp, 20, T},   {20, 8, key::PgDn, 20, B},
        // The keypad's digits move the cursor by their scan code and place nothing.
        {20, 8, 0x4F31, R, 8},       {20, 8, 0x5032, 20, 9},      {20, 8, 0x5133, 20, B},
    };
    for (const Case& c : cases) {
        C = c.C;
        R_ = c.R;
        RunMode({c.Key, key::Esc});
        EXPECT_EQ(C, c.ToC) << std::hex << c.Key;
        EXPECT_EQ(R_, c.ToR) << std::hex << c.Key;
    }
    // None of the moves may have marked a cell, in the window or outside it.
    for (int column = 1; column <= 80; ++column)
        for (int row = 1; row <= 20; ++row) ASSERT_EQ(SpecialGrid(column, row), 0);
}

TEST_F(ItemPlacement, SpaceClearsTheCellAndShowsTheMapThere) {
    WriteItems(1);
    ItemGrid(20, 8) = 1;
    SpecialGrid(21, 8) = 5;
    CurColour = 0x4A;  // the cell's own look, taken when the mode opens
    // The screen now differs from the map under the cursor. The mode has to keep this 'q' in 0x4A
    // and put it back when the cell is cleared, while the cell beside it comes back from the map
    // as 'm' in 0x1E.
    PutChar(20, 8, 'q');
    // Shot 0 is the screen as the mode opens, with both cells marked. Each Space clears a cell and
    // steps right, so shot 2 shows both cleared and the cursor ends at 22.
    RunMode({Space, Space, key::Esc});
    EXPECT_EQ(ShotChar(0, 20, 8), 'A');
    EXPECT_EQ(ShotAttr(0, 20, 8), 0x40 + NumberedItem(1).Colour);
    EXPECT_EQ(ShotChar(0, 21, 8), 'X');
    EXPECT_EQ(ShotChar(2, 20, 8), 'q');
    EXPECT_EQ(ShotAttr(2, 20, 8), 0x4A);
    EXPECT_EQ(ShotChar(2, 21, 8), MapChar);
    EXPECT_EQ(ShotAttr(2, 21, 8), MapAttr);
    EXPECT_EQ(ItemGrid(20, 8), 0);
    EXPECT_EQ(SpecialGrid(21, 8), 0);
    EXPECT_EQ(C, 22);
    EXPECT_EQ(CurMode, 7);
}

TEST_F(ItemPlacement, EnterPlacesThePickedItemInsteadOfASpecial) {
    WriteItems(3);
    CurItem = 1;
    SpecialGrid(20, 8) = 4;
    // The first Enter opens the picker on item 1, Right goes to item 2, and the second Enter
    // places it. Shot 3 is the mode's screen again, before Esc.
    RunMode({key::Enter, key::Right, key::Enter, key::Esc});
    EXPECT_EQ(ItemGrid(20, 8), 2);
    EXPECT_EQ(SpecialGrid(20, 8), 0);
    EXPECT_EQ(C, 21);
    EXPECT_EQ(ShotChar(3, 20, 8), 'B');
    // The picker's last choice is kept in CurItem, so the next time it opens on the item just
    // placed.
    EXPECT_EQ(CurItem, 2);
}

// The picker's item editor has its own help; back in the mode, Tab shows the
// mode's.
TEST_F(ItemPlacement, TabAfterEditingAnItemShowsTheModesHelp) {
    // Tab reads its text from the help file, so the test's directory needs a copy of it.
    std::filesystem::copy_file(TESSAMIR_HELP_FILE, Dir / "tessamir.hlp");
    WriteItems(2);
    CurItem = 1;
    // Enter, "E" on item 1 and through its sections and command, Esc out of
    // the picker; then Tab and a key to close the help.
    RunMode({key::Enter, KeyE, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Esc, key::Tab,
             key::Enter, key::Esc});
    // The picker takes keys 1 to 7 and Tab is key 8, so shot 9 is the help page waiting to be
    // closed.
    EXPECT_TRUE(ShotHas(9, "Items And Specials - laying items and specials on the map"));
    EXPECT_FALSE(ShotHas(9, "Edit Items - setting up one item"));
    EXPECT_EQ(CurMode, 7);
}

// An item laid where a special was shows on the map's own background, not on
// the black of the special's "X".
TEST_F(ItemPlacement, AnItemPlacedOverASpecialTakesTheMapsBackground) {
    WriteItems(1);
    CurItem = 1;
    // The background comes from the map's 0x1E, not from the screen under the item, where the
    // special's attribute has a background of 0.
    const uint8_t itemAttr = static_cast<uint8_t>((MapAttr & 0xF0) + NumberedItem(1).Colour);
    // By Enter on the cell, and by block "I" over a row of two.
    RunMode({Digit(4), key::Left, key::Enter, key::Enter, Digit(5), Digit(5), key::Left, key::Left, 0x3062, Space,
             key::Right, Space, KeyI, key::Enter, key::Esc});
    // The first four keys mark column 20, go back and lay the item there, which leaves the cursor
    // at 21. Two 5s then mark columns 21 and 22, two Lefts return to 21, and the block covers
    // both. Shot 4 follows the single placing, shot 14 the block.
    EXPECT_EQ(ItemGrid(20, 8), 1);
    EXPECT_EQ(ShotChar(4, 20, 8), 'A');
    EXPECT_EQ(ShotAttr(4, 20, 8), itemAttr);
    for (uint8_t column = 21; column <= 22; ++column) {
        EXPECT_EQ(ItemGrid(column, 8), 1);
        EXPECT_EQ(SpecialGrid(column, 8), 0);
        EXPECT_EQ(ShotChar(14, column, 8), 'A') << int(column);
        EXPECT_EQ(ShotAttr(14, column, 8), itemAttr) << int(column);
    }
}

TEST_F(ItemPlacement, EnterThenEscPlacesNothingButDrawsTheItemsAgain) {
    WriteItems(1);
    ItemGrid(12, 6) = 1;
    // Esc in the picker returns 0, which the mode must not take for an item to place. The cursor
    // stays, and the second Esc leaves the mode.
    RunMode({key::Enter, key::Esc, key::Esc});
    EXPECT_EQ(ShotChar(1, 12, 6), ' ');  // the picker covers the map
    EXPECT_EQ(ShotChar(2, 12, 6), 'A');
    EXPECT_EQ(ItemGrid(20, 8), 0);
    EXPECT_EQ(C, 20);
}

// A window of one cell in the screen's corner, and a file with more records
// than the editor shows: every key stays inside both.
TEST_F(ItemPlacement, AOneCellWindowInTheCornerKeepsTheKeysInside) {
    // The file holds ten records more than the limit of 240, and CurItem below lies beyond both
    // numbers.
    testing_support::WriteFileBytes(World / "ITEMS.DAT", ItemsFileBytes(250));
    DrawWithWindow(80, 20, 80, 20);
    CurItem = 300;
    // RunMode passes the fixture's window, so this test keeps its own cursor and calls ItemMode
    // directly.
    uint8_t c = 80, r = 20;
    // In a window of one cell, Right and Down wrap back onto it, and the 3 marks it without
    // moving. The picker brings CurItem from 300 down to 240, and Enter lays that item in place of
    // the special.
    Keys.PushKeys({key::Right, key::Down, Digit(3), key::Enter, key::Enter, key::Esc});
    ItemMode(c, r, 80, 20, 80, 20);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(c, 80);
    EXPECT_EQ(r, 20);
    EXPECT_EQ(ItemGrid(80, 20), 240);
    EXPECT_EQ(SpecialGrid(80, 20), 0);
    EXPECT_EQ(CurItem, 240);
    // The block option over the one cell, with item 250 no picker shows.
    ItemGrid(80, 20) = 250;
    // Both corners of the block are the same cell. Enter in the list of specials takes the first
    // type, 1, and the special replaces item 250 although the picker could not have shown that
    // item.
    Keys.PushKeys({0x3062, Space, Space, KeyS, key::Enter, key::Esc});
    ItemMode(c, r, 80, 20, 80, 20);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(SpecialGrid(80, 20), 1);
    EXPECT_EQ(ItemGrid(80, 20), 0);
}

// --- The block option ------------------------------------------------------------

TEST_F(ItemPlacement, BlockSpecialThenBackChangesNothingAndTheModeGoesOn) {
    // B, Shift+B, Ctrl+B and Alt+B all open it.
    for (uint16_t blockKey : {uint16_t{0x3062}, uint16_t{0x3042}, uint16_t{0x3002}, uint16_t{0x3000}}) {
        // Both cells are set again for each block key and the cursor goes back to 20, so each pass
        // checks the same block from the same start.
        ItemGrid(21, 9) = 1;
        SpecialGrid(21, 8) = 2;
        C = 20;
        Screens.clear();
        // A block of 2 x 2 from the cursor, "S", [Back]; then a 4 at the cursor.
        RunMode({blockKey, Space, key::Right, key::Down, Space, KeyS, key::Esc, Digit(4), key::Esc});
        // The item lies inside the block, so any change made before the choice was confirmed would
        // show here.
        EXPECT_EQ(ItemGrid(21, 9), 1) << std::hex << blockKey;
        EXPECT_EQ(SpecialGrid(21, 9), 0) << std::hex << blockKey;
        EXPECT_EQ(SpecialGrid(21, 8), 2) << std::hex << blockKey;
        EXPECT_EQ(SpecialGrid(20, 8), 4) << std::hex << blockKey;
        EXPECT_EQ(SpecialGrid(20, 9), 0) << std::hex << blockKey;
        // Shot 5 is the prompt before "S", shot 6 the list of types before Esc, and shot 7 the
        // mode before the 4. [Back] returns to the mode itself, not to the prompt, so the prompt
        // has to be gone from shot 7.
        EXPECT_TRUE(ShotHas(5, "Select Block Option  (I)tem (N)oitem (S)pecial (N)otspecial")) << std::hex << blockKey;
        EXPECT_TRUE(ShotHas(6, "Special type 5")) << std::hex << blockKey;
        EXPECT_TRUE(ShotHas(6, "[Back]")) << std::hex << blockKey;
        EXPECT_FALSE(ShotHas(7, "Select Block Option")) << std::hex << blockKey;
        EXPECT_EQ(CurMode, 7);
    }
}

TEST_F(ItemPlacement, BlockSpecialMarksEveryCellOfTheBlock) {
    ItemGrid(20, 8) = 1;
    ItemGrid(21, 9) = 1;
    // The list opens on type 1, so two Downs and Enter choose type 3. Esc is key 9, which makes
    // shot 9 the screen with the block filled.
    RunMode({0x3062, Space, key::Right, key::Down, Space, KeyS, key::Down, key::Down, key::Enter, key::Esc});
    for (uint8_t column = 20; column <= 21; ++column) {
        for (uint8_t row = 8; row <= 9; ++row) {
            EXPECT_EQ(SpecialGrid(column, row), 3);
            EXPECT_EQ(ItemGrid(column, row), 0);
            EXPECT_EQ(ShotChar(9, column, row), 'X');
            EXPECT_EQ(ShotAttr(9, column, row), 3);
        }
    }
    // The cells just right of the block and just below it show that the fill stops at both edges.
    EXPECT_EQ(SpecialGrid(22, 8), 0);
    EXPECT_EQ(SpecialGrid(20, 10), 0);
    EXPECT_EQ(C, 20);  // the block does not move the cursor
}

TEST_F(ItemPlacement, BlockItemLaysThePickedItemOverTheBlock) {
    WriteItems(2);
    CurItem = 1;
    SpecialGrid(21, 8) = 5;
    // The picker opens on item 1, and Right and Enter take item 2. The block is one row high and
    // covers columns 20 to 22, with the old special in its middle.
    RunMode({0x3000, Space, key::Right, key::Right, Space, KeyI, key::Right, key::Enter, key::Esc});
    for (uint8_t column = 20; column <= 22; ++column) {
        EXPECT_EQ(ItemGrid(column, 8), 2);
        EXPECT_EQ(SpecialGrid(column, 8), 0);
        EXPECT_EQ(ShotChar(8, column, 8), 'B');
        // On the map's background, also where the special's "X" was.
        EXPECT_EQ(ShotAttr(8, column, 8), 0x10 + NumberedItem(2).Colour);
    }
    EXPECT_EQ(ItemGrid(23, 8), 0);
}

TEST_F(ItemPlacement, BlockNothingClearsItemsAndSpecialsAndShowsTheMap) {
    WriteItems(1);
    ItemGrid(20, 8) = 1;
    SpecialGrid(21, 8) = 3;
    ItemGrid(21, 8) = 1;  // both, as filling specials leaves it
    ItemGrid(23, 8) = 1;  // outside the block
    // The block is the two cells 20 and 21, cleared by the "n" of the prompt. Shot 5 is taken with
    // the map showing again and the item in column 23 still drawn.
    RunMode({0x3062, Space, key::Right, Space, KeyNoItem, key::Esc});
    EXPECT_EQ(ItemGrid(20, 8), 0);
    EXPECT_EQ(ItemGrid(21, 8), 0);
    EXPECT_EQ(SpecialGrid(21, 8), 0);
    EXPECT_EQ(ItemGrid(23, 8), 1);
    EXPECT_EQ(ShotChar(5, 20, 8), MapChar);
    EXPECT_EQ(ShotAttr(5, 21, 8), MapAttr);
    EXPECT_EQ(ShotChar(5, 23, 8), 'A');
}

TEST_F(ItemPlacement, TabInTheBlockPromptShowsTheBlocksHelp) {
    std::filesystem::copy_file(TESSAMIR_HELP_FILE, Dir / "tessamir.hlp");
    ItemGrid(20, 8) = 1;
    // Enter closes the help and the prompt is still waiting, so the next "n" is read as its answer
    // and clears the one cell of the block.
    RunMode({0x3062, Space, Space, key::Tab, key::Enter, KeyNoItem, key::Esc});
    EXPECT_TRUE(ShotHas(4, "H+H Block")) << "the help of the block mode";
    EXPECT_EQ(ItemGrid(20, 8), 0);
}

// --- The picker ------------------------------------------------------------------

TEST_F(ItemPlacement, ThePickerShowsTheItemsInTheirSlots) {
    WriteItems(30);
    // The kept number is on the second row of slots, so the cursor and the number box have to
    // follow CurItem and not simply start at item 1.
    CurItem = 26;
    EXPECT_EQ(Pick({key::Esc}), 0);
    EXPECT_EQ(ShotChar(0, 1, 1), FrameStyles[5][0]);
    EXPECT_EQ(std::string(1, static_cast<char>(ShotChar(0, 72, 1))), "[");
    for (int column = 73; column <= 75; ++column) EXPECT_EQ(ShotAttr(0, column, 1), 11);
    // The box is three columns wide with the number at its right: 26 leaves column 73 blank and
    // puts its digits in 74 and 75.
    EXPECT_EQ(ShotChar(0, 74, 1), '2');
    EXPECT_EQ(ShotChar(0, 75, 1), '6');
    EXPECT_EQ(ShotAttr(0, 72, 1), 9);
    EXPECT_TRUE(ShotHas(0, "Select Item"));
    EXPECT_EQ(ShotAttr(0, 40, 2), 79);
    EXPECT_TRUE(ShotHas(0, "E = Edit Item   N = Create New Item   ENTER = Place   ESC = Abort"));
    EXPECT_EQ(ShotAttr(0, 40, 24), 31);
    for (int n = 1; n <= 30; ++n) {
        // A row holds 24 slots, three columns apart from column 6, and the rows are two lines
        // apart from row 4. Item 26 is the second slot of the second row: column 6 + 3 = 9, row 4
        // + 2 = 6. Item 240 ends the tenth row, row 22.
        const ItemSlotPlace slot = ItemSlot(static_cast<uint16_t>(n));
        EXPECT_EQ(ShotChar(0, slot.Column, slot.Row), NumberedItem(n).Symbol) << n;
        EXPECT_EQ(ShotAttr(0, slot.Column, slot.Row), NumberedItem(n).Colour) << n;
    }
    EXPECT_EQ(ItemSlot(1).Column, 6);
    EXPECT_EQ(ItemSlot(24).Column, 75);
    EXPECT_EQ(ItemSlot(25).Row, 6);
    EXPECT_EQ(ItemSlot(240).Row, 22);
    // The cursor: two arrows beside item 26 (column 9, row 6).
    EXPECT_EQ(ShotChar(0, 8, 6), 16);
    EXPECT_EQ(ShotChar(0, 10, 6), 17);
    EXPECT_EQ(ShotAttr(0, 8, 6), 143);
    // The screen comes back whole.
    EXPECT_EQ(CharAt(20, 8), MapChar);
}

TEST_F(ItemPlacement, PickerMovesWithinTheItemsThereAre) {
    WriteItems(30);
    struct Case {
        uint16_t From;
        uint16_t Key;
        uint16_t To;
    };
    // Up and Down move by a row of 24 slots, Left and Right by one. A move to a number with no
    // item is ignored: Down from 10 would be 34 of 30. Left from 25 crosses to 24 on the row
    // above. In the last case the letter's code 0x50 equals Down's scan code, so comparing the
    // wrong byte would move the cursor.
    const Case cases[] = {
        {10, key::Down, 10}, {10, key::Right, 11}, {30, key::Up, 6},   {24, key::Up, 24},
        {6, key::Down, 30},  {30, key::Right, 30}, {1, key::Left, 1},  {25, key::Left, 24},
        {10, 0x1950, 10},    // 'P' is a letter, not Down
    };
    for (const Case& c : cases) {
        CurItem = c.From;
        EXPECT_EQ(Pick({c.Key, key::Enter}), c.To) << c.From << " " << std::hex << c.Key;
        EXPECT_EQ(CurItem, c.To);
    }
}

// With 30 items the picker shows items 1-24 on row 4 and 25-30 on row 6; an
// item's slot is its symbol and the cursor's two marks beside it.
TEST_F(ItemPlacement, AClickOnAnItemMovesThePickersCursorToIt) {
    WriteItems(30);
    using platform::MouseAction;
    using platform::MouseButton;
    auto event = [](MouseAction action, MouseButton button, int column, int row) {
        platform::MouseEvent e;
        e.Action = action;
        e.Button = button;
        e.Column = column;
        e.Row = row;
        return e;
    };
    auto click = [&](int column, int row) { return event(MouseAction::Press, MouseButton::Left, column, row); };
    // Item 3 stands at column 12, row 4; item 30 at column 21, row 6; item 24 at column 75, row 4.
    // The places clicked below are counted from these.
    const ItemSlotPlace third = ItemSlot(3), last = ItemSlot(30), end = ItemSlot(24);
    platform::MouseEvent ctrlClick = click(third.Column, third.Row);
    ctrlClick.Ctrl = true;
    struct Case {
        const char* Name;
        platform::MouseEvent Mouse;
        uint16_t To;
    };
    // A slot reaches one column to each side of its symbol, and a left press inside the slot of an
    // existing item selects it. Clicking three columns past item 30 hits the slot that 31 would
    // have, and the row of item 49 has slots but no items. These must do nothing, like the other
    // buttons, the wheel and a click with Ctrl.
    const std::vector<Case> cases = {
        {"on the symbol", click(third.Column, third.Row), 3},
        {"on the left mark's place", click(third.Column - 1, third.Row), 3},
        {"on the right mark's place", click(third.Column + 1, third.Row), 3},
        {"the last item", click(last.Column, last.Row), 30},
        {"the right mark's place of the row's last slot", click(end.Column + 1, end.Row), 24},
        {"on the item under the cursor", click(ItemSlot(10).Column, ItemSlot(10).Row), 10},
        {"past the last item", click(last.Column + 3, last.Row), 10},
        {"between the rows", click(third.Column, third.Row + 1), 10},
        {"left of the first slot", click(ItemSlot(1).Column - 2, ItemSlot(1).Row), 10},
        {"right of the row's last slot", click(end.Column + 2, end.Row), 10},
        {"on the title", click(40, 2), 10},
        {"on the number box", click(74, 1), 10},
        {"on the help line", click(40, 24), 10},
        {"a row of slots without items", click(third.Column, ItemSlot(49).Row), 10},
        {"the right button", event(MouseAction::Press, MouseButton::Right, third.Column, third.Row), 10},
        {"Ctrl held", ctrlClick, 10},
        {"the wheel", event(MouseAction::WheelDown, MouseButton::None, third.Column, third.Row), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts on item 10, so an expected 10 means that the cursor has not moved.
        CurItem = 10;
        Screens.clear();
        // The event is queued ahead of the Enter that Pick adds, so the picker handles the mouse
        // first and Enter then returns the item it ended on.
        Keys.PushMouse(c.Mouse);
        EXPECT_EQ(Pick({key::Enter}), c.To);
        EXPECT_EQ(CurItem, c.To);
        // One screen is stored before the mouse event and one before Enter. Even an ignored event
        // is read at a wait of its own, so shot 1 shows its effect in each case.
        ASSERT_EQ(Screens.size(), 2u);
        const ItemSlotPlace to = ItemSlot(c.To), from = ItemSlot(10);
        EXPECT_EQ(ShotChar(1, to.Column - 1, to.Row), 16);
        EXPECT_EQ(ShotChar(1, to.Column + 1, to.Row), 17);
        EXPECT_EQ(ShotAttr(1, to.Column - 1, to.Row), 143);
        if (c.To != 10) {
            // The marks beside the old item have to be wiped, or two items would look selected.
            EXPECT_EQ(ShotChar(1, from.Column - 1, from.Row), ' ');
            EXPECT_EQ(ShotChar(1, from.Column + 1, from.Row), ' ');
            const std::string number = std::to_string(c.To);
            std::string box;
            for (int column = 73; column <= 75; ++column) box += static_cast<char>(ShotChar(1, column, 1));
            EXPECT_EQ(box, std::string(3 - number.size(), ' ') + number);
        } else {
            // Comparing the whole screens also catches changes away from the slots, such as in the
            // number box.
            EXPECT_EQ(Screens[1], Screens[0]) << "the event drew something";
        }
    }
}

TEST_F(ItemPlacement, AClickedDeletedItemIsShownSoAndCannotBePlaced) {
    WriteItems(5);
    CurItem = 1;
    const ItemSlotPlace first = ItemSlot(1), fourth = ItemSlot(4);
    // The order matters: item 4 is selected and deleted, the cursor leaves it for item 1, and then
    // returns by a click. The last click has to show the deleted state anew from the record, not
    // from the Del just pressed.
    Keys.PushClick(fourth.Column, fourth.Row);
    Keys.PushKey(Del);
    Keys.PushClick(first.Column, first.Row);
    Keys.PushClick(fourth.Column, fourth.Row);
    // Enter on a deleted item closes the picker with 0, the same result as Esc.
    EXPECT_EQ(Pick({key::Enter}), 0);
    ASSERT_EQ(Screens.size(), 5u);
    EXPECT_EQ(ShotAttr(1, fourth.Column - 1, fourth.Row), 143);
    // The cursor's marks turn from attribute 143 to 8 while it stands on a deleted item, and back
    // to 143 on item 1 in shot 3.
    EXPECT_EQ(ShotAttr(2, fourth.Column - 1, fourth.Row), 8);
    EXPECT_EQ(ShotAttr(3, first.Column - 1, first.Row), 143);
    EXPECT_EQ(ShotChar(3, fourth.Column - 1, fourth.Row), ' ');
    EXPECT_EQ(ShotAttr(4, fourth.Column - 1, fourth.Row), 8);
    EXPECT_EQ(ShotChar(4, fourth.Column, fourth.Row), DeletedSymbol);
}

TEST_F(ItemPlacement, TheKeptItemNumberIsBroughtIntoTheWorld) {
    WriteItems(7);
    // A kept 12 is more than the seven items and becomes 7, 0 becomes 1 because numbers start
    // there, and 7 is the last number that still fits.
    for (uint16_t kept : {uint16_t{12}, uint16_t{0}, uint16_t{7}}) {
        CurItem = kept;
        EXPECT_EQ(Pick({key::Enter}), kept == 0 ? 1 : 7) << kept;
    }
}

TEST_F(ItemPlacement, ADeletedItemCannotBePlacedAndEditingBringsItBack) {
    WriteItems(5);
    CurItem = 5;
    EXPECT_EQ(Pick({Del, key::Enter}), 0);
    std::vector<uint8_t> expected = ItemsFileBytes(5);
    // Deleting changes one byte: the symbol of item 5, at 4 * 28 = 112.
    expected[4 * 28] = DeletedSymbol;
    EXPECT_EQ(ItemBytes(), expected);
    const ItemSlotPlace slot = ItemSlot(5);
    EXPECT_EQ(ShotChar(1, slot.Column, slot.Row), DeletedSymbol);
    EXPECT_EQ(ShotAttr(1, slot.Column - 1, slot.Row), 8);  // the cursor on a deleted item

    Screens.clear();
    // E, then a symbol from the table, through the sections and the command box.
    EXPECT_EQ(Pick({KeyE, key::Right, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter}), 5);
    ItemRecord record;
    ASSERT_TRUE(ReadItem(5, record));
    EXPECT_EQ(record.Symbol, 0x06);  // row 7, column 6 of the table
    // Five records of 28 bytes: the edited item was written back to its own place and not appended
    // as a sixth.
    EXPECT_EQ(ItemBytes().size(), 140u);
    // The five Enters after Right go through the editor. Shot 7 is the picker before the last
    // Enter, which can now place the item, since it has a symbol again and the cursor its usual
    // attribute.
    EXPECT_EQ(ShotChar(7, slot.Column, slot.Row), 0x06);
    EXPECT_EQ(ShotAttr(7, slot.Column - 1, slot.Row), 143);
}

TEST_F(ItemPlacement, EditingAnItemRewritesOnlyItsRecord) {
    WriteItems(3);
    CurItem = 2;
    // The editor opens inside the picker and may change the mode, so a value is set here to check
    // at the end.
    CurMode = 7;
    // A capital E works like the small one. The first Enter keeps the symbol and Down moves to the
    // next colour. Esc leaves the picker with 0, but the edit is already in the file by then.
    EXPECT_EQ(Pick({0x1245, key::Enter, key::Down, key::Enter, key::Enter, key::Enter, key::Enter, key::Esc}), 0);
    std::vector<uint8_t> expected = ItemsFileBytes(3);
    // Byte 28 + 1 is the colour of item 2: records start at multiples of 28, and the colour
    // follows the symbol.
    expected[28 + 1] = static_cast<uint8_t>(NumberedItem(2).Colour + 1);
    // The command is stored without the bytes behind it.
    ItemRecord edited = NumberedItem(2);
    edited.Colour = expected[28 + 1];
    edited.Command.SetClean(edited.Command.Get());
    const std::vector<uint8_t> bytes = BytesOf(edited);
    std::copy(bytes.begin(), bytes.end(), expected.begin() + 28);
    EXPECT_EQ(ItemBytes(), expected);
    EXPECT_EQ(CurMode, 7);  // the picker's caller keeps its mode
}

TEST_F(ItemPlacement, NewItemsAreAppendedAndTheCursorGoesToThem) {
    WriteItems(3);
    CurItem = 1;
    // Five Enters accept the new item as it stands, and the sixth picks it. Its number is 3 + 1,
    // the next place in the file.
    EXPECT_EQ(Pick({KeyN, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter}), 4);
    std::vector<uint8_t> expected = ItemsFileBytes(3);
    const std::vector<uint8_t> added = BytesOf(DefaultItem);
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(ItemBytes(), expected);
    EXPECT_EQ(CurItem, 4);
    const ItemSlotPlace slot = ItemSlot(4);
    // This 16 is the new item's own symbol, the same character as the cursor's left mark. The 17
    // to its right is what shows that the cursor is there.
    EXPECT_EQ(ShotChar(6, slot.Column, slot.Row), 16);
    EXPECT_EQ(ShotChar(6, slot.Column + 1, slot.Row), 17);  // the cursor moved there
    EXPECT_EQ(ShotChar(6, ItemSlot(1).Column + 1, 4), ' ');
}

TEST_F(ItemPlacement, NoItemIsCreatedBeyondTheLimit) {
    // One world is exactly full and one holds more records than the editor shows. Enter closes the
    // message, Esc leaves the picker, and the file has to stay byte for byte the same.
    for (int records : {240, 250}) {
        WriteItems(records);
        CurItem = 1;
        Screens.clear();
        EXPECT_EQ(Pick({KeyN, key::Enter, key::Esc}), 0) << records;
        EXPECT_TRUE(ShotHas(1, "The world holds the most items it can (240).")) << records;
        EXPECT_FALSE(ShotHas(1, "Character")) << records;  // the editor never opened
        EXPECT_EQ(ItemBytes(), ItemsFileBytes(records)) << records;
    }
}

TEST_F(ItemPlacement, AWorldWithoutItemsGetsItsFirstWhenThePickerOpens) {
    // With no items there is nothing to pick, so the item editor opens at once. Esc gives up the
    // new item and the picker with it, and no file is created.
    EXPECT_EQ(Pick({key::Esc}), 0);
    EXPECT_FALSE(std::filesystem::exists(World / "ITEMS.DAT"));

    CurItem = 9;
    // Five Enters finish the first item and write the file; the sixth picks it. The kept number 9
    // has no item in the new world and becomes 1.
    EXPECT_EQ(Pick({key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter}), 1);
    EXPECT_EQ(ItemBytes(), BytesOf(DefaultItem));
    EXPECT_EQ(CurItem, 1);
}

// Only a world without an item file, or with one that holds no whole record,
// gets its first item: a file there that cannot be read may hold all the
// world's items and is never replaced.
TEST_F(ItemPlacement, AnItemFileThatCannotBeReadIsToldAndLeftAlone) {
    const std::filesystem::path file = World / "ITEMS.DAT";
    // Neither a directory nor a named pipe can be read as a file of records, yet something is
    // there under the name, so the picker must not treat the world as one without items.
    for (const bool directory : {false, true}) {
        std::filesystem::remove_all(file);
        if (directory) {
            std::filesystem::create_directory(file);
        } else {
            // Opening a pipe for reading normally waits until someone writes to it. The picker has
            // to report the file without such a wait, or this test would hang.
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        }
        Screens.clear();
        EXPECT_EQ(Pick({key::Esc}), 0) << directory;
        EXPECT_TRUE(ShotHas(0, "ITEMS.DAT could not be read.")) << directory;
        EXPECT_FALSE(ShotHas(0, "Character")) << "the item editor never opened";
        // The type shows that the entry is still the one made above and was not replaced by a new
        // item file.
        const std::filesystem::file_type type = std::filesystem::symlink_status(file).type();
        EXPECT_EQ(type, directory ? std::filesystem::file_type::directory : std::filesystem::file_type::fifo);
        EXPECT_EQ(CharAt(20, 8), MapChar);
    }
}

TEST_F(ItemPlacement, AFailedFirstItemPlacesNothing) {
    // There is no file yet, so the fault is armed for the creation of the first item. The editor
    // itself runs through before the failure shows.
    platform::ArmFileFault(platform::FileFaultKind::Fail, 1);
    // Enter: the picker; the item's sections and box; a key for the warning.
    RunMode({key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Esc});
    platform::DisarmFileFault();
    EXPECT_EQ(ItemGrid(20, 8), 0);
    EXPECT_EQ(C, 20);
    EXPECT_FALSE(std::filesystem::exists(World / "ITEMS.DAT"));
    // The first Enter opens the picker and the next five finish the item, so shot 6 is the
    // warning, waiting for key 6. The mode gets 0 back, and the cell and the cursor stay as they
    // were.
    EXPECT_TRUE(ShotHas(6, "Error writing ITEMS.DAT!!"));
}

TEST_F(ItemPlacement, AFailedWriteInThePickerIsToldAndChangesNothing) {
    struct Case {
        const char* Name;
        std::vector<uint16_t> Keys;
        uint16_t Result;
    };
    // In each case the last Enter but one closes the warning and the last one picks. The result is
    // item 2 each time: a failed delete leaves it placeable, and a failed create does not move the
    // cursor to a new item.
    const Case cases[] = {
        {"delete", {Del, key::Enter, key::Enter}, 2},
        {"edit", {KeyE, key::Right, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter}, 2},
        {"create", {KeyN, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter}, 2},
    };
    for (const Case& c : cases) {
        WriteItems(3);
        CurItem = 2;
        Screens.clear();
        for (uint16_t k : c.Keys) Keys.PushKey(k);
        // The fault is armed after WriteItems has built the file, so it meets the picker's own
        // write.
        platform::ArmFileFault(platform::FileFaultKind::Fail, 1);
        EXPECT_EQ(SelectItem(), c.Result) << c.Name;
        platform::DisarmFileFault();
        EXPECT_EQ(Keys.KeysLeft(), 0u) << c.Name;
        EXPECT_EQ(ItemBytes(), ItemsFileBytes(3)) << c.Name;
        // The last stored screen is the picker before its final Enter, and the one before that is
        // the warning. Counting from the end suits all three cases, whose key lists differ in
        // length.
        EXPECT_TRUE(ShotHas(Screens.size() - 2, "Error writing ITEMS.DAT!!")) << c.Name;
        const ItemSlotPlace slot = ItemSlot(c.Result);
        // The 'B' of item 2 has to be on the screen still. A picker that changed its list before
        // the write succeeded would show the deleted or edited symbol.
        EXPECT_EQ(ShotChar(Screens.size() - 1, slot.Column, slot.Row), 'B') << c.Name;
    }
}

// --- The look at the map, filling specials, the editor's keys ---------------------

TEST_F(ItemPlacement, ShowingAMapWithoutItemsSaysSoAndWaitsForEnter) {
    const auto before = MapArea();
    // An 'x' and an arrow key come first and must be read without ending the wait; only Enter
    // does.
    Keys.PushKeys({0x2D78, key::Right, key::Enter});
    ShowItemsOnMap(20, 8, L, T, R, B);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_TRUE(ShotHas(0, "There are currently no items on this map. [Enter]"));
    EXPECT_EQ(MapArea(), before);
    // The message is wiped from row 24 when the function returns.
    EXPECT_EQ(RowText(24), "");
}

TEST_F(ItemPlacement, ShowingAMapsItemsDrawsThemUntilEnter) {
    WriteItems(1);
    ItemGrid(12, 6) = 1;
    SpecialGrid(13, 6) = 2;
    const auto before = MapArea();
    int waitX = 0, waitY = 0;
    // This takes the place of the fixture's recording, so it stores the screen itself for ShotHas
    // and ShotChar. It also notes where the text cursor stands during the wait, which the screen's
    // bytes do not tell.
    Keys.OnWaitKey = [&] {
        Screens.push_back(Snapshot());
        waitX = platform::ConWhereX();
        waitY = platform::ConWhereY();
    };
    Keys.PushKeys({Space, key::Enter});
    ShowItemsOnMap(20, 8, L, T, R, B);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_TRUE(ShotHas(0, "Hit [Enter] to continue editing.."));
    EXPECT_EQ(ShotChar(0, 12, 6), 'A');
    EXPECT_EQ(ShotChar(0, 13, 6), 'X');
    // The cursor waits at the map position passed in, not behind the message on row 24.
    EXPECT_EQ(waitX, 20);
    EXPECT_EQ(waitY, 8);
    EXPECT_EQ(MapArea(), before);
    EXPECT_EQ(RowText(24), "");
}

TEST_F(ItemPlacement, FillingSpecialsSparesWallsAndHotSpotsAndKeepsItems) {
    // Two cells are to be spared, one with a wall and one with a hot spot. The item and the
    // special 4 set below are not obstacles: both of their cells get the new type.
    HardGrid(5, 5) = 1;
    HotSpotGrid(6, 6).Command.Set("KRE DOOR");
    HotSpotGrid(6, 6).Column = 6;
    HotSpotGrid(6, 6).Row = 6;
    ItemGrid(7, 7) = 3;
    SpecialGrid(8, 8) = 4;
    const auto before = Snapshot();
    // The list of specials opens on type 1, so Down and Enter choose type 2.
    Keys.PushKeys({key::Down, key::Enter});
    FillSpecials();
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            const bool spared = (column == 5 && row == 5) || (column == 6 && row == 6);
            ASSERT_EQ(SpecialGrid(column, row), spared ? 0 : 2) << column << "," << row;
        }
    }
    // Unlike a special placed in the mode, the fill leaves the item in its cell, so a cell can
    // hold both. The special is the one drawn.
    EXPECT_EQ(ItemGrid(7, 7), 3);
    EXPECT_EQ(Snapshot(), before);

    Keys.PushKey(key::Esc);  // [Back]
    // A type that the fill above did not use, so an unwanted second fill would show in this cell.
    SpecialGrid(9, 9) = 1;
    FillSpecials();
    EXPECT_EQ(SpecialGrid(9, 9), 1);
}

TEST_F(ItemPlacement, TheEditorsKeysOpenTheModesAndTheSaveKeepsTheirWork) {
    OpenMap(30, 120);
    const uint16_t number = MapNumberOf(30, 120);
    // Alt+N: specials 1 everywhere; Alt+P: special 5 at the cursor (20, 10),
    // then Space on the next cell; Alt+O shows them; leave and save.
    RunEditor({0x3100, key::Enter, 0x1900, Digit(5), Space, key::Esc, 0x1800, key::Enter, key::Esc, key::Enter});
    // The fourth byte of a stored cell is its special. The 5 replaced the 1 of the fill at the
    // cursor, Space cleared the next cell, and cells the mode did not touch keep their 1.
    EXPECT_EQ(StoredCell(number, 20, 10), (std::vector<uint8_t>{' ', 0x0F, 0, 5, 0}));
    EXPECT_EQ(StoredCell(number, 21, 10), (std::vector<uint8_t>{' ', 0x0F, 0, 0, 0}));
    EXPECT_EQ(StoredCell(number, 22, 10), (std::vector<uint8_t>{' ', 0x0F, 0, 1, 0}));
    EXPECT_EQ(StoredCell(number, 1, 1), (std::vector<uint8_t>{' ', 0x0F, 0, 1, 0}));
    // The status line is the editor's again after the mode.
    EXPECT_TRUE(ShotHas(6, "Edit Map"));
    // Shot 3 is taken inside the mode, before Space. Shot 6 is the editor again, after Esc left
    // the mode and before Alt+O is read.
    EXPECT_TRUE(ShotHas(3, "Items And Speci"));
}

}  // namespace

