// The item editor: its screen, the order of its sections, the character table
// and the colour list, the storage and option rules, the two number fields
// and the command box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/modes.h"
#include "items/itemeditor.h"
#include "items_fixture.h"
#include "platform/console.h"
#include "toolkit/screen.h"

namespace {

using items_testing::BytesOf;
using items_testing::NumberedItem;

// The high byte is the scan code and the low byte the character. Arrows and Shift+Tab have a low
// byte of 0, which tells them from typed characters.
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00, ShiftTab = 0x0F00;
constexpr uint16_t Enter = 0x1C0D, Esc = 0x011B, Space = 0x3920;

// The cursor's place and shape at one key wait. The tests read from it which section was waiting.
struct Wait {
    int X, Y;
    uint16_t Shape;
};

class ItemEditor : public items_testing::ItemWorld {
protected:
    void SetUp() override {
        ItemWorld::SetUp();
        // Runs at each wait for a key, so Screens and Waits grow together and entry n shows the
        // state just before key n, counted from 0. Tests that clear Screens between cases leave
        // Waits growing, so there the two no longer share their indexes.
        Keys.OnWaitKey = [this] {
            Screens.push_back(Snapshot());
            Waits.push_back({platform::ConWhereX(), platform::ConWhereY(), GetCursorShape()});
        };
    }

    // Feeds the keys to one edit and checks that none is left. A leftover key would mean that the
    // editor closed earlier than the test assumed, and it would spoil a following edit.
    bool Edit(ItemRecord& record, std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        const bool result = EditItem(record);
        EXPECT_EQ(Keys.KeysLeft(), 0u);
        return result;
    }

    // The screen text of a row at the given key wait.
    std::string ShotText(size_t shot, int column, int row, int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>(ShotChar(shot, column + i, row));
        return s;
    }

    // Counts lit cells over the whole table, 15 rows of 10 cells on every second column, so a
    // highlight left behind on an old cell is found as well.
    int HighlightedTableCells(size_t shot) const {
        int n = 0;
        for (int row = 9; row <= 23; ++row)
            for (int column = 5; column <= 23; column += 2) n += ShotAttr(shot, column, row) == 159 ? 1 : 0;
        return n;
    }

    std::vector<Wait> Waits;
};

// Esc as the only key gives a single snapshot of the untouched screen. NewItem must then report
// false and leave the count at 4.
TEST_F(ItemEditor, TheNewItemScreenIsLaidOutAsDesigned) {
    ItemRecord record;
    uint16_t count = 4;
    Keys.PushKey(Esc);
    EXPECT_FALSE(NewItem(count, record));
    ASSERT_EQ(Screens.size(), 1u);
    struct Text {
        int Column, Row;
        const char* Text;
        uint8_t Attr;
    };
    const Text texts[] = {
        {37, 2, "Item:  ", 32},
        {4, 4, "      Character      ", 95},
        {31, 4, "      Color      ", 95},
        {53, 4, "        Storage         ", 79},
        {53, 20, "         Other          ", 79},
        {4, 6, "Press the key or move", 3},
        {3, 7, "litebar with arrow keys", 3},
        {31, 6, "Select Color", 8},
        {53, 6, "Where should Vorn store", 8},
        {53, 7, "a \"1\" when this item is", 8},
        {53, 8, "picked up?", 8},
        {53, 9, "If there will be more", 8},
        {53, 10, "than one of these items", 8},
        {53, 11, "in this world, you must", 8},
        {53, 12, "select \"In an IDF\".", 8},
        {53, 14, "SPACE = select/toggle", 8},
        {53, 16, "[X] In an IDF", 7},
        {53, 17, "[ ] In Inventory", 7},
        {53, 18, "[ ] In bit 5 of byte #1", 7},
        {53, 22, "[ ] Get elsewhere", 7},
        {53, 23, "[ ] Reborn each day", 7},
        {35, 8, " Black        ", 7},
        {35, 23, " Bright White ", 7},
        {35, 13, " Deep Purple  ", 7},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(ShotText(0, t.Column, t.Row, static_cast<int>(std::string(t.Text).size())), t.Text);
        // The marks and values have attributes of their own.
        EXPECT_EQ(ShotAttr(0, t.Column + 2, t.Row), t.Attr) << t.Text;
    }
    EXPECT_EQ(ShotAttr(0, 54, 16), 5);  // the storage mark
    // Column 64 is the 5 in "In bit 5 of byte #1", the value of the bit.
    EXPECT_EQ(ShotAttr(0, 64, 18), 7);
    // The preview: a yellow triangle on green, the cursor on it.
    EXPECT_EQ(ShotChar(0, 45, 2), 16);
    for (int column = 44; column <= 46; ++column) EXPECT_EQ(ShotAttr(0, column, 2), 14 + 32);
    EXPECT_EQ(Waits[0].X, 45);
    EXPECT_EQ(Waits[0].Y, 2);
    EXPECT_EQ(Waits[0].Shape, UnderlineCursor);
    // Row 8, column 5 of the table is highlighted, and only it.
    EXPECT_EQ(ShotChar(0, 13, 16), 0x10);
    // Cells are two columns apart from column 5 and rows start at 9, so the fifth cell of the
    // eighth row is at 5 + 4 * 2 = 13 and 9 + 7 = 16.
    EXPECT_EQ(ShotAttr(0, 13, 16), 159);
    EXPECT_EQ(HighlightedTableCells(0), 1);
    // The first and the last cell of the table, which pin down both of its corners.
    EXPECT_EQ(ShotChar(0, 5, 9), 0xDA);
    EXPECT_EQ(ShotChar(0, 23, 23), 0x9A);
    EXPECT_EQ(ShotAttr(0, 5, 9), 15);
    // Colour k is on row k + 8 with a swatch in that very colour, so the list fills rows 8 to 23.
    for (uint8_t k = 0; k < 16; ++k) {
        EXPECT_EQ(ShotChar(0, 31, k + 8), 0xDB);
        EXPECT_EQ(ShotAttr(0, 32, k + 8), k);
    }
    EXPECT_EQ(count, 4);
    EXPECT_EQ(CurMode, 8);
}

TEST_F(ItemEditor, EscLeavesTheRecordAndTheScreenAsTheyWere) {
    // Each run goes one section further and changes something there before Esc: character, colour,
    // storage, other. The change must be dropped wherever the author stops.
    for (std::vector<uint16_t> keys : {std::vector<uint16_t>{Right, Esc}, {Enter, Down, Esc},
                                       {Enter, Enter, Down, Space, Esc}, {Enter, Enter, Enter, Space, Esc}}) {
        // A pattern over the whole screen shows any cell the editor fails to put back. The cursor
        // shape is not put back: it ends up hidden, whatever it was before.
        FillPattern();
        SetCursorShape(0x0607);
        const auto before = Snapshot();
        ItemRecord record = NumberedItem(3);
        Keys.PushKeys({});
        for (uint16_t k : keys) Keys.PushKey(k);
        EXPECT_FALSE(EditItem(record));
        EXPECT_EQ(BytesOf(record), BytesOf(NumberedItem(3)));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(GetCursorShape(), HiddenCursor);
    }
}

// The record comes in filled with another item, so the final comparison shows that NewItem starts
// from the defaults and not from what it was handed. The five Enters pass the four sections and
// the command box.
TEST_F(ItemEditor, CompletingANewItemKeepsTheDefaultsAndCountsIt) {
    ItemRecord record = NumberedItem(8);
    uint16_t count = 4;
    Keys.PushKeys({Enter, Enter, Enter, Enter, Enter});
    EXPECT_TRUE(NewItem(count, record));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(BytesOf(record), BytesOf(DefaultItem));
}

TEST_F(ItemEditor, ArrowsPickFromTheTableAndStopAtItsEdges) {
    struct Case {
        const char* Name;
        std::vector<uint16_t> Keys;
        uint8_t Symbol;
    };
    // All cases start on 10h in row 8, column 5. Nine times Up is two more than the seven rows
    // above, six times Left two more than the four columns there. The last case overshoots both
    // ways and must rest on the final cell.
    const Case cases[] = {
        {"right", {Right}, 0x11},
        {"down", {Down}, 0xA9},
        {"to the top edge and on", {Up, Up, Up, Up, Up, Up, Up, Up, Up}, 0xC4},
        {"to the left edge", {Left, Left, Left, Left, Left, Left}, 0x18},
        {"to the bottom right", {Down, Down, Down, Down, Down, Down, Down, Down, Right, Right, Right, Right, Right, Right}, 0x9A},
    };
    for (const Case& c : cases) {
        ItemRecord record = DefaultItem;
        for (uint16_t k : c.Keys) Keys.PushKey(k);
        Keys.PushKeys({Enter, Enter, Enter, Enter, Enter});
        // Shots are numbered from the start of a case, so those of the case before must go.
        Screens.clear();
        ASSERT_TRUE(EditItem(record)) << c.Name;
        EXPECT_EQ(record.Symbol, c.Symbol) << c.Name;
        const size_t last = c.Keys.size();  // the wait before the first Enter
        EXPECT_EQ(HighlightedTableCells(last), 1) << c.Name;
        EXPECT_EQ(ShotChar(last, 45, 2), c.Symbol) << c.Name;
        EXPECT_EQ(ShotAttr(last, 45, 2), 14 + 32) << c.Name;
    }
}

TEST_F(ItemEditor, TypedCharactersBecomeTheSymbol) {
    struct Case {
        const char* Name;
        uint16_t Key;
        uint8_t Symbol;
        int Highlighted;    // cells of the table highlighted afterwards
        uint8_t PreviewAttr;
        uint8_t ThenRight;  // the symbol after Right
    };
    // The low byte of P, 50h, is also the scan code of Down, so a mix-up of the two bytes would
    // move the litebar. After a letter the table lacks, Right goes on from the old cell 10h to
    // 11h. After a table character it goes on from that character's cell.
    const Case cases[] = {
        {"a letter the table lacks", 0x1E61, 'a', 0, 14 + 144, 0x11},
        {"P is no Down arrow", 0x1950, 'P', 0, 14 + 144, 0x11},
        {"a table character", 0xE0, 0xE0, 1, 14 + 32, 0xE1},
        {"a character the table holds twice", 0xC4, 0xC4, 1, 14 + 32, 0xBA},
    };
    for (const Case& c : cases) {
        ItemRecord record = DefaultItem;
        Screens.clear();
        // Shot 1 shows the typed character and shot 2 the effect of Right. Left and the five
        // Enters then finish the edit.
        Keys.PushKeys({c.Key, Right, Left, Enter, Enter, Enter, Enter, Enter});
        ASSERT_TRUE(EditItem(record)) << c.Name;
        EXPECT_EQ(ShotChar(1, 45, 2), c.Symbol) << c.Name;
        EXPECT_EQ(ShotAttr(1, 45, 2), c.PreviewAttr) << c.Name;
        EXPECT_EQ(HighlightedTableCells(1), c.Highlighted) << c.Name;
        EXPECT_EQ(ShotChar(2, 45, 2), c.ThenRight) << c.Name;
    }
    // C4h is in rows 1 and 4: the later one is taken.
    ItemRecord record = DefaultItem;
    Screens.clear();
    Keys.PushKeys({0xC4, Esc});
    EXPECT_FALSE(EditItem(record));
    // Screen row 12 is row 4 of the table and row 9 its row 1. Both cells hold C4h, and the
    // earlier one must stay unlit.
    EXPECT_EQ(ShotAttr(1, 13, 12), 159);
    EXPECT_EQ(ShotAttr(1, 13, 9), 15);
}

// Character 255 marks a deleted item: typing it would delete the item the
// author is setting up.
TEST_F(ItemEditor, TheDeletedMarkCannotBeTypedAsTheSymbol) {
    // One start is a cell of the table, the other a typed letter. In both cases the refused key
    // must leave symbol, preview and highlight as they were.
    for (uint8_t from : {uint8_t{0x10}, uint8_t{'a'}}) {
        ItemRecord record = DefaultItem;
        record.Symbol = from;
        Screens.clear();
        Keys.PushKeys({0x00FF, Enter, Enter, Enter, Enter, Enter});
        ASSERT_TRUE(EditItem(record)) << int(from);
        EXPECT_EQ(record.Symbol, from);
        EXPECT_EQ(ShotChar(1, 45, 2), from);
        EXPECT_EQ(HighlightedTableCells(1), from == 0x10 ? 1 : 0) << int(from);
    }
}

// Back from the colour list, a symbol the table does not hold is shown as
// typed: no cell of the table is lit, the preview is on the typed background.
TEST_F(ItemEditor, ShiftTabBackToATypedSymbolLightsNoCell) {
    ItemRecord record = DefaultItem;
    Screens.clear();
    Edit(record, {0x1E61, Enter, ShiftTab, Right, Enter, Enter, Enter, Enter, Enter});
    // Shot 3 is the first wait after Shift+Tab: 0 and 1 are in the character section and 2 in the
    // colour list. Shot 4 follows Right.
    EXPECT_EQ(HighlightedTableCells(3), 0);
    EXPECT_EQ(ShotChar(3, 45, 2), 'a');
    EXPECT_EQ(ShotAttr(3, 45, 2), 14 + 144);
    // The grid position stayed where the table was left: Right goes on from it.
    EXPECT_EQ(record.Symbol, 0x11);
    EXPECT_EQ(HighlightedTableCells(4), 1);
}

TEST_F(ItemEditor, AStoredSymbolOpensOnItsCell) {
    struct Case {
        uint8_t Symbol;
        int Column, Row;  // screen cell highlighted, 0 for none
        uint8_t PreviewAttr;
    };
    // C4h opens on the later of its two cells, as it does when typed. Q is not in the table, so no
    // cell is lit and the preview has the typed background, 144 in place of 32.
    for (const Case c : {Case{0xC4, 13, 12, 7 + 32}, Case{0xDA, 5, 9, 7 + 32}, Case{'Q', 0, 0, 7 + 144}}) {
        ItemRecord record = DefaultItem;
        record.Symbol = c.Symbol;
        record.Colour = 7;
        Screens.clear();
        Keys.PushKey(Esc);
        EXPECT_FALSE(EditItem(record));
        EXPECT_EQ(HighlightedTableCells(0), c.Column == 0 ? 0 : 1) << int(c.Symbol);
        if (c.Column != 0) {
            EXPECT_EQ(ShotAttr(0, c.Column, c.Row), 159) << int(c.Symbol);
        }
        EXPECT_EQ(ShotAttr(0, 45, 2), c.PreviewAttr) << int(c.Symbol);
    }
}

// Where each key found the cursor tells which section was active.
TEST_F(ItemEditor, SectionsFollowEnterAndShiftTab) {
    ItemRecord record = DefaultItem;
    // Character, colour, storage, other, back to storage, back to colour, on.
    Edit(record, {Enter, Up, Enter, Enter, ShiftTab, ShiftTab, Down, Enter, Enter, Enter, Enter});
    // One entry for each wait, with -1 for the colour list, which hides the cursor. The eleventh
    // wait, in the command box, is not looked at.
    const int at[][2] = {{45, 2}, {-1, -1}, {-1, -1}, {54, 16}, {54, 22}, {54, 16}, {-1, -1}, {-1, -1}, {54, 16}, {54, 22}};
    for (size_t i = 0; i < std::size(at); ++i) {
        if (at[i][0] < 0) {
            EXPECT_EQ(Waits[i].Shape, HiddenCursor) << i;
        } else {
            EXPECT_EQ(Waits[i].X, at[i][0]) << i;
            EXPECT_EQ(Waits[i].Y, at[i][1]) << i;
            EXPECT_NE(Waits[i].Shape, HiddenCursor) << i;
        }
    }
    EXPECT_EQ(record.Colour, 14);  // up to 13, then down to 14
}

TEST_F(ItemEditor, ABlankSymbolSkipsTheColourSection) {
    ItemRecord record = DefaultItem;
    // Blank, Enter: the storage section; Shift+Tab goes back to the character.
    Edit(record, {Space, Enter, ShiftTab, Enter, Down, Space, Enter, Enter, Enter});
    EXPECT_EQ(Waits[2].X, 54);
    EXPECT_EQ(Waits[2].Y, 16);
    EXPECT_EQ(Waits[3].X, 45);
    EXPECT_EQ(Waits[3].Y, 2);
    EXPECT_EQ(record.Symbol, ' ');
    EXPECT_EQ(record.Colour, 14);
    EXPECT_EQ(record.Storage, StoreInInventory);
    // The preview of a blank item.
    EXPECT_EQ(ShotChar(1, 45, 2), 'i');
    EXPECT_EQ(ShotAttr(1, 45, 2), 15);
}

TEST_F(ItemEditor, TheColourListMovesWithoutWrapping) {
    struct Case {
        uint8_t From;
        std::vector<uint16_t> Keys;
        uint8_t Colour;
    };
    // A colour of 200 has no row in the list: Down leaves it alone and Up brings it to 15, the
    // last row.
    const Case cases[] = {
        {14, {Down}, 15}, {15, {Down}, 15}, {0, {Up}, 0}, {1, {Up, Up}, 0}, {3, {Down, Down, Up}, 4},
        {200, {Down}, 200}, {200, {Up}, 15},  // a colour beyond the list comes in at its end
    };
    for (const Case& c : cases) {
        ItemRecord record = DefaultItem;
        record.Colour = c.From;
        Screens.clear();
        Keys.PushKey(Enter);
        for (uint16_t k : c.Keys) Keys.PushKey(k);
        Keys.PushKeys({Enter, Enter, Enter, Enter});
        ASSERT_TRUE(EditItem(record));
        EXPECT_EQ(record.Colour, c.Colour) << int(c.From);
        // One wait in the character section comes before those of the list. With a single Down,
        // shot 2 is the one that shows its effect.
        const size_t last = c.Keys.size() + 1;
        // A colour still at 200 has no row to light, so the screen is checked only for colours in
        // the list.
        if (c.Colour <= 15) {
            EXPECT_EQ(ShotAttr(last, 36, c.Colour + 8), 159) << int(c.From);
            EXPECT_EQ(ShotAttr(last, 45, 2), c.Colour + 32) << int(c.From);
        }
    }
}

TEST_F(ItemEditor, StorageAndOptionsKeepTheirRules) {
    struct Case {
        const char* Name;
        uint8_t Storage, Elsewhere, Reborn;
        std::vector<uint16_t> Keys;  // from the storage section on
        uint8_t StorageAfter, ElsewhereAfter, RebornAfter;
    };
    // Reborn each day goes with the IDF, so ticking it moves the storage there and choosing the
    // inventory clears it. Get elsewhere does not go with the IDF: ticking it there moves the
    // storage to the inventory, and choosing the IDF clears it. A storage of 0 or 9 is in no row
    // and changes only when the author picks one.
    const Case cases[] = {
        {"reborn moves the mark to the IDF", 2, 0, 0, {Enter, Down, Space, Enter}, 1, 0, 1},
        {"then get elsewhere moves it on and clears reborn", 2, 0, 0, {Enter, Down, Space, Up, Space, Enter}, 2, 1, 0},
        {"choosing the IDF clears get elsewhere", 2, 1, 0, {Up, Space, Enter, Enter}, 1, 0, 0},
        {"choosing inventory clears reborn", 1, 0, 1, {Down, Space, Enter, Enter}, 2, 0, 0},
        {"ticking twice gives it back", 3, 0, 0, {Enter, Space, Space, Enter}, 3, 0, 0},
        {"choosing the storage it has changes nothing", 2, 1, 0, {Space, Enter, Enter}, 2, 1, 0},
        {"a storage out of range is kept untouched", 9, 0, 0, {Enter, Enter}, 9, 0, 0},
        {"and replaced when chosen", 0, 0, 0, {Down, Space, Enter, Enter}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        ItemRecord record = DefaultItem;
        record.Storage = c.Storage;
        record.GetElsewhere = c.Elsewhere;
        record.RebornDaily = c.Reborn;
        Screens.clear();
        Keys.PushKeys({Enter, Enter});
        for (uint16_t k : c.Keys) Keys.PushKey(k);
        Keys.PushKey(Enter);  // the command box
        ASSERT_TRUE(EditItem(record)) << c.Name;
        EXPECT_EQ(Keys.KeysLeft(), 0u) << c.Name;
        EXPECT_EQ(record.Storage, c.StorageAfter) << c.Name;
        EXPECT_EQ(record.GetElsewhere, c.ElsewhereAfter) << c.Name;
        EXPECT_EQ(record.RebornDaily, c.RebornAfter) << c.Name;
        // The marks on the screen before the last key say the same.
        const size_t shot = Screens.size() - 2;
        // Storage s has its mark on row s + 15, so 1 to 3 are rows 16 to 18. A storage of 9 must
        // leave all three blank.
        for (uint8_t s = 1; s <= 3; ++s) {
            EXPECT_EQ(ShotChar(shot, 54, s + 15), s == c.StorageAfter ? 'X' : ' ') << c.Name << int(s);
        }
        EXPECT_EQ(ShotChar(shot, 54, 22), c.ElsewhereAfter ? 'X' : ' ') << c.Name;
        EXPECT_EQ(ShotChar(shot, 54, 23), c.RebornAfter ? 'X' : ' ') << c.Name;
        EXPECT_NE(ShotChar(shot, 54, 24), 'X') << c.Name;
    }
}

TEST_F(ItemEditor, TheBitAndTheByteAreAskedForWithInBit) {
    struct Case {
        const char* Bit;
        const char* Byte;
        uint8_t BitAfter, ByteAfter;
    };
    // The byte's field holds two characters, so "300" becomes 30 while "-1" fits and is stored as
    // 255. An empty entry keeps the default, bit 5 or byte 1.
    const Case cases[] = {
        {"7", "42", 7, 42},
        {"12", "", 1, 1},     // the bit's field holds one character
        {"3", "-1", 3, 255},  // only the low byte is kept
        {"x", "ab", 0, 0},    // no number is 0
        {"", "300", 5, 30},
    };
    for (const Case& c : cases) {
        ItemRecord record = DefaultItem;
        // Set beforehand so that choosing the bit has something to clear.
        record.RebornDaily = 1;
        Keys.PushKeys({Enter, Enter, Down, Down, Space});
        Keys.PushText(c.Bit);
        Keys.PushKey(Enter);
        Keys.PushText(c.Byte);
        Keys.PushKeys({Enter, Enter, Enter, Enter});
        ASSERT_TRUE(EditItem(record)) << c.Bit;
        EXPECT_EQ(Keys.KeysLeft(), 0u) << c.Bit;
        EXPECT_EQ(record.Storage, StoreInBit) << c.Bit;
        EXPECT_EQ(record.RebornDaily, 0) << c.Bit;
        EXPECT_EQ(record.FlagBit, c.BitAfter) << c.Bit;
        EXPECT_EQ(record.FlagByte, c.ByteAfter) << c.Bit;
    }
}

// "-1" stores 255, three digits in the byte's field of two; a file may hold
// any byte in either. Passing through the fields with Enter keeps them.
TEST_F(ItemEditor, AStoredNumberWiderThanItsFieldIsKeptByEnter) {
    struct Case {
        uint8_t Bit, Byte;
        const char* TypedByte;
        uint8_t BitAfter, ByteAfter;
    };
    const Case cases[] = {
        {5, 255, "", 5, 255},
        {123, 200, "", 123, 200},
        {42, 255, "7", 42, 7},
    };
    for (const Case& c : cases) {
        ItemRecord record = DefaultItem;
        record.Storage = StoreInBit;
        record.FlagBit = c.Bit;
        record.FlagByte = c.Byte;
        // The storage section opens on the bit, so Space without any Down asks for both numbers
        // again. The last Enter here passes the bit's field untouched.
        Keys.PushKeys({Enter, Enter, Space, Enter});
        Keys.PushText(c.TypedByte);
        Keys.PushKeys({Enter, Enter, Enter, Enter});
        ASSERT_TRUE(EditItem(record)) << int(c.Byte);
        EXPECT_EQ(Keys.KeysLeft(), 0u) << int(c.Byte);
        EXPECT_EQ(record.FlagBit, c.BitAfter) << int(c.Byte);
        EXPECT_EQ(record.FlagByte, c.ByteAfter) << int(c.Byte);
    }
}

TEST_F(ItemEditor, TheCommandBoxTitleFollowsGetElsewhere) {
    for (uint8_t elsewhere : {uint8_t{0}, uint8_t{1}}) {
        ItemRecord record = DefaultItem;
        record.Storage = StoreInInventory;
        record.GetElsewhere = elsewhere;
        Screens.clear();
        Keys.PushKeys({Enter, Enter, Enter, Enter});
        Keys.PushText("KRE NEW");
        Keys.PushKey(Enter);
        ASSERT_TRUE(EditItem(record));
        // The fifth wait is the command box, after one in each of the four sections.
        const std::vector<uint8_t> box = Screens[4];
        std::string screen(box.size() / 2, ' ');
        // A snapshot holds character and attribute in turn. Taking every second byte gives plain
        // text, in which the title is found wherever the box stands.
        for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<char>(box[i * 2]);
        const std::string title =
            elsewhere ? "Command to execute when not owned" : "Command to execute when picked up";
        EXPECT_NE(screen.find(title), std::string::npos) << int(elsewhere);
        EXPECT_EQ(record.Command.Get(), "KRE NEW") << int(elsewhere);
    }
}

TEST_F(ItemEditor, EscInTheCommandBoxKeepsTheCommandAndTheOtherChanges) {
    ItemRecord record = NumberedItem(2);
    const std::string command = record.Command.Get();
    // Esc in the box gives up only the command: EditItem still returns true and keeps the new
    // symbol and colour. In the sections before it, Esc drops the whole edit.
    Keys.PushKeys({Right, Enter, Down, Enter, Enter, Enter});
    Keys.PushText("KRE LOST");
    Keys.PushKey(Esc);
    ASSERT_TRUE(EditItem(record));
    EXPECT_EQ(record.Command.Get(), command);
    EXPECT_EQ(record.Colour, NumberedItem(2).Colour + 1);
    EXPECT_NE(record.Symbol, NumberedItem(2).Symbol);
}

TEST_F(ItemEditor, TabShowsTheItemEditorsHelpInEverySection) {
    std::filesystem::copy_file(TESSAMIR_HELP_FILE, Dir / "tessamir.hlp");
    ItemRecord record = DefaultItem;
    // Tab, then a key to close the help, in each of the four sections.
    Keys.PushKeys({0x0F09, Enter, Enter, 0x0F09, Enter, Enter, 0x0F09, Enter, Enter, 0x0F09, Enter, Enter, Enter});
    EXPECT_TRUE(EditItem(record));
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(BytesOf(record), BytesOf(DefaultItem));
    // Each section takes three keys: Tab, one to close the help and Enter to go on. The help is
    // therefore on the screen at waits 1, 4, 7 and 10.
    for (size_t shot : {1u, 4u, 7u, 10u}) {
        EXPECT_NE(ShotText(shot, 2, 2, 78).find("Edit Items - setting up one item of the world"), std::string::npos)
            << shot;
    }
}

}  // namespace
