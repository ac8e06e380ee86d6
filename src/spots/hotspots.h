#pragma once
// Hot-spot records and the hot-spot list of the current map.
#include <cstdint>
#include <list>

#include "toolkit/pstring.h"

#pragma pack(push, 1)
struct HotSpot {
    uint8_t Column = 0;    // 1-80
    uint8_t Row = 0;       // 1-20
    PString<20> Command;   // empty: the cell has no hot spot
};
#pragma pack(pop)
static_assert(sizeof(HotSpot) == 23);

// The hot spots of the map in CurMap, in file order.
extern std::list<HotSpot> HotSpotList;
inline uint16_t HotSpotListCount() { return static_cast<uint16_t>(HotSpotList.size()); }

void FreeHotSpotList();
bool FindHotSpot(uint8_t column, uint8_t row, HotSpot& record);
// Appends a copy; when memory for it cannot be had, the record is dropped quietly.
void AppendHotSpot(const HotSpot& record);

void ResetHotSpotState();
