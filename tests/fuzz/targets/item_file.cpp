// ITEMS.DAT: the first byte steers, the rest is the item file of the open
// world. The list is loaded; the items of a map whose cells name items the
// file may not hold are shown over a patterned screen; and the picker is
// opened on the item the steering byte names, walked right, and either the
// item is deleted or its editor opened and left with Esc. Loading gives the
// file's whole records; every shown cell has its record's look (the default
// item's for a record the file lacks); a deletion changes the one symbol
// byte in the file and nothing else; an edit left with Esc changes nothing;
// the picker returns what its slot holds and leaves the screen as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "editor/grids.h"
#include "fuzz_support.h"
#include "items/itemfile.h"
#include "items/itemmode.h"
#include "shell/config.h"
#include "shell/worldfile.h"

using namespace fuzzing;

namespace {

ItemRecord RecordOf(const Bytes& file, uint16_t number) {
    ItemRecord record;
    std::memcpy(&record, file.data() + (number - 1) * ItemRecordBytes, ItemRecordBytes);
    return record;
}

size_t WholeRecords(const Bytes& file) { return file.size() / ItemRecordBytes; }

void CheckLoaded(const Bytes& file) {
    std::vector<ItemRecord> records;
    const uint16_t count = LoadItemList(records);
    const size_t expected = std::min<size_t>(WholeRecords(file), MaxItems);
    Require(count == expected && records.size() == expected, "the list holds the file's whole records, at most 240");
    for (uint16_t n = 1; n <= count; ++n)
        Require(BytesOf(records[n - 1]) == BytesOf(RecordOf(file, n)), "each record is the file's, in file order");
}

// Item numbers over the whole map, a few beyond the file's last record, and
// some cells with a special that wins over the item beneath it.
void FillGrids(uint8_t steer, size_t records) {
    const size_t range = records + 3;
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            const size_t n = (size_t(column) * 31 + size_t(row) * 7 + steer) % (range + 1);
            ItemGrid(column, row) = static_cast<uint8_t>(std::min<size_t>(n, 255));
            SpecialGrid(column, row) =
                static_cast<uint8_t>((column + row + steer) % 13 == 0 ? 1 + column % 5 : 0);
        }
    }
}

void CheckShown(const Bytes& file, uint8_t steer) {
    FillGrids(steer, WholeRecords(file));
    FillPattern();
    const Bytes before = ScreenCells();
    ShowItems(1, 1, 80, 20);
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            const size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
            const uint8_t item = ItemGrid(column, row), special = SpecialGrid(column, row);
            if (special != 0) {
                Require(CharAt(column, row) == 'X' && AttrAt(column, row) == special, "a special shows as X in its type");
                continue;
            }
            if (item == 0) {
                Require(CharAt(column, row) == before[at] && AttrAt(column, row) == before[at + 1],
                        "a cell without item or special is left as it was");
                continue;
            }
            const ItemRecord record = item <= WholeRecords(file) ? RecordOf(file, item) : DefaultItem;
            if (record.Symbol == ' ') {
                Require(CharAt(column, row) == 'i' && AttrAt(column, row) == 0x0F, "a blank symbol shows as i");
                continue;
            }
            Require(CharAt(column, row) == record.Symbol, "an item shows its record's symbol");
            if (record.Colour <= 15) {
                Require(AttrAt(column, row) == ((before[at + 1] & 0xF0) | record.Colour),
                        "an item shows in its colour on the cell's background");
            }
        }
    }
    Require(std::equal(before.begin() + 80 * 20 * 2, before.end(), ScreenCells().begin() + 80 * 20 * 2),
            "showing the items draws nothing below the map");
}

void CheckPicker(FuzzPc& pc, const Bytes& file, uint8_t steer) {
    const std::filesystem::path path = pc.World() / "ITEMS.DAT";
    const size_t count = std::min<size_t>(WholeRecords(file), MaxItems);
    CurItem = static_cast<uint16_t>(steer % 250);
    const int rights = (steer >> 3) & 7;
    const bool remove = (steer & 0x40) != 0;
    std::vector<uint16_t> keys(static_cast<size_t>(rights), KeyRight);
    keys.push_back(remove ? KeyDelete : static_cast<uint16_t>(0x1265));  // Del or e
    keys.push_back(KeyEsc);  // leaves the item editor; after a deletion, the picker
    keys.push_back(KeyEnter);
    pc.QueueKeys(keys);
    FillPattern();
    const Bytes screen = ScreenCells();
    const uint16_t chosen = SelectItem();
    Require(ScreenCells() == screen, "the picker leaves the screen as it was");
    const Bytes after = ReadBytes(path);
    if (count == 0) {
        // The first item is offered for creation; Esc leaves the file alone.
        Require(after == file && chosen == 0, "a picker left at the first item's dialog writes nothing");
        return;
    }
    size_t item = std::clamp<size_t>(steer % 250, 1, count);
    item = std::min(item + static_cast<size_t>(rights), count);
    Bytes expected = file;
    if (remove) expected[(item - 1) * ItemRecordBytes] = DeletedSymbol;
    Require(after == expected, "a deletion writes its symbol byte, and an edit left with Esc nothing");
    if (remove) {
        Require(chosen == 0, "Esc after a deletion chooses nothing");
    } else {
        Require(chosen == (RecordOf(file, static_cast<uint16_t>(item)).Symbol == DeletedSymbol ? 0 : item),
                "Enter chooses the item under the cursor unless it is deleted");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzPc pc;
    const uint8_t steer = data[0];
    const Bytes file(data + 1, data + size);
    WriteBytes(pc.World() / "ITEMS.DAT", file);
    RunProgram("load", [&] {
        CreateDefaultWorld();
        CheckLoaded(file);
    });
    RunProgram("show items", [&] { CheckShown(file, steer); });
    RunProgram("picker", [&] { CheckPicker(pc, file, steer); });
    return 0;
}
