#include "spots/hotspots.h"

#include "shell/safefile.h"

std::list<HotSpot> HotSpotList;

void FreeHotSpotList() { HotSpotList.clear(); }

bool FindHotSpot(uint8_t column, uint8_t row, HotSpot& record) {
    for (const HotSpot& spot : HotSpotList) {
        if (spot.Column == column && spot.Row == row) {
            record = spot;
            return true;
        }
    }
    return false;
}

void AppendHotSpot(const HotSpot& record) {
    // The count is 16 bits wide; a list that long is already far past any map.
    if (HotSpotList.size() >= UINT16_MAX) return;
    AppendQuietly(HotSpotList, record);
}

void ResetHotSpotState() { FreeHotSpotList(); }
