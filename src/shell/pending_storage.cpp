// Placeholder definitions until the world, map, settings and hot-spot files
// land; the change that brings them deletes this file.
#include "mapstore/mapfile.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"

WorldHeaderRecord WorldHeader;
std::list<MapIndexEntry> MapIndex;
uint16_t MapCount = 0;
std::string WorldDir;
// Joins without adding a separator, so WorldDir must end in one; while it is empty the bare name
// is used.
std::string WorldFile(const std::string& name) { return WorldDir + name; }
void LoadWorld() {}
void CreateDefaultWorld() {}
bool SaveWorldHeader() { return false; }
bool SaveMapIndex() { return false; }
// Leaves the entry as it was passed in; a caller may read it only after true.
bool FindMapEntry(uint16_t, MapIndexEntry&) { return false; }
void AppendMapEntry(const MapIndexEntry&) {}
void FreeMapIndex() {}
void DrawTemplate() {}

MapRecord CurMap;
uint16_t CurRow = 30;
uint16_t CurCol = 120;
// Counts maps from 1, row by row, 240 to a row: row 30, column 120 gives 29 * 240 + 120 = 7080.
// Row 273 is the last to fit whole in 16 bits, ending at 65520.
uint16_t MapNumberOf(uint16_t row, uint16_t column) {
    return static_cast<uint16_t>((row - 1) * 240 + column);
}
void MakeDefaultMap(MapIndexEntry&) {}
bool ReadMap(uint16_t) { return false; }
bool ReadMapRecord(uint16_t) { return false; }
bool WriteMap() { return false; }
bool SaveMap() { return false; }

ConfigRecord Config;
uint16_t CurItem = 1;
void LoadConfig() {}
bool SaveConfig() { return false; }
void LoadPosition() {}
bool SavePosition() { return false; }

std::list<HotSpot> HotSpotList;
void FreeHotSpotList() { HotSpotList.clear(); }
bool FindHotSpot(uint8_t, uint8_t, HotSpot&) { return false; }
void AppendHotSpot(const HotSpot&) {}
