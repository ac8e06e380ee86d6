/*
 * Keeps the items as a run of 28-byte records without a header and draws them over the map window.
 * Single records are read through ReadRecordAt and written in place through WriteRecordAt, which
 * puts the old bytes back when a write fails; a new file goes through ReplaceFileWhole instead.
 * DOS result codes stay inside, callers get bools or counts, and both writing calls share one
 * warning. ShowItems joins the two halves: it walks the working grids and fetches looks through a
 * small cache over one open file.
 */
#include "items/itemfile.h"

#include <algorithm>

#include "editor/grids.h"
#include "platform/dosfile.h"
#include "shell/safefile.h"
#include "shell/worldfile.h"
#include "toolkit/screen.h"
#include "toolkit/warning.h"

const char* const ItemFileName = "ITEMS.DAT";

namespace {

const char* const ItemTempName = "ITEMS.DA$";
constexpr uint8_t BlankSymbolAttr = 0x0F;

ItemRecord MakeDefaultItem() {
    ItemRecord record;
    record.Symbol = 16;
    record.Colour = 14;
    record.Storage = StoreInIdf;
    record.FlagByte = 1;
    record.FlagBit = 5;
    record.Command.SetClean("KRE \"*3");
    return record;
}

// Item 1 lies at offset 0 and item 3 at 56. Number 0 would wrap round to a huge offset, so both
// users of this turn it away before they seek.
uint32_t RecordOffset(uint16_t number) { return (static_cast<uint32_t>(number) - 1) * ItemRecordBytes; }

void TellWriteFailure() { ShowWarning("Error writing ITEMS.DAT!!", "The item file is as it was."); }

// Reads into a local record first, so a failed seek or a short read leaves the caller's record
// untouched. Callers that preset a fallback look depend on that.
int ReadRecordAt(platform::DosFile& file, uint16_t number, ItemRecord& record) {
    if (number == 0) return platform::DosInvalidFormat;
    int result = platform::DosSeek(file, RecordOffset(number));
    ItemRecord read;
    if (result == platform::DosOk) result = platform::DosReadExact(file, &read, ItemRecordBytes);
    if (result == platform::DosOk) record = read;
    return result;
}

// The bytes a failed write may have touched are put back: what lay inside the
// old file is written again and anything past its old end is cut off.
void UndoPartialWrite(platform::DosFile& file, uint32_t offset, uint32_t oldSize,
                      const std::vector<uint8_t>& oldBytes) {
    if (!oldBytes.empty() && platform::DosSeek(file, offset) == platform::DosOk) {
        platform::DosWrite(file, oldBytes.data(), static_cast<uint32_t>(oldBytes.size()));
    }
    // True when the write reached past the old end: with 56 old bytes item 3 spans 56 to 84, so
    // the file is cut back to 56. The seek sets the position at which the cut is made.
    if (offset + ItemRecordBytes > oldSize && platform::DosSeek(file, oldSize) == platform::DosOk) {
        platform::DosTruncate(file);
    }
}

int WriteRecordAt(platform::DosFile& file, uint16_t number, const ItemRecord& record) {
    uint32_t size = 0;
    int result = platform::DosFileSize(file, size);
    if (result != platform::DosOk) return result;
    const uint32_t offset = RecordOffset(number);
    // Only whole records count. In a file of 60 bytes, 60 / 28 * 28 is 56: item 3 may be written,
    // over the 4 stray bytes, but item 4 at offset 84 would leave a gap and is refused.
    if (number == 0 || offset > size / ItemRecordBytes * ItemRecordBytes) return platform::DosInvalidFormat;
    // The check above keeps offset within size, so the subtraction cannot wrap. A rewrite saves 28
    // bytes, a plain append none, and the 60-byte case its 4 stray ones.
    std::vector<uint8_t> oldBytes(std::min(ItemRecordBytes, size - offset));
    result = platform::DosSeek(file, offset);
    if (result == platform::DosOk && !oldBytes.empty()) {
        result = platform::DosReadExact(file, oldBytes.data(), static_cast<uint32_t>(oldBytes.size()));
    }
    // Reading the old bytes moved the file position, so it must be set back before the write.
    if (result == platform::DosOk) result = platform::DosSeek(file, offset);
    if (result != platform::DosOk) return result;
    result = platform::DosWrite(file, &record, ItemRecordBytes);
    if (result != platform::DosOk) UndoPartialWrite(file, offset, size, oldBytes);
    return result;
}

// The record for an item cell, read only when the number differs from the
// last one asked for: a rectangle full of one item costs one read.
struct ItemLookCache {
    platform::DosFile File;
    bool Opened = false;
    // ShowItems asks only for numbers other than 0, so the first lookup is sure to miss and fill
    // Record.
    uint16_t Number = 0;
    ItemRecord Record;

    const ItemRecord& For(uint16_t number) {
        if (number != Number) {
            Number = number;
            // Set before the read, so that a closed file or a failed read shows the default look
            // and not that of the item before.
            Record = DefaultItem;
            if (Opened) ReadRecordAt(File, number, Record);
        }
        return Record;
    }
};

}  // namespace

const ItemRecord DefaultItem = MakeDefaultItem();

uint16_t LoadItemList(std::vector<ItemRecord>& records) {
    bool unreadable = false;
    return LoadItemList(records, unreadable);
}

uint16_t LoadItemList(std::vector<ItemRecord>& records, bool& unreadable) {
    records.clear();
    platform::DosFile file;
    int result = platform::DosOpen(WorldFile(ItemFileName), platform::OpenMode::ReadOnly, file);
    // A missing file or directory simply means a world without items; any other failure to open it
    // is reported as unreadable.
    unreadable = result != platform::DosOk && result != platform::DosFileNotFound &&
                 result != platform::DosPathNotFound;
    if (result != platform::DosOk) return 0;
    std::vector<ItemRecord> read(MaxItems);
    uint32_t got = 0;
    result = platform::DosRead(file, read.data(), MaxItems * ItemRecordBytes, got);
    platform::DosClose(file);
    unreadable = result != platform::DosOk;
    if (unreadable) return 0;
    // A partial record at the end is dropped: 60 bytes read give 2 items.
    read.resize(got / ItemRecordBytes);
    records = std::move(read);
    return static_cast<uint16_t>(records.size());
}

bool ReadItem(uint16_t number, ItemRecord& record) {
    platform::DosFile file;
    if (platform::DosOpen(WorldFile(ItemFileName), platform::OpenMode::ReadOnly, file) != platform::DosOk) {
        return false;
    }
    const int result = ReadRecordAt(file, number, record);
    platform::DosClose(file);
    return result == platform::DosOk;
}

bool WriteItem(uint16_t number, const ItemRecord& record) {
    platform::DosFile file;
    int result = platform::DosOpen(WorldFile(ItemFileName), platform::OpenMode::ReadWrite, file);
    if (result == platform::DosOk) {
        result = WriteRecordAt(file, number, record);
        const int closed = platform::DosClose(file);
        // A failed close counts as a failed write, but it never hides an earlier error.
        if (result == platform::DosOk) result = closed;
    }
    if (result == platform::DosOk) return true;
    TellWriteFailure();
    return false;
}

bool CreateItemFile(const ItemRecord& record) {
    const int result = ReplaceFileWhole(WorldFile(ItemFileName), WorldFile(ItemTempName),
                                        {{&record, ItemRecordBytes}});
    if (result == platform::DosOk) return true;
    TellWriteFailure();
    return false;
}

uint32_t CountItemRecords(const std::string& worldDir) {
    platform::DosFile file;
    if (platform::DosOpen(worldDir + ItemFileName, platform::OpenMode::ReadOnly, file) != platform::DosOk) {
        return 0;
    }
    uint32_t size = 0;
    const int result = platform::DosFileSize(file, size);
    platform::DosClose(file);
    return result == platform::DosOk ? size / ItemRecordBytes : 0;
}

void DrawItem(uint8_t column, uint8_t row, const ItemRecord& record) {
    if (record.Symbol == ' ') {
        CurColour = BlankSymbolAttr;
        PutChar(column, row, 'i');
        return;
    }
    // The high four bits of the cell's attribute are its background and stay: 1Fh with colour 14
    // becomes 1Eh. A Colour above 15 would spill into them.
    CurColour = static_cast<uint8_t>((ReadAttr(column, row) & 0xF0) + record.Colour);
    PutChar(column, row, record.Symbol);
}

void DrawSpecial(uint8_t column, uint8_t row, uint8_t type) {
    CurColour = type;
    PutChar(column, row, 'X');
}

bool ShowItems(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    ItemLookCache cache;
    cache.Opened = platform::DosOpen(WorldFile(ItemFileName), platform::OpenMode::ReadOnly, cache.File) ==
                   platform::DosOk;
    bool found = false;
    for (uint8_t row = y1; row <= y2 && row <= MapRows; ++row) {
        for (uint8_t column = x1; column <= x2 && column <= MapColumns; ++column) {
            if (!IsMapCell(column, row)) continue;
            if (SpecialGrid(column, row) != 0) {
                DrawSpecial(column, row, SpecialGrid(column, row));
                found = true;
            } else if (ItemGrid(column, row) != 0) {
                DrawItem(column, row, cache.For(ItemGrid(column, row)));
                found = true;
            }
        }
    }
    if (cache.Opened) platform::DosClose(cache.File);
    return found;
}
