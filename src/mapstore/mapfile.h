#pragma once
// The map file VMAP.DAT and the map record.
#include <cstdint>

#include "shell/worldfile.h"
#include "toolkit/pstring.h"

#pragma pack(push, 1)
struct MapCell {
    uint8_t Char = 32;
    uint8_t Attr = 15;
    uint8_t Item = 0;     // 0 none, 1..255 record number in ITEMS.DAT
    uint8_t Special = 0;  // 0 none, 1..5
    uint8_t Hard = 0;     // 1 hard
};

struct MapRecord {
    PString<20> Name;
    PString<17> RandomKre;
    uint16_t Chance = 0;
    int16_t HotSpotCount = 0;
    MapCell Cells[80][20];  // column by column: Cells[column - 1][row - 1]
};
#pragma pack(pop)
static_assert(sizeof(MapCell) == 5);
static_assert(sizeof(MapRecord) == 8043);

inline constexpr uint32_t MapRecordBytes = sizeof(MapRecord);

extern MapRecord CurMap;
// Grid position of the current map: row 1-60, column 1-240.
extern uint16_t CurRow;
extern uint16_t CurCol;

uint16_t MapNumberOf(uint16_t row, uint16_t column);
void MakeDefaultMap(MapIndexEntry& entry);
bool ReadMap(uint16_t number);
bool ReadMapRecord(uint16_t number);
// Both return false when nothing could be saved; the files are then as before.
bool WriteMap();
bool SaveMap();

// Every way into the editor: the map is read from a clean state, so that no
// hot spot of the map held before can stay with it, and a position without a
// readable map is written at once (a new one as the blank default map). False
// when nothing could be opened; the author was told.
bool EnterMap(uint16_t number);

void ResetMapFileState();
