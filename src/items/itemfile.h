#pragma once
// The world's items: the records of ITEMS.DAT, how they are numbered, read,
// appended and rewritten, and how items and specials look over the map window.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/pstring.h"

inline constexpr uint8_t StoreInIdf = 1;
inline constexpr uint8_t StoreInInventory = 2;
inline constexpr uint8_t StoreInBit = 3;

#pragma pack(push, 1)
struct ItemRecord {
    uint8_t Symbol = 0;   // 32 is drawn as "i"; DeletedSymbol marks a deleted item
    uint8_t Colour = 0;   // foreground 0..15
    uint8_t Storage = 0;  // StoreInIdf, StoreInInventory or StoreInBit
    uint8_t FlagByte = 0;
    uint8_t FlagBit = 0;
    PString<20> Command;
    uint8_t RebornDaily = 0;
    uint8_t GetElsewhere = 0;
};
#pragma pack(pop)
static_assert(sizeof(ItemRecord) == 28);

inline constexpr uint8_t DeletedSymbol = 255;
// The program shows, edits and places items 1..MaxItems; a map cell's byte
// could name up to 255.
inline constexpr uint16_t MaxItems = 240;
inline constexpr uint32_t ItemRecordBytes = sizeof(ItemRecord);
extern const char* const ItemFileName;  // ITEMS.DAT, in the world directory

// What a new item starts from.
extern const ItemRecord DefaultItem;

// The first MaxItems whole records of the open world's item file, in file
// order (item n is records[n - 1]); the count read. A missing or unreadable
// file gives 0, as an empty one does.
uint16_t LoadItemList(std::vector<ItemRecord>& records);
// The same, and whether an item file is there that could not be read: that is
// no world without items, and must not be replaced by one.
uint16_t LoadItemList(std::vector<ItemRecord>& records, bool& unreadable);
// Record n (1..255). False when it cannot be read whole; the record is then
// left as it was.
bool ReadItem(uint16_t number, ItemRecord& record);
// Writes record n into the existing file (n = count + 1 appends). A write
// that fails is told in a warning box and leaves the file as it was; so is a
// number that would leave a gap behind the file's last record.
bool WriteItem(uint16_t number, const ItemRecord& record);
// The file anew with the record as item 1, replacing any file there whole;
// a failure is told and leaves the old file as it was.
bool CreateItemFile(const ItemRecord& record);

// How many whole records the ITEMS.DAT of the world directory holds (the
// directory ends in the separator, as WorldDir does). The count is not
// capped at MaxItems: a map cell's item byte above it names a record the
// editor never shows. 0 when there is no file or it cannot be read.
uint32_t CountItemRecords(const std::string& worldDir);

// The item's Symbol in its Colour on the cell's own background; a blank
// symbol as "i" in 0Fh. Sets CurColour.
void DrawItem(uint8_t column, uint8_t row, const ItemRecord& record);
// A special of type t as "X" in attribute t. Sets CurColour.
void DrawSpecial(uint8_t column, uint8_t row, uint8_t type);
// Draws the items and specials of the working grids inside the rectangle
// over the screen (a special wins over an item on the same cell); an item
// number without a readable record is drawn with DefaultItem's look. True
// when anything was drawn.
bool ShowItems(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
