#pragma once
// How the maps of an index lie in VMAP.DAT: the one place that knows it.
//
// Every writer of the map file (in-place save, moving save, new map, removal),
// the recovery at load and the command-line check ask here; none keeps offset
// arithmetic of its own. The file's real order is the order of the offsets,
// whatever order the index lists its entries in.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "shell/worldfile.h"

// How much of the map file a check reads.
enum class LayoutDepth {
    Offsets,  // the index alone against the file's size
    Records,  // and each record: whole, a hot-spot count a map can have, its hot spots before the next record
    Filled,   // and the records fill the file: the first at 0, between and behind them only dead hot spots
};

enum class LayoutFault {
    None,
    OutsideFile,     // the offset is negative or past the end of the file
    RecordMissing,   // the offset is the end of the file: no byte of the record is there
    RecordCut,       // the file ends inside the record
    BadCount,        // a hot-spot count below 0 or above 1600
    HotSpotsCut,     // the hot spots the last map counts run past the end of the file
    Overlap,         // the record or its hot spots run into the next record in the file
    SharedRecord,    // two entries name the same record (Other tells the second map)
    LooseBytes,      // bytes that belong to no map (only with LayoutDepth::Filled)
    Unreadable,      // the map file could not be read
};

struct LayoutFinding {
    LayoutFault Fault = LayoutFault::None;
    uint16_t Number = 0;   // the map concerned (none for LooseBytes and Unreadable)
    int64_t Offset = 0;    // its offset, or where the loose bytes begin
    int32_t Count = 0;     // the hot-spot count read, for BadCount and HotSpotsCut
    uint16_t Other = 0;    // the second map of SharedRecord
};

// One map as it lies in the file.
struct MapPlace {
    uint16_t Number = 0;
    uint32_t Offset = 0;
    // The bytes from Offset to the next record in file order, or to the file's
    // end for the map that lies last: all of it belongs to this map.
    uint32_t Room = 0;
    bool LastInFile = false;
};

class MapLayout {
public:
    // No fault at the depth checked.
    bool Fits() const { return Findings.empty(); }
    // The first fault found, in file order; Fault None when it fits.
    LayoutFinding Problem() const { return Findings.empty() ? LayoutFinding{} : Findings.front(); }
    // Every fault found, in file order.
    const std::vector<LayoutFinding>& Faults() const { return Findings; }
    uint32_t FileSize() const { return Size; }
    // The first fault that makes moving bytes of the file unsafe: an entry
    // outside the file, or records that run into each other. Fault None when
    // the bytes of each map can be told apart; a map whose hot-spot count is
    // impossible or that the file ends in still has its place.
    LayoutFinding MovingProblem() const;

    // Where the map of the first entry with this number lies; false when the
    // index holds no such entry or its offset lies outside the file.
    bool PlaceOf(uint16_t number, MapPlace& place) const;
    // The map that lies last in the file; false for an index without maps.
    bool LastPlace(MapPlace& place) const;
    // A claim of another map on the bytes of this map's place: an entry of
    // another number on the same record, or the map before it in the file
    // running into it. Fault None when the place is this map's alone.
    LayoutFinding ClaimOn(platform::DosFile& map, const MapPlace& place) const;

    // The index once the bytes behind `at` have moved by delta: every entry that
    // lies behind `at` in the file moves, whatever its place in the index. False,
    // changing nothing, when any moved entry would leave 0 .. 2^31 - 1.
    static bool Shift(std::list<MapIndexEntry>& index, uint32_t at, int64_t delta);

    friend MapLayout CheckMapLayout(const std::list<MapIndexEntry>& index, platform::DosFile& map,
                                    uint32_t size, LayoutDepth depth);
    friend MapLayout CheckMapLayoutOfFile(const std::list<MapIndexEntry>& index, const std::string& mapPath,
                                          LayoutDepth depth);

private:
    struct Placed {
        MapPlace Place;
        size_t IndexPosition = 0;
    };
    std::vector<Placed> InFileOrder;  // entries whose offset lies in the file
    std::vector<Placed> Outside;      // the others, with their offsets left out
    std::vector<LayoutFinding> Findings;
    uint32_t Size = 0;
};

// Checks the index against the open map file of `size` bytes (reading only).
MapLayout CheckMapLayout(const std::list<MapIndexEntry>& index, platform::DosFile& map, uint32_t size,
                         LayoutDepth depth);
// The same for the map file at the path; a missing file is an empty one.
MapLayout CheckMapLayoutOfFile(const std::list<MapIndexEntry>& index, const std::string& mapPath,
                               LayoutDepth depth);

// The one record at its place (as LayoutDepth::Records checks each).
LayoutFinding CheckRecordAt(platform::DosFile& map, uint32_t size, const MapPlace& place);
// The same, and the bytes of its room behind it (as LayoutDepth::Filled).
LayoutFinding CheckRoomAt(platform::DosFile& map, uint32_t size, const MapPlace& place);

// One line for the author, at most 60 characters: "Map 7,081 lies outside VMAP.DAT."
std::string DescribeLayoutFault(const LayoutFinding& finding);
// Where an author who is told of a fault is sent.
extern const char* const LayoutRepairHint;
