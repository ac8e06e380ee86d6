#include "mapstore/maplayout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "mapstore/mapfile.h"
#include "spots/hotspots.h"
#include "toolkit/text.h"

const char* const LayoutRepairHint = "Nothing was written; tessamir check --repair can mend it.";

namespace {

using platform::DosOk;

constexpr int64_t MaxOffset = INT32_MAX;  // offsets in the index are signed 32-bit
constexpr int16_t MaxHotSpots = 80 * 20;
constexpr uint32_t HotSpotBytes = sizeof(HotSpot);

bool ReadAt(platform::DosFile& map, uint32_t at, void* into, uint32_t count) {
    return platform::DosSeek(map, at) == DosOk && platform::DosReadExact(map, into, count) == DosOk;
}

// A hot spot the editor could have written: the bytes a map leaves behind it
// when it is rewritten in place with fewer hot spots.
bool IsDeadHotSpot(const uint8_t* bytes) {
    return bytes[0] >= 1 && bytes[0] <= 80 && bytes[1] >= 1 && bytes[1] <= 20 && bytes[2] <= 20;
}

// True when the `length` bytes at `at` are whole dead hot spots.
bool AreDeadHotSpots(platform::DosFile& map, uint32_t at, uint32_t length) {
    // A map leaves at most the hot spots it once had behind it.
    if (length % HotSpotBytes != 0 || length > HotSpotBytes * uint32_t{MaxHotSpots}) return false;
    std::vector<uint8_t> bytes(length);
    if (length != 0 && !ReadAt(map, at, bytes.data(), length)) return false;
    for (uint32_t spot = 0; spot < length; spot += HotSpotBytes) {
        if (!IsDeadHotSpot(bytes.data() + spot)) return false;
    }
    return true;
}

std::string MapName(uint16_t number) { return "Map " + IntToGroupedText(number); }

}  // namespace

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

bool MapLayout::Shift(std::list<MapIndexEntry>& index, uint32_t at, int64_t delta) {
    for (const MapIndexEntry& entry : index) {
        if (entry.Offset <= int64_t{at}) continue;
        const int64_t moved = int64_t{entry.Offset} + delta;
        if (moved < 0 || moved > MaxOffset) return false;
    }
    for (MapIndexEntry& entry : index) {
        if (entry.Offset > int64_t{at}) entry.Offset = static_cast<int32_t>(entry.Offset + delta);
    }
    return true;
}

namespace {

struct RecordCheck {
    platform::DosFile& Map;
    uint32_t Size;
    LayoutDepth Depth;
    std::vector<LayoutFinding>& Findings;

    void Fault(LayoutFault fault, const MapPlace& place, int32_t count = 0) {
        Findings.push_back(LayoutFinding{fault, place.Number, place.Offset, count, 0});
    }

    // The bytes of the map from its offset that its record and hot spots take;
    // false after a fault has been noted.
    bool Extent(const MapPlace& place, uint64_t& extent) {
        if (place.Offset == Size) return Fault(LayoutFault::RecordMissing, place), false;
        if (place.Room < MapRecordBytes) {
            Fault(place.LastInFile ? LayoutFault::RecordCut : LayoutFault::Overlap, place);
            return false;
        }
        int16_t count = 0;
        if (!ReadAt(Map, place.Offset + static_cast<uint32_t>(offsetof(MapRecord, HotSpotCount)), &count,
                    sizeof count)) {
            Findings.push_back(LayoutFinding{LayoutFault::Unreadable, place.Number, place.Offset, 0, 0});
            return false;
        }
        if (count < 0 || count > MaxHotSpots) return Fault(LayoutFault::BadCount, place, count), false;
        extent = uint64_t{MapRecordBytes} + uint64_t{HotSpotBytes} * uint64_t(count);
        if (extent > place.Room) {
            Fault(place.LastInFile ? LayoutFault::HotSpotsCut : LayoutFault::Overlap, place, count);
            return false;
        }
        return true;
    }

    void Check(const MapPlace& place) {
        uint64_t extent = 0;
        if (!Extent(place, extent) || Depth != LayoutDepth::Filled) return;
        const auto behind = static_cast<uint32_t>(place.Offset + extent);
        if (!AreDeadHotSpots(Map, behind, place.Room - static_cast<uint32_t>(extent))) {
            Findings.push_back(LayoutFinding{LayoutFault::LooseBytes, 0, behind, 0, 0});
        }
    }
};

}  // namespace

MapLayout CheckMapLayout(const std::list<MapIndexEntry>& index, platform::DosFile& map, uint32_t size,
                         LayoutDepth depth) {
    MapLayout layout;
    layout.Size = size;
    size_t position = 0;
    for (const MapIndexEntry& entry : index) {
        if (entry.Offset < 0 || int64_t{entry.Offset} > int64_t{size}) {
            layout.Findings.push_back(LayoutFinding{LayoutFault::OutsideFile, entry.Number, entry.Offset, 0, 0});
            layout.Outside.push_back({MapPlace{entry.Number, 0, 0, false}, position});
        } else {
            MapPlace place{entry.Number, static_cast<uint32_t>(entry.Offset), 0, false};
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
    if (depth == LayoutDepth::Offsets) return layout;
    // Faults of the records are told in file order, behind those of the offsets.
    std::vector<LayoutFinding> records;
    RecordCheck check{map, size, depth, records};
    if (depth == LayoutDepth::Filled && size > 0 && (order.empty() || order.front().Place.Offset != 0)) {
        records.push_back(LayoutFinding{LayoutFault::LooseBytes, 0, 0, 0, 0});
    }
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && order[i - 1].Place.Offset == order[i].Place.Offset) {
            // The same map listed twice names its own record twice.
            if (order[i - 1].Place.Number == order[i].Place.Number) continue;
            records.push_back(LayoutFinding{LayoutFault::SharedRecord, order[i - 1].Place.Number,
                                            order[i].Place.Offset, 0, order[i].Place.Number});
            continue;
        }
        check.Check(order[i].Place);
    }
    layout.Findings.insert(layout.Findings.end(), records.begin(), records.end());
    return layout;
}

namespace {

LayoutFinding CheckOneAt(platform::DosFile& map, uint32_t size, const MapPlace& place, LayoutDepth depth) {
    std::vector<LayoutFinding> findings;
    RecordCheck check{map, size, depth, findings};
    check.Check(place);
    return findings.empty() ? LayoutFinding{} : findings.front();
}

}  // namespace

LayoutFinding CheckRecordAt(platform::DosFile& map, uint32_t size, const MapPlace& place) {
    return CheckOneAt(map, size, place, LayoutDepth::Records);
}

LayoutFinding CheckRoomAt(platform::DosFile& map, uint32_t size, const MapPlace& place) {
    return CheckOneAt(map, size, place, LayoutDepth::Filled);
}

MapLayout CheckMapLayoutOfFile(const std::list<MapIndexEntry>& index, const std::string& mapPath,
                               LayoutDepth depth) {
    platform::DosFile map;
    uint32_t size = 0;
    bool isDirectory = false;
    const bool there = platform::DosQueryEntry(mapPath, isDirectory);
    if (there && (platform::DosOpen(mapPath, platform::OpenMode::ReadOnly, map) != DosOk ||
                  platform::DosFileSize(map, size) != DosOk)) {
        if (map.IsOpen()) platform::DosClose(map);
        MapLayout unreadable;
        unreadable.Findings.push_back(LayoutFinding{LayoutFault::Unreadable, 0, 0, 0, 0});
        return unreadable;
    }
    MapLayout layout = CheckMapLayout(index, map, size, depth);
    if (map.IsOpen()) platform::DosClose(map);
    return layout;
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
