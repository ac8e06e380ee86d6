#include "mapstore/maplayout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>

#include "mapstore/mapfile.h"
#include "spots/hotspots.h"
#include "toolkit/text.h"

const char* const LayoutRepairHint = "Nothing was written; tessamir check --repair can mend it.";

namespace {

using platform::DosOk;

constexpr int64_t MaxOffset = INT32_MAX;  // offsets in the index are signed 32-bit
constexpr int16_t MaxHotSpots = 80 * 20;
constexpr uint32_t HotSpotBytes = sizeof(HotSpot);

// A hot spot the editor could have written: the bytes a map leaves behind it
// when it is rewritten in place with fewer hot spots.
bool IsDeadHotSpot(const uint8_t* bytes) {
    return bytes[0] >= 1 && bytes[0] <= 80 && bytes[1] >= 1 && bytes[1] <= 20 && bytes[2] <= 20;
}

// True when the `length` bytes at `at` are whole dead hot spots.
bool AreDeadHotSpots(MapFileReader& map, uint64_t at, uint64_t length) {
    // A map leaves at most the hot spots it once had behind it.
    if (length % HotSpotBytes != 0 || length > HotSpotBytes * uint32_t{MaxHotSpots}) return false;
    if (length == 0) return true;
    const uint8_t* bytes = map.Peek(at, static_cast<uint32_t>(length));
    if (bytes == nullptr) return false;
    for (uint32_t spot = 0; spot < length; spot += HotSpotBytes) {
        if (!IsDeadHotSpot(bytes + spot)) return false;
    }
    return true;
}

std::string MapName(uint16_t number) { return "Map " + IntToGroupedText(number); }
// The same within a sentence.
std::string MapInText(uint16_t number) { return "map " + IntToGroupedText(number); }

}  // namespace

MapFileReader::MapFileReader(uint32_t window) : Capacity(window) {}

MapFileReader::~MapFileReader() {
    if (Own.IsOpen()) platform::DosClose(Own);
}

int MapFileReader::Open(const std::string& path) {
    if (Own.IsOpen()) platform::DosClose(Own);
    File = nullptr;
    WindowBytes = 0;
    FileSize = 0;
    Pass = nullptr;
    Broken = false;
    int result = platform::DosOpen(path, platform::OpenMode::ReadOnly, Own);
    if (result == DosOk) result = platform::DosFileSize(Own, FileSize);
    if (result != DosOk) {
        if (Own.IsOpen()) platform::DosClose(Own);
        FileSize = 0;
        return result;
    }
    File = &Own;
    return result;
}

void MapFileReader::Attach(platform::DosFile& file, uint32_t size) {
    File = &file;
    FileSize = size;
    WindowBytes = 0;
    Pass = nullptr;
    Broken = false;
}

bool MapFileReader::Fill(uint64_t offset, uint32_t count) {
    if (File == nullptr || offset + count > FileSize) return false;
    if (offset >= WindowStart && offset + count <= WindowStart + WindowBytes) return true;
    if (Pass) return FillSweep(offset, count);
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(std::max(count, Capacity), FileSize - offset));
    if (Window.size() < want) Window.resize(want);
    WindowBytes = 0;
    if (platform::DosSeek(*File, static_cast<uint32_t>(offset)) != DosOk) return false;
    uint32_t got = 0;
    if (platform::DosRead(*File, Window.data(), want, got) != DosOk || got < count) return false;
    WindowStart = offset;
    WindowBytes = got;
    return true;
}

const uint8_t* MapFileReader::Peek(uint64_t offset, uint32_t count) {
    if (Pass && offset < WindowStart) return ReadAside(offset, count);
    if (!Fill(offset, count)) return nullptr;
    return Window.data() + (offset - WindowStart);
}

const uint8_t* MapFileReader::ReadAside(uint64_t offset, uint32_t count) {
    if (File == nullptr || offset + count > FileSize) return nullptr;
    if (Aside.size() < count) Aside.resize(count);
    if (platform::DosReadAt(*File, static_cast<uint32_t>(offset), Aside.data(), count) != DosOk) return nullptr;
    return Aside.data();
}

void MapFileReader::SweepFrom(uint64_t from, PassedBytes pass) {
    Pass = std::move(pass);
    Broken = false;
    WindowStart = std::min<uint64_t>(from, FileSize);
    WindowBytes = 0;
}

// The next window of the sweep, behind the bytes of the window kept.
bool MapFileReader::SweepOnce() {
    const uint64_t at = WindowStart + WindowBytes;
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(Capacity, FileSize - at));
    if (Window.size() < size_t{WindowBytes} + want) Window.resize(size_t{WindowBytes} + want);
    uint8_t* bytes = Window.data() + WindowBytes;
    if (platform::DosReadAt(*File, static_cast<uint32_t>(at), bytes, want) != DosOk || !Pass(bytes, want)) {
        Broken = true;
        return false;
    }
    WindowBytes += want;
    return true;
}

// The window moves on only forwards, and keeps what is asked for of it: a
// request may begin in one window and end in the next.
bool MapFileReader::FillSweep(uint64_t offset, uint32_t count) {
    if (Broken) return false;
    const uint64_t end = WindowStart + WindowBytes;
    if (offset >= end) {
        WindowStart = end;
        WindowBytes = 0;
    } else {
        std::memmove(Window.data(), Window.data() + (offset - WindowStart), static_cast<size_t>(end - offset));
        WindowStart = offset;
        WindowBytes = static_cast<uint32_t>(end - offset);
    }
    while (WindowStart + WindowBytes < offset + count) {
        if (!SweepOnce()) return false;
        if (WindowStart + WindowBytes <= offset) {
            WindowStart += WindowBytes;
            WindowBytes = 0;
        }
    }
    return true;
}

bool MapFileReader::SweepToEnd() {
    if (!Pass || Broken || File == nullptr) return Pass && !Broken;
    while (WindowStart + WindowBytes < FileSize) {
        WindowStart += WindowBytes;
        WindowBytes = 0;
        if (!SweepOnce()) return false;
    }
    return true;
}

bool MapFileReader::ReadAt(uint64_t offset, void* to, uint32_t count) {
    const uint8_t* bytes = Peek(offset, count);
    if (bytes == nullptr) return false;
    std::memcpy(to, bytes, count);
    return true;
}

bool MapLayout::PlaceOf(uint16_t number, MapPlace& place) const {
    const Placed* best = nullptr;
    for (const Placed& placed : InFileOrder) {
        if (placed.Place.Number != number) continue;
        if (best == nullptr || placed.IndexPosition < best->IndexPosition) best = &placed;
    }
    // The first entry of the number is the map; a later one lying in the file is not.
    for (const Placed& outside : Outside) {
        if (outside.Place.Number != number) continue;
        if (best == nullptr || outside.IndexPosition < best->IndexPosition) return false;
    }
    if (best == nullptr) return false;
    place = best->Place;
    return true;
}

LayoutFinding MapLayout::MovingProblem() const {
    for (const LayoutFinding& finding : Findings) {
        const LayoutFault fault = finding.Fault;
        if (fault == LayoutFault::OutsideFile || fault == LayoutFault::Overlap ||
            fault == LayoutFault::SharedRecord) {
            return finding;
        }
    }
    return {};
}

LayoutFinding MapLayout::ClaimOn(platform::DosFile& map, const MapPlace& place) const {
    const MapPlace* before = nullptr;
    const MapPlace* first = nullptr;  // in file order, the first entry on this record
    for (const Placed& placed : InFileOrder) {
        if (placed.Place.Offset < place.Offset) before = &placed.Place;
        if (placed.Place.Offset != place.Offset) continue;
        if (first == nullptr) first = &placed.Place;
        if (placed.Place.Number != first->Number) {
            return LayoutFinding{LayoutFault::SharedRecord, first->Number, place.Offset, 0, placed.Place.Number};
        }
    }
    if (before == nullptr) return {};
    const LayoutFinding finding = CheckRecordAt(map, Size, *before);
    return finding.Fault == LayoutFault::Overlap ? finding : LayoutFinding{};
}

bool MapLayout::LastPlace(MapPlace& place) const {
    if (InFileOrder.empty()) return false;
    place = InFileOrder.back().Place;
    return true;
}

namespace {

// The entry's offset once the bytes behind `at` have moved by delta; false
// when it would leave 0 .. 2^31 - 1.
bool ShiftedOffset(const MapIndexEntry& entry, uint32_t at, int64_t delta, int32_t& offset) {
    offset = entry.Offset;
    if (entry.Offset <= int64_t{at}) return true;
    const int64_t moved = int64_t{entry.Offset} + delta;
    if (moved < 0 || moved > MaxOffset) return false;
    offset = static_cast<int32_t>(moved);
    return true;
}

}  // namespace

bool MapLayout::Shift(std::list<MapIndexEntry>& index, uint32_t at, int64_t delta) {
    int32_t offset = 0;
    for (const MapIndexEntry& entry : index) {
        if (!ShiftedOffset(entry, at, delta, offset)) return false;
    }
    for (MapIndexEntry& entry : index) {
        ShiftedOffset(entry, at, delta, offset);
        entry.Offset = offset;
    }
    return true;
}

bool MapLayout::ShiftedIndexBytes(const std::list<MapIndexEntry>& index, uint32_t at, int64_t delta,
                                  std::vector<uint8_t>& bytes) {
    bytes.resize(index.size() * sizeof(MapIndexEntry));
    uint8_t* out = bytes.data();
    for (MapIndexEntry entry : index) {
        int32_t offset = 0;
        if (!ShiftedOffset(entry, at, delta, offset)) return false;
        entry.Offset = offset;
        std::memcpy(out, &entry, sizeof entry);
        out += sizeof entry;
    }
    return true;
}

namespace {

struct RecordCheck {
    MapFileReader& Map;
    LayoutDepth Depth;
    std::vector<LayoutFinding>& Findings;
    const PlacedMapVisitor* Visit = nullptr;

    void Fault(LayoutFault fault, const MapPlace& place, int32_t count = 0, uint64_t end = 0) {
        LayoutFinding finding{fault, place.Number, place.Offset, count, 0};
        finding.Entry = static_cast<int32_t>(place.Entry);
        finding.End = end;
        finding.Limit = uint64_t{place.Offset} + place.Room;
        Findings.push_back(finding);
    }

    // The bytes of the map from its offset that its record and hot spots take;
    // false after a fault has been noted.
    bool Extent(const MapPlace& place, uint64_t& extent) {
        if (place.Offset == Map.Size()) return Fault(LayoutFault::RecordMissing, place), false;
        if (place.Room < MapRecordBytes) {
            Fault(place.LastInFile ? LayoutFault::RecordCut : LayoutFault::Overlap, place, 0,
                  uint64_t{place.Offset} + MapRecordBytes);
            return false;
        }
        int16_t count = 0;
        if (!Map.ReadAt(place.Offset + offsetof(MapRecord, HotSpotCount), &count, sizeof count)) {
            Fault(LayoutFault::Unreadable, place);
            return false;
        }
        if (count < 0 || count > MaxHotSpots) return Fault(LayoutFault::BadCount, place, count), false;
        extent = uint64_t{MapRecordBytes} + uint64_t{HotSpotBytes} * uint64_t(count);
        if (extent > place.Room) {
            Fault(place.LastInFile ? LayoutFault::HotSpotsCut : LayoutFault::Overlap, place, count,
                  place.Offset + extent);
            return false;
        }
        return true;
    }

    // A map is looked at for what it holds only when it lies where the map
    // before it ends (past dead hot spots at most): behind a map out of its
    // place, the bytes may be another map's.
    void Check(const MapPlace& place, bool trusted = true) {
        uint64_t extent = 0;
        if (!Extent(place, extent)) return;
        if (trusted && Visit != nullptr && *Visit) {
            const uint8_t* bytes = Map.Peek(place.Offset, static_cast<uint32_t>(extent));
            if (bytes == nullptr) return Fault(LayoutFault::Unreadable, place);
            (*Visit)(place, bytes, bytes + MapRecordBytes);
        }
        if (Depth != LayoutDepth::Filled) return;
        const uint64_t behind = place.Offset + extent;
        const uint64_t limit = uint64_t{place.Offset} + place.Room;
        if (!AreDeadHotSpots(Map, behind, limit - behind)) {
            LayoutFinding loose{LayoutFault::LooseBytes, 0, static_cast<int64_t>(behind), 0, 0};
            loose.End = limit;
            loose.Limit = limit;
            Findings.push_back(loose);
        }
    }
};

}  // namespace

MapLayout CheckMapLayout(const std::list<MapIndexEntry>& index, MapFileReader& map, LayoutDepth depth,
                         const PlacedMapVisitor& visit) {
    return MapLayout::Check(index, map, depth, visit, 0);
}

MapLayout CheckMovingLayout(const std::list<MapIndexEntry>& index, MapFileReader& map, uint32_t at) {
    return MapLayout::Check(index, map, LayoutDepth::Records, {}, at);
}

MapLayout CheckMovingLayout(const std::list<MapIndexEntry>& index, platform::DosFile& map, uint32_t size,
                            uint32_t at) {
    MapFileReader reader(MapFileReader::ExactReads);
    reader.Attach(map, size);
    return CheckMovingLayout(index, reader, at);
}

MapLayout CheckMovingLayout(const MapLayout& placed, const std::list<MapIndexEntry>& index, MapFileReader& map,
                            uint32_t at) {
    if (placed.RecordsRead || placed.Size != map.Size() || placed.IndexEntries != index.size()) {
        return CheckMovingLayout(index, map, at);
    }
    MapLayout layout = placed;
    layout.CheckRecords(map, LayoutDepth::Records, {}, at);
    return layout;
}

// The records are read from the place just before `recordsFrom` in file order.
MapLayout MapLayout::Check(const std::list<MapIndexEntry>& index, MapFileReader& map, LayoutDepth depth,
                           const PlacedMapVisitor& visit, uint32_t recordsFrom) {
    MapLayout layout = Place(index, map.Size());
    if (depth != LayoutDepth::Offsets) layout.CheckRecords(map, depth, visit, recordsFrom);
    return layout;
}

// Every entry in file order, with the room up to the next record.
MapLayout MapLayout::Place(const std::list<MapIndexEntry>& index, uint32_t size) {
    MapLayout layout;
    layout.Size = size;
    layout.IndexEntries = index.size();
    layout.InFileOrder.reserve(index.size());
    size_t position = 0;
    for (const MapIndexEntry& entry : index) {
        if (entry.Offset < 0 || int64_t{entry.Offset} > int64_t{size}) {
            LayoutFinding outside{LayoutFault::OutsideFile, entry.Number, entry.Offset, 0, 0};
            outside.Entry = static_cast<int32_t>(position);
            layout.Findings.push_back(outside);
            layout.Outside.push_back({MapPlace{entry.Number, 0, 0, false, position}, position});
        } else {
            MapPlace place{entry.Number, static_cast<uint32_t>(entry.Offset), 0, false, position};
            layout.InFileOrder.push_back({place, position});
        }
        ++position;
    }
    auto& order = layout.InFileOrder;
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.Place.Offset < b.Place.Offset; });
    // Entries that share an offset share the room up to the next offset.
    uint32_t next = size;
    bool behind = false;  // a record begins behind this one
    for (size_t i = order.size(); i-- > 0;) {
        if (i + 1 < order.size() && order[i + 1].Place.Offset != order[i].Place.Offset) {
            next = order[i + 1].Place.Offset;
            behind = true;
        }
        order[i].Place.Room = next - order[i].Place.Offset;
        order[i].Place.LastInFile = !behind;
    }
    return layout;
}

// The records are read from the place just before `recordsFrom` in file order.
void MapLayout::CheckRecords(MapFileReader& map, LayoutDepth depth, const PlacedMapVisitor& visit,
                             uint32_t recordsFrom) {
    RecordsRead = true;
    const uint32_t size = Size;
    const auto& order = InFileOrder;
    // Faults of the records are told in file order, behind those of the offsets.
    std::vector<LayoutFinding> records;
    RecordCheck check{map, depth, records, &visit};
    if (depth == LayoutDepth::Filled && size > 0 && (order.empty() || order.front().Place.Offset != 0)) {
        LayoutFinding loose{LayoutFault::LooseBytes, 0, 0, 0, 0};
        loose.End = order.empty() ? size : order.front().Place.Offset;
        loose.Limit = loose.End;
        records.push_back(loose);
    }
    size_t first = 0;
    while (first < order.size() && order[first].Place.Offset < recordsFrom) ++first;
    // The place just before, and every place that shares its offset.
    if (first > 0) --first;
    while (first > 0 && order[first - 1].Place.Offset == order[first].Place.Offset) --first;
    bool trusted = records.empty();
    for (size_t i = first; i < order.size(); ++i) {
        if (i > first && order[i - 1].Place.Offset == order[i].Place.Offset) {
            // The same map listed twice names its own record twice.
            if (order[i - 1].Place.Number == order[i].Place.Number) continue;
            LayoutFinding shared{LayoutFault::SharedRecord, order[i - 1].Place.Number, order[i].Place.Offset, 0,
                                 order[i].Place.Number};
            shared.Entry = static_cast<int32_t>(order[i].IndexPosition);
            records.push_back(shared);
            continue;
        }
        // The map that a record behind it runs into is named with the fault.
        const size_t before = records.size();
        check.Check(order[i].Place, trusted);
        if (records.size() > before && records[before].Fault == LayoutFault::Overlap && i + 1 < order.size()) {
            records[before].Other = order[i + 1].Place.Number;
        }
        trusted = records.size() == before;
    }
    Findings.insert(Findings.end(), records.begin(), records.end());
}

MapLayout CheckMapLayout(const std::list<MapIndexEntry>& index, platform::DosFile& map, uint32_t size,
                         LayoutDepth depth) {
    MapFileReader reader(MapFileReader::ExactReads);
    reader.Attach(map, size);
    return CheckMapLayout(index, reader, depth);
}

namespace {

LayoutFinding CheckOneAt(MapFileReader& map, const MapPlace& place, LayoutDepth depth) {
    std::vector<LayoutFinding> findings;
    RecordCheck check{map, depth, findings};
    check.Check(place);
    return findings.empty() ? LayoutFinding{} : findings.front();
}

}  // namespace

LayoutFinding CheckRecordAt(platform::DosFile& map, uint32_t size, const MapPlace& place) {
    MapFileReader reader(MapFileReader::ExactReads);
    reader.Attach(map, size);
    return CheckOneAt(reader, place, LayoutDepth::Records);
}

LayoutFinding CheckRoomAt(platform::DosFile& map, uint32_t size, const MapPlace& place) {
    MapFileReader reader(MapFileReader::ExactReads);
    reader.Attach(map, size);
    return CheckOneAt(reader, place, LayoutDepth::Filled);
}

MapLayout CheckMapLayoutOfFile(const std::list<MapIndexEntry>& index, const std::string& mapPath,
                               LayoutDepth depth) {
    MapFileReader reader(MapFileReader::ExactReads);
    bool isDirectory = false;
    if (platform::DosQueryEntry(mapPath, isDirectory) && reader.Open(mapPath) != DosOk) {
        MapLayout unreadable;
        unreadable.Findings.push_back(LayoutFinding{LayoutFault::Unreadable, 0, 0, 0, 0});
        return unreadable;
    }
    // A missing file is an empty one: the reader without a file has size 0.
    return CheckMapLayout(index, reader, depth);
}

namespace {

// The end of the whole map (record and hot spots inside the file) at the
// offset; false when no such map lies there.
bool WholeMapAt(MapFileReader& map, uint64_t offset, uint64_t& end) {
    int16_t count = 0;
    if (offset + MapRecordBytes > map.Size() ||
        !map.ReadAt(offset + offsetof(MapRecord, HotSpotCount), &count, sizeof count) || count < 0 ||
        count > MaxHotSpots) {
        return false;
    }
    end = offset + MapRecordBytes + uint64_t{HotSpotBytes} * uint64_t(count);
    return end <= map.Size();
}

// Where the next map begins: the entry's own offset when a whole map lies
// there behind nothing but dead hot spots, otherwise right behind the map
// before it.
bool PlaceNextMap(MapIndexEntry& entry, MapFileReader& map, uint64_t& expected, std::string& reason) {
    uint64_t end = 0;
    const int64_t offset = entry.Offset;
    if (offset >= 0 && uint64_t(offset) >= expected && AreDeadHotSpots(map, expected, uint64_t(offset) - expected) &&
        WholeMapAt(map, uint64_t(offset), end)) {
        expected = end;
        return true;
    }
    if (expected > uint64_t{INT32_MAX} || !WholeMapAt(map, expected, end)) {
        reason = "no whole map record lies at " + IntToGroupedText(static_cast<uint32_t>(std::min<uint64_t>(expected, UINT32_MAX))) +
                 ", where " + MapInText(entry.Number) + " must begin";
        return false;
    }
    entry.Offset = static_cast<int32_t>(expected);
    expected = end;
    return true;
}

// A record the walk gives to one map while another entry names it: the two
// disagree on which record is which.
bool NamesAnotherMapsRecord(const std::list<MapIndexEntry>& index, const std::list<MapIndexEntry>& rebuilt,
                            std::string& reason) {
    std::map<int32_t, uint16_t> owners;
    // Copies: the record's fields are packed, and may not be bound to.
    for (const MapIndexEntry& entry : rebuilt) owners.emplace(int32_t{entry.Offset}, uint16_t{entry.Number});
    for (const MapIndexEntry& entry : index) {
        const int32_t offset = entry.Offset;
        const auto owner = owners.find(offset);
        if (owner == owners.end() || owner->second == entry.Number) continue;
        reason = MapInText(entry.Number) + " names the record at " +
                 IntToGroupedText(static_cast<uint32_t>(entry.Offset)) + ", which the walk gives to " +
                 MapInText(owner->second);
        return true;
    }
    return false;
}

}  // namespace

bool RebuildMapIndex(const std::list<MapIndexEntry>& index, MapFileReader& map, std::list<MapIndexEntry>& rebuilt,
                     std::string& reason) {
    rebuilt.clear();
    std::map<uint16_t, int32_t> seen;
    uint64_t expected = 0;
    for (MapIndexEntry entry : index) {
        // Copies: the record's fields are packed, and may not be bound to.
        const uint16_t number = entry.Number;
        const int32_t offset = entry.Offset;
        const auto [first, added] = seen.emplace(number, offset);
        if (!added) {
            if (first->second == offset) continue;
            reason = MapInText(number) + " is listed at two places; which record is which cannot be told";
            return false;
        }
        if (!PlaceNextMap(entry, map, expected, reason)) return false;
        rebuilt.push_back(entry);
    }
    if (NamesAnotherMapsRecord(index, rebuilt, reason)) return false;
    const MapLayout layout = CheckMapLayout(rebuilt, map, LayoutDepth::Filled);
    reason.clear();
    for (const LayoutFinding& finding : layout.Faults()) {
        if (finding.Fault != LayoutFault::LooseBytes || finding.Limit != map.Size()) {
            reason = DescribeLayoutFault(finding);
            return false;
        }
        // Maps without an entry cannot be given a number; the rest is still set right.
        reason = IntToGroupedText(static_cast<uint32_t>(finding.End - uint64_t(finding.Offset))) +
                 " bytes behind the last map belong to no map of the index";
    }
    return true;
}

std::string DescribeLayoutFault(const LayoutFinding& finding) {
    const std::string map = MapName(finding.Number);
    switch (finding.Fault) {
    case LayoutFault::None: return "The maps fit VMAP.DAT.";
    case LayoutFault::OutsideFile: return map + " lies outside VMAP.DAT.";
    case LayoutFault::RecordMissing: return map + ": its record is missing from VMAP.DAT.";
    case LayoutFault::RecordCut: return map + ": VMAP.DAT ends inside its record.";
    case LayoutFault::BadCount: return map + " has an impossible hot-spot count, " + IntToText(finding.Count) + ".";
    case LayoutFault::HotSpotsCut:
        return map + " claims " + IntToText(finding.Count) + " hot spots; VMAP.DAT holds fewer.";
    case LayoutFault::Overlap: return map + " runs into the map behind it in VMAP.DAT.";
    case LayoutFault::SharedRecord: return map + " and " + MapName(finding.Other) + " share one record.";
    case LayoutFault::LooseBytes:
        return "VMAP.DAT holds bytes of no map at " + IntToText(static_cast<int32_t>(finding.Offset)) + ".";
    case LayoutFault::Unreadable: return "VMAP.DAT could not be read.";
    }
    return {};
}
