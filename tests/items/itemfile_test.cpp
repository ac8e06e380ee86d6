// ITEMS.DAT: its bytes after create, append, rewrite and delete; the limit of
// records read; failed writes that leave the file as it was; how items and
// specials are drawn over the map.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/grids.h"
#include "items/itemfile.h"
#include "items_fixture.h"
#include "platform/dosfile.h"
#include "toolkit/screen.h"

namespace {

using items_testing::BytesOf;
using items_testing::ItemsFileBytes;
using items_testing::NumberedItem;

// Most of these tests put known bytes into ITEMS.DAT, call one function and compare the whole file
// with the bytes expected, so a stray change in a neighbouring record fails as well as a wrong
// one. Where a warning is expected, a key is pushed before the call, and an empty key queue
// afterwards shows that the warning came and took it.
class ItemFile : public items_testing::ItemWorld {};

TEST_F(ItemFile, DefaultItemIsTheRecordANewItemStartsFrom) {
    // Symbol 16 and colour 14 come first. The 7 at index 5 is the length of the command, and its
    // seven characters fill indexes 6 to 12. Bytes 13 to 25, the rest of the command field, are
    // not checked.
    const std::vector<uint8_t> expected = {16, 14, 1, 1, 5, 7, 'K', 'R', 'E', ' ', '"', '*', '3'};
    const std::vector<uint8_t> bytes = BytesOf(DefaultItem);
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 13), expected);
    EXPECT_EQ(bytes[26], 0);  // reborn each day
    EXPECT_EQ(bytes[27], 0);  // get elsewhere
}

TEST_F(ItemFile, AWorldWithoutTheFileHasNoItemsAndGetsItsFirst) {
    // The list starts with three records, so finding it empty shows that loading clears what the
    // caller passed in and does not just return 0.
    std::vector<ItemRecord> records(3);
    EXPECT_EQ(LoadItemList(records), 0);
    EXPECT_TRUE(records.empty());
    ASSERT_TRUE(CreateItemFile(NumberedItem(1)));
    EXPECT_EQ(ItemBytes(), BytesOf(NumberedItem(1)));
    EXPECT_EQ(LoadItemList(records), 1);
}

TEST_F(ItemFile, CreateReplacesAFileThatHoldsNoWholeRecord) {
    // Ten bytes are less than one record of 28, so the file counts as empty. Its name is in lower
    // case, and the new record has to go into that file, not into a second one named ITEMS.DAT
    // beside it.
    testing_support::WriteFileBytes(World / "items.dat", std::vector<uint8_t>(10, 0x55));
    std::vector<ItemRecord> records;
    EXPECT_EQ(LoadItemList(records), 0);
    ASSERT_TRUE(CreateItemFile(NumberedItem(4)));
    EXPECT_EQ(testing_support::ReadFileBytes(World / "items.dat"), BytesOf(NumberedItem(4)));
    EXPECT_FALSE(Exists("ITEMS.DAT"));  // the name found was kept
}

TEST_F(ItemFile, RecordsAreReadInFileOrderUpToTheLimit) {
    struct Case {
        int Records;
        size_t ExtraBytes;
        uint16_t Expected;
    };
    // The cases are whole records, two records with half a record behind them, exactly the limit,
    // and ten records over it. The half record is dropped, and 250 records load as the first 240.
    for (const Case c : {Case{5, 0, 5}, Case{2, 14, 2}, Case{240, 0, 240}, Case{250, 0, 240}}) {
        std::vector<uint8_t> bytes = ItemsFileBytes(c.Records);
        bytes.resize(bytes.size() + c.ExtraBytes, 0x77);
        testing_support::WriteFileBytes(World / "ITEMS.DAT", bytes);
        std::vector<ItemRecord> records;
        ASSERT_EQ(LoadItemList(records), c.Expected) << c.Records;
        ASSERT_EQ(records.size(), c.Expected);
        // Item numbers start at 1 and the list at 0, so item n is records[n - 1].
        for (uint16_t n = 1; n <= c.Expected; ++n) ASSERT_EQ(BytesOf(records[n - 1]), BytesOf(NumberedItem(n))) << n;
    }
}

TEST_F(ItemFile, AppendingWritesBehindTheLastWholeRecord) {
    std::vector<uint8_t> bytes = ItemsFileBytes(2);
    // Two records and nine bytes make 65 bytes. Record 3 belongs at offset 56, over the stray
    // bytes, and the file ends at 84. Appending at the end of the file instead would shift this
    // record and those behind it out of step.
    bytes.resize(bytes.size() + 9, 0x77);  // a record cut short
    testing_support::WriteFileBytes(World / "ITEMS.DAT", bytes);
    ASSERT_TRUE(WriteItem(3, NumberedItem(3)));
    EXPECT_EQ(ItemBytes(), ItemsFileBytes(3));
}

TEST_F(ItemFile, DeletingItemThreeOfFiveChangesOnlyItsSymbol) {
    WriteItems(5);
    ItemRecord record;
    ASSERT_TRUE(ReadItem(3, record));
    record.Symbol = DeletedSymbol;
    ASSERT_TRUE(WriteItem(3, record));
    std::vector<uint8_t> expected = ItemsFileBytes(5);
    // Item 3 starts at (3 - 1) * 28 = 56, and its symbol is the first byte of the record.
    expected[2 * 28] = 255;
    EXPECT_EQ(ItemBytes(), expected);
    std::vector<ItemRecord> records;
    ASSERT_EQ(LoadItemList(records), 5);
    // The deleted record still takes up its place, so item 4 remains item 4. Maps refer to items
    // by number, and closing the gap would change what they show.
    EXPECT_EQ(BytesOf(records[3]), BytesOf(NumberedItem(4)));
}

TEST_F(ItemFile, ATwentyCharacterCommandRoundTrips) {
    WriteItems(2);
    ItemRecord record = NumberedItem(2);
    // Four characters of "KRE " and the sixteen from A to P fill the command field to its last
    // byte; the next byte of the record, index 26, is already another field.
    record.Command.Set("KRE ABCDEFGHIJKLMNOP");
    ASSERT_EQ(record.Command.Length, 20);
    ASSERT_TRUE(WriteItem(2, record));
    ItemRecord read;
    ASSERT_TRUE(ReadItem(2, read));
    EXPECT_EQ(BytesOf(read), BytesOf(record));
    EXPECT_EQ(StoredItem(1), BytesOf(NumberedItem(1)));
}

TEST_F(ItemFile, ARecordThatCannotBeReadLeavesTheBufferAsItWas) {
    WriteItems(2);
    // Numbers start at 1, so 0 lies before the first record, 3 is one past the last of two, and
    // 255 is far outside. Item 9 is not in the file, so its bytes show whether the buffer was
    // touched.
    for (uint16_t number : {uint16_t{0}, uint16_t{3}, uint16_t{255}}) {
        ItemRecord record = NumberedItem(9);
        EXPECT_FALSE(ReadItem(number, record)) << number;
        EXPECT_EQ(BytesOf(record), BytesOf(NumberedItem(9))) << number;
    }
    std::filesystem::remove(World / "ITEMS.DAT");
    ItemRecord record = NumberedItem(9);
    EXPECT_FALSE(ReadItem(1, record));
    EXPECT_EQ(BytesOf(record), BytesOf(NumberedItem(9)));
}

TEST_F(ItemFile, AFailedWriteIsToldAndLeavesTheFileAsItWas) {
    struct Case {
        const char* Name;
        uint16_t Number;
    };
    // With three records in the file, number 2 overwrites one in place and number 4 is the next
    // free one, which appends.
    for (const Case c : {Case{"rewrite", 2}, Case{"append", 4}}) {
        WriteItems(3);
        // The key has to be queued before the write, because the warning waits for it inside
        // WriteItem.
        Keys.PushKey(0x1C0D);  // closes the warning
        platform::ArmFileFault(platform::FileFaultKind::Fail, 1);
        EXPECT_FALSE(WriteItem(c.Number, NumberedItem(7))) << c.Name;
        platform::DisarmFileFault();
        EXPECT_EQ(Keys.KeysLeft(), 0u) << c.Name;
        EXPECT_EQ(ItemBytes(), ItemsFileBytes(3)) << c.Name;
    }
}

TEST_F(ItemFile, AWriteThatWouldLeaveAGapIsRefused) {
    WriteItems(2);
    Keys.PushKey(0x1C0D);
    // Behind two records only number 3 can be appended. Number 5 would leave the places of items 3
    // and 4 without records, so the call warns and writes nothing.
    EXPECT_FALSE(WriteItem(5, NumberedItem(5)));
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(ItemBytes(), ItemsFileBytes(2));
}

TEST_F(ItemFile, WritingWithoutAFileIsToldAndCreatesNone) {
    Keys.PushKey(0x1C0D);
    EXPECT_FALSE(WriteItem(1, NumberedItem(1)));
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_FALSE(Exists("ITEMS.DAT"));
}

TEST_F(ItemFile, AFailedCreateIsToldAndLeavesTheOldFile) {
    testing_support::WriteFileBytes(World / "ITEMS.DAT", std::vector<uint8_t>(10, 0x55));
    // The fault is armed for a different step of the create on each pass. Whichever step fails,
    // the old ten bytes must still be there.
    for (int step = 1; step <= 3; ++step) {
        Keys.PushKey(0x1C0D);
        platform::ArmFileFault(platform::FileFaultKind::Fail, step);
        EXPECT_FALSE(CreateItemFile(NumberedItem(1))) << step;
        platform::DisarmFileFault();
        EXPECT_EQ(Keys.KeysLeft(), 0u) << step;
        EXPECT_EQ(ItemBytes(), std::vector<uint8_t>(10, 0x55)) << step;
        // The distance to the end iterator counts the directory's entries. A count of 1 means that
        // the failed create left no second file beside ITEMS.DAT.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(World), {}), 1) << step;
    }
}

TEST_F(ItemFile, CountOfRecordsForTheCheckIsNotCapped) {
    EXPECT_EQ(CountItemRecords(WorldDir), 0u);
    std::vector<uint8_t> bytes = ItemsFileBytes(250);
    // The 27 added bytes are one short of a record, so the count stays at 250. LoadItemList would
    // stop at 240 for the same file.
    bytes.resize(bytes.size() + 27);
    testing_support::WriteFileBytes(World / "ITEMS.DAT", bytes);
    EXPECT_EQ(CountItemRecords(WorldDir), 250u);
}

// --- Drawing ---------------------------------------------------------------

TEST_F(ItemFile, DrawItemKeepsTheCellsBackground) {
    struct Case {
        uint8_t Symbol, Colour, CellAttr;
        uint8_t ShownChar, ShownAttr;
    };
    // The shown attribute is the cell's high four bits plus the item's colour: 0x1F gives 0x10,
    // and 0x10 + 12 is 0x1C. The sum is not masked, so colour 200 on 0x10 gives 0xD8 and changes
    // the background too. A blank symbol is the exception, drawn as 'i' in 0x0F.
    const Case cases[] = {
        {65, 12, 0x1F, 'A', 0x1C},
        {65, 12, 0x40, 'A', 0x4C},
        {16, 14, 0x8F, 16, 0x8E},   // blinking stays with the background
        {32, 3, 0x1F, 'i', 0x0F},   // a blank item, whatever the background
        {32, 3, 0x70, 'i', 0x0F},
        {255, 7, 0x20, 255, 0x27},  // deleted: shown as its byte
        {65, 200, 0x10, 'A', 0xD8}, // a colour out of range adds as it stands
    };
    for (const Case& c : cases) {
        // PutChar draws in CurColour, so this gives the cell the attribute that DrawItem has to
        // find on the screen.
        CurColour = c.CellAttr;
        PutChar(10, 5, '.');
        ItemRecord record = NumberedItem(1);
        record.Symbol = c.Symbol;
        record.Colour = c.Colour;
        DrawItem(10, 5, record);
        EXPECT_EQ(CharAt(10, 5), c.ShownChar) << int(c.Symbol);
        EXPECT_EQ(AttrAt(10, 5), c.ShownAttr) << int(c.Symbol) << " on " << int(c.CellAttr);
        // DrawItem leaves CurColour at the attribute it drew with. A caller that needs its old
        // colour has to set it again.
        EXPECT_EQ(CurColour, c.ShownAttr);
    }
}

// The grids are reset for each test, and the map area is filled with dots in 0x1E. A cell that
// still shows a dot was not drawn on, and items drawn over it take the background 0x10.
class ItemsOverMap : public items_testing::ItemWorld {
protected:
    void SetUp() override {
        ItemWorld::SetUp();
        ResetGrids();
        CurColour = 0x1E;
        FillBox(1, 1, 80, 20, '.');
    }
};

TEST_F(ItemsOverMap, ASpecialWinsOverAnItemOnTheSameCell) {
    WriteItems(1);
    ItemGrid(4, 4) = 1;
    SpecialGrid(4, 4) = 2;
    EXPECT_TRUE(ShowItems(1, 1, 80, 20));
    EXPECT_EQ(CharAt(4, 4), 'X');
    // The special's attribute is its bare type number, so it does not take over the map's
    // background as an item does.
    EXPECT_EQ(AttrAt(4, 4), 2);
}

TEST_F(ItemsOverMap, EachCellShowsItsOwnRecordAndOnlyInsideTheRectangle) {
    WriteItems(3);
    // The numbers repeat and do not rise steadily, so a drawing that reused the last record or
    // counted along the row would show a wrong symbol.
    const uint8_t items[] = {1, 2, 1, 3, 3, 1};
    for (uint8_t i = 0; i < 6; ++i) ItemGrid(10 + i, 5) = items[i];
    for (uint8_t t = 1; t <= 5; ++t) SpecialGrid(10 + t, 6) = t;
    ItemGrid(9, 5) = 2;     // left of the rectangle
    SpecialGrid(10, 8) = 4; // below it
    EXPECT_TRUE(ShowItems(10, 5, 20, 7));
    for (uint8_t i = 0; i < 6; ++i) {
        const ItemRecord r = NumberedItem(items[i]);
        EXPECT_EQ(CharAt(10 + i, 5), r.Symbol) << int(i);
        EXPECT_EQ(AttrAt(10 + i, 5), 0x10 + r.Colour) << int(i);
    }
    for (uint8_t t = 1; t <= 5; ++t) {
        EXPECT_EQ(CharAt(10 + t, 6), 'X');
        EXPECT_EQ(AttrAt(10 + t, 6), t);
    }
    EXPECT_EQ(CharAt(9, 5), '.');
    EXPECT_EQ(CharAt(10, 8), '.');
}

TEST_F(ItemsOverMap, AnItemWithoutARecordIsDrawnWithTheDefaultLook) {
    // The first pass has no file at all; in the second, item 3 is just past the two records. Item
    // 1 is the control, with the default look at first and its own 'A' once it has a record.
    for (int records : {0, 2}) {
        if (records > 0) WriteItems(records);
        ItemGrid(5, 5) = 3;
        ItemGrid(6, 5) = 250;
        ItemGrid(7, 5) = 1;
        EXPECT_TRUE(ShowItems(1, 1, 80, 20));
        EXPECT_EQ(CharAt(5, 5), 16) << records;
        // Symbol 16 and colour 14 are those of DefaultItem, here on the map's background: 0x10 +
        // 14 = 0x1E.
        EXPECT_EQ(AttrAt(5, 5), 0x1E) << records;
        EXPECT_EQ(CharAt(6, 5), 16) << records;
        EXPECT_EQ(CharAt(7, 5), records > 0 ? 'A' : 16) << records;
    }
}

TEST_F(ItemsOverMap, NothingToShowDrawsNothing) {
    WriteItems(1);
    const auto before = Snapshot();
    EXPECT_FALSE(ShowItems(1, 1, 80, 20));
    ItemGrid(30, 10) = 1;
    // The item stands in column 30, one past the rectangle's right edge. The result tells whether
    // there was something to show inside the rectangle, not on the whole map.
    EXPECT_FALSE(ShowItems(1, 1, 29, 20));
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
