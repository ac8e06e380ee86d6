#pragma once
// How the maps lie in VMAP.DAT as the file itself tells it, read from its
// start record by record (each record carries its hot-spot count, so its
// length is known), and the comparison of a map index with that walk. The
// world check, its repair and the exports of whole worlds read the file
// through here; nothing else works out where records lie.
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "mapstore/mapfile.h"
#include "platform/dosfile.h"
#include "shell/worldfile.h"

inline constexpr int16_t MaxStoredHotSpots = 80 * 20;
inline constexpr uint32_t StoredHotSpotBytes = 23;

// Bytes a map takes in the file with that many hot spots.
uint64_t StoredMapBytes(int16_t hotSpotCount);

// Reads a file through one large window, so that a pass in file order reads
// every byte once whatever the size of the pieces asked for.
class MapFileReader {
public:
    MapFileReader();
    ~MapFileReader();
    MapFileReader(const MapFileReader&) = delete;
    MapFileReader& operator=(const MapFileReader&) = delete;
    // The DOS result of opening the file and asking its size.
    int Open(const std::string& path);
    uint32_t Size() const { return FileSize; }
    // Copies count bytes from the offset; false when they are not all there or
    // cannot be read.
    bool ReadAt(uint64_t offset, void* to, uint32_t count);
    // The bytes from the offset without copying them, valid until the next read.
    const uint8_t* Peek(uint64_t offset, uint32_t count);

private:
    bool Fill(uint64_t offset, uint32_t count);
    platform::DosFile File;
    uint32_t FileSize = 0;
    std::vector<uint8_t> Window;
    uint64_t WindowStart = 0;
    uint32_t WindowBytes = 0;
};

enum class StoredMapState {
    Whole,     // the record and all its hot spots lie in the file
    PastEnd,   // no whole record at the offset
    BadCount,  // the hot-spot count is no count a map can have
    CutShort,  // the hot spots run past the end of the file
};

struct StoredMap {
    StoredMapState State = StoredMapState::PastEnd;
    MapRecord Record;                 // read whenever the record itself is whole
    const uint8_t* Bytes = nullptr;     // the record as stored, for Whole
    const uint8_t* HotSpots = nullptr;  // Record.HotSpotCount records, for Whole
    uint64_t End = 0;                 // where the map ends, for Whole
};

// Reads the map that begins at the offset. Bytes and HotSpots stay valid until
// the next read through the same reader.
// With cells false only the record's first fields are read, not its cells.
void ReadStoredMap(MapFileReader& file, int64_t offset, StoredMap& map, bool cells = true);

// Bytes left behind a map that was the last in the file when it was saved with
// fewer hot spots than it had: the file keeps its length there, and a new map
// is appended behind them. They belong to no map.
bool IsShrunkMapSlack(uint64_t bytes);

enum class LayoutFile { World, Map };

struct LayoutFinding {
    LayoutFile File = LayoutFile::World;
    uint64_t Offset = 0;
    std::string What;
    int Entry = -1;  // the position in the index of the map it concerns, if one
};

// Offset in VWORLD.DAT of the index entry at that position.
uint64_t IndexEntryOffset(size_t position);

// The index (in file order, as the world file lists it) against the map file:
// every entry inside the file, each map beginning where the one before it ends
// (or behind the slack a shrunk map left), no map number twice, every record
// with a count a map can have and its hot spots inside the file, and nothing
// behind the last map but such slack.
//
// Each map found whole in its place is handed to `visit` as it is passed, with
// the bytes of its record and of its hot spots (valid during the call), so
// that a look at what the maps hold takes the same single pass over the file.
using PlacedMapVisitor = std::function<void(const MapIndexEntry& entry, const uint8_t* record, const uint8_t* hotSpots)>;
std::vector<LayoutFinding> CheckIndexAgainstFile(const std::list<MapIndexEntry>& index, MapFileReader& file,
                                                 const PlacedMapVisitor& visit = {});

// The index with its offsets taken from the records the file really holds,
// walked from its start map by map, each map's length known from its count.
// An entry that repeats an earlier one exactly is dropped. False, with the
// reason, when that cannot be done without a guess: one map number at two
// places, or a record whose length cannot be known where a map must begin.
// When true, the reason names what is left as it was: bytes behind the last
// map that no entry places, which cannot be given a map number.
bool RebuildIndexFromFile(const std::list<MapIndexEntry>& index, MapFileReader& file,
                          std::list<MapIndexEntry>& rebuilt, std::string& reason);
