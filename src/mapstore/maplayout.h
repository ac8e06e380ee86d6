#pragma once
// How the maps of an index lie in VMAP.DAT: the one place that knows it.
//
// Every writer of the map file (in-place save, moving save, new map, removal),
// the recovery at load and the command-line check ask here; none keeps offset
// arithmetic of its own. The file's real order is the order of the offsets,
// whatever order the index lists its entries in.
#include <cstdint>
#include <functional>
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
    uint16_t Other = 0;    // the second map of SharedRecord, the map behind for Overlap
    int32_t Entry = -1;    // the position in the index of the entry concerned (the second of SharedRecord)
    // Where the map ends with its hot spots (its record alone when the count
    // is not known), for RecordCut, HotSpotsCut and Overlap; where the loose
    // bytes end, for LooseBytes.
    uint64_t End = 0;
    // Where the next record begins (the file's end for the map that lies last).
    uint64_t Limit = 0;
};

// One map as it lies in the file.
struct MapPlace {
    uint16_t Number = 0;
    uint32_t Offset = 0;
    // The bytes from Offset to the next record in file order, or to the file's
    // end for the map that lies last: all of it belongs to this map.
    uint32_t Room = 0;
    bool LastInFile = false;
    size_t Entry = 0;  // its position in the index
};

// Reads the map file for the layout check. A writer that asks of a few
// records reads exactly what it asks for; a pass over the whole file in file
// order (the world check, the atlas) reads through one large window, so that
// every byte is read once whatever the size of the pieces asked for.
class MapFileReader {
public:
    static constexpr uint32_t ExactReads = 0;
    static constexpr uint32_t PassWindow = 256u << 10;
    explicit MapFileReader(uint32_t window = PassWindow);
    ~MapFileReader();
    MapFileReader(const MapFileReader&) = delete;
    MapFileReader& operator=(const MapFileReader&) = delete;
    // Opens the file itself: the DOS result of opening it and asking its size.
    int Open(const std::string& path);
    // Reads a file its caller holds open, of that size.
    void Attach(platform::DosFile& file, uint32_t size);
    uint32_t Size() const { return FileSize; }
    // Copies count bytes from the offset; false when they are not all there or
    // cannot be read.
    bool ReadAt(uint64_t offset, void* to, uint32_t count);
    // The bytes from the offset without copying them, valid until the next read.
    const uint8_t* Peek(uint64_t offset, uint32_t count);

    // From `from` to the file's end, the file is read in one sweep of windows
    // that follow each other, every window handed to `pass` as it arrives: a
    // copy of those bytes made by the very reads that a check of them needs.
    // Bytes asked for in front of the sweep are read where they lie, apart
    // from it. A false from `pass` ends the sweep, as a failed read does.
    using PassedBytes = std::function<bool(const uint8_t* bytes, uint32_t count)>;
    void SweepFrom(uint64_t from, PassedBytes pass);
    // Reads and passes on the rest of the sweep, up to the file's end.
    bool SweepToEnd();
    // A read of the sweep or its `pass` failed: what was passed on stops short.
    bool SweepBroken() const { return Broken; }

private:
    bool Fill(uint64_t offset, uint32_t count);
    bool FillSweep(uint64_t offset, uint32_t count);
    bool SweepOnce();
    const uint8_t* ReadAside(uint64_t offset, uint32_t count);
    platform::DosFile Own;
    platform::DosFile* File = nullptr;
    uint32_t FileSize = 0;
    uint32_t Capacity;
    std::vector<uint8_t> Window;
    uint64_t WindowStart = 0;
    uint32_t WindowBytes = 0;
    PassedBytes Pass;
    bool Broken = false;
    std::vector<uint8_t> Aside;  // bytes read in front of the sweep
};

// Each map that the check finds whole in its place (at LayoutDepth::Records
// or deeper), with the bytes of its record and of its hot spots as stored
// (valid during the call), in file order: what the maps hold is looked at in
// the same pass.
using PlacedMapVisitor = std::function<void(const MapPlace& place, const uint8_t* record, const uint8_t* hotSpots)>;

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
    // The bytes the world file holds for the index so shifted, the index
    // itself left as it is; false under the same condition as Shift.
    static bool ShiftedIndexBytes(const std::list<MapIndexEntry>& index, uint32_t at, int64_t delta,
                                  std::vector<uint8_t>& bytes);

    friend MapLayout CheckMapLayout(const std::list<MapIndexEntry>& index, MapFileReader& map, LayoutDepth depth,
                                    const PlacedMapVisitor& visit);
    friend MapLayout CheckMovingLayout(const std::list<MapIndexEntry>& index, MapFileReader& map, uint32_t at);
    friend MapLayout CheckMovingLayout(const MapLayout& placed, const std::list<MapIndexEntry>& index,
                                       MapFileReader& map, uint32_t at);
    friend MapLayout CheckMapLayoutOfFile(const std::list<MapIndexEntry>& index, const std::string& mapPath,
                                          LayoutDepth depth);

private:
    static MapLayout Check(const std::list<MapIndexEntry>& index, MapFileReader& map, LayoutDepth depth,
                           const PlacedMapVisitor& visit, uint32_t recordsFrom);
    static MapLayout Place(const std::list<MapIndexEntry>& index, uint32_t size);
    void CheckRecords(MapFileReader& map, LayoutDepth depth, const PlacedMapVisitor& visit, uint32_t recordsFrom);
    struct Placed {
        MapPlace Place;
        size_t IndexPosition = 0;
    };
    std::vector<Placed> InFileOrder;  // entries whose offset lies in the file
    std::vector<Placed> Outside;      // the others, with their offsets left out
    std::vector<LayoutFinding> Findings;
    uint32_t Size = 0;
    bool RecordsRead = false;
    size_t IndexEntries = 0;
};

// Checks the index against the open map file of `size` bytes (reading only).
MapLayout CheckMapLayout(const std::list<MapIndexEntry>& index, platform::DosFile& map, uint32_t size,
                         LayoutDepth depth);
// The same through a reader, handing each map found whole in its place to `visit`.
MapLayout CheckMapLayout(const std::list<MapIndexEntry>& index, MapFileReader& map, LayoutDepth depth,
                         const PlacedMapVisitor& visit = {});
// As LayoutDepth::Records, but reading only the records that a change of size
// of the map at `at` bears on: the maps from there to the end of the file,
// which move, and the one just before it, whose hot spots end where it
// begins. The maps in front lie where they lay whatever the change.
MapLayout CheckMovingLayout(const std::list<MapIndexEntry>& index, MapFileReader& map, uint32_t at);
// The same, starting from the places that a check at LayoutDepth::Offsets of
// the same index against the same file found, so that the index is not put
// in file order twice.
MapLayout CheckMovingLayout(const MapLayout& placed, const std::list<MapIndexEntry>& index, MapFileReader& map,
                            uint32_t at);
// The same for the open map file of `size` bytes, read exactly where asked.
MapLayout CheckMovingLayout(const std::list<MapIndexEntry>& index, platform::DosFile& map, uint32_t size,
                            uint32_t at);
// The same for the map file at the path; a missing file is an empty one.
MapLayout CheckMapLayoutOfFile(const std::list<MapIndexEntry>& index, const std::string& mapPath,
                               LayoutDepth depth);

// The one record at its place (as LayoutDepth::Records checks each).
LayoutFinding CheckRecordAt(platform::DosFile& map, uint32_t size, const MapPlace& place);
// The same, and the bytes of its room behind it (as LayoutDepth::Filled).
LayoutFinding CheckRoomAt(platform::DosFile& map, uint32_t size, const MapPlace& place);

// The index with its offsets taken from the records the map file really
// holds, walked from its start map by map (each record's hot-spot count gives
// its length; a record carries no map number, so the entries are matched to
// the records in the order the index lists them, the order the editor writes
// them in). An entry whose offset already names a whole record behind the map
// before it, past nothing but dead hot spots, keeps it; an entry that repeats
// an earlier one exactly is dropped. False, with the reason, when that cannot
// be done without a guess: one map number at two places, a record whose
// length cannot be known where a map must begin, an entry that names a record
// the walk gives to another map, or a result the check would still refuse.
// When true, the reason names what is left as it was: bytes behind the last
// map that no entry places, which cannot be given a map number.
bool RebuildMapIndex(const std::list<MapIndexEntry>& index, MapFileReader& map, std::list<MapIndexEntry>& rebuilt,
                     std::string& reason);

// One line for the author, at most 60 characters: "Map 7,081 lies outside VMAP.DAT."
std::string DescribeLayoutFault(const LayoutFinding& finding);
// Where an author who is told of a fault is sent.
extern const char* const LayoutRepairHint;
