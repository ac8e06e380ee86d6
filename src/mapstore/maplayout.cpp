#include "mapstore/maplayout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>

#include "toolkit/text.h"

namespace {

using platform::DosOk;

// Small enough to stay in the processor's cache while it is looked at, large
// enough that a hundred-megabyte map file takes few reads.
constexpr uint32_t WindowCapacity = 256u << 10;
constexpr uint32_t WorldHeaderBytes = sizeof(WorldHeaderRecord);
constexpr uint32_t IndexEntryBytes = sizeof(MapIndexEntry);
constexpr uint64_t MaxSlack = uint64_t{MaxStoredHotSpots} * StoredHotSpotBytes;

std::string Num(uint64_t value) { return IntToGroupedText(static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX))); }

std::string ByteCount(uint64_t n) { return Num(n) + (n == 1 ? " byte" : " bytes"); }

std::string MapName(const MapIndexEntry& entry) { return "map " + Num(entry.Number); }

}  // namespace

uint64_t StoredMapBytes(int16_t hotSpotCount) {
    return uint64_t{MapRecordBytes} + uint64_t{StoredHotSpotBytes} * uint64_t(std::max<int16_t>(hotSpotCount, 0));
}

bool IsShrunkMapSlack(uint64_t bytes) { return bytes % StoredHotSpotBytes == 0 && bytes <= MaxSlack; }

uint64_t IndexEntryOffset(size_t position) { return WorldHeaderBytes + uint64_t{IndexEntryBytes} * position; }

MapFileReader::MapFileReader() = default;

MapFileReader::~MapFileReader() {
    if (File.IsOpen()) platform::DosClose(File);
}

int MapFileReader::Open(const std::string& path) {
    if (File.IsOpen()) platform::DosClose(File);
    WindowBytes = 0;
    FileSize = 0;
    int result = platform::DosOpen(path, platform::OpenMode::ReadOnly, File);
    if (result == DosOk) result = platform::DosFileSize(File, FileSize);
    if (result != DosOk && File.IsOpen()) platform::DosClose(File);
    return result;
}

bool MapFileReader::Fill(uint64_t offset, uint32_t count) {
    if (!File.IsOpen() || offset + count > FileSize) return false;
    if (offset >= WindowStart && offset + count <= WindowStart + WindowBytes) return true;
    const auto want = static_cast<uint32_t>(
        std::min<uint64_t>(std::max(count, WindowCapacity), FileSize - offset));
    if (Window.size() < want) Window.resize(want);
    WindowBytes = 0;
    if (platform::DosSeek(File, static_cast<uint32_t>(offset)) != DosOk) return false;
    uint32_t got = 0;
    if (platform::DosRead(File, Window.data(), want, got) != DosOk || got < count) return false;
    WindowStart = offset;
    WindowBytes = got;
    return true;
}

const uint8_t* MapFileReader::Peek(uint64_t offset, uint32_t count) {
    if (!Fill(offset, count)) return nullptr;
    return Window.data() + (offset - WindowStart);
}

bool MapFileReader::ReadAt(uint64_t offset, void* to, uint32_t count) {
    const uint8_t* bytes = Peek(offset, count);
    if (bytes == nullptr) return false;
    std::memcpy(to, bytes, count);
    return true;
}

void ReadStoredMap(MapFileReader& file, int64_t offset, StoredMap& map, bool cells) {
    map.State = StoredMapState::PastEnd;
    map.HotSpots = nullptr;
    map.Bytes = nullptr;
    map.End = 0;
    if (offset < 0) return;
    const uint8_t* record = file.Peek(uint64_t(offset), MapRecordBytes);
    if (record == nullptr) return;
    std::memcpy(&map.Record, record, cells ? MapRecordBytes : offsetof(MapRecord, Cells));
    const int16_t count = map.Record.HotSpotCount;
    if (count < 0 || count > MaxStoredHotSpots) {
        map.State = StoredMapState::BadCount;
        return;
    }
    map.End = uint64_t(offset) + StoredMapBytes(count);
    // The record and its hot spots in one piece, so that both stay valid together.
    map.Bytes = file.Peek(uint64_t(offset), static_cast<uint32_t>(map.End - uint64_t(offset)));
    map.HotSpots = map.Bytes != nullptr ? map.Bytes + MapRecordBytes : nullptr;
    map.State = map.Bytes != nullptr ? StoredMapState::Whole : StoredMapState::CutShort;
}

namespace {

struct ChainState {
    bool Known = true;  // where the next map must begin is known
    uint64_t Expected = 0;
    std::string Before = "the start of the file";
};

// False when the map does not begin where the one before it ends.
bool CheckPlace(const MapIndexEntry& entry, uint64_t at, ChainState& chain, std::vector<LayoutFinding>& out) {
    if (!chain.Known) return true;
    const auto offset = uint64_t(entry.Offset);
    if (offset == chain.Expected) return true;
    if (offset > chain.Expected && IsShrunkMapSlack(offset - chain.Expected)) return true;
    if (offset < chain.Expected) {
        out.push_back({LayoutFile::World, at,
                       MapName(entry) + " begins at " + Num(offset) + ", inside " + chain.Before +
                           " (which ends at " + Num(chain.Expected) + ")"});
    } else {
        out.push_back({LayoutFile::World, at,
                       MapName(entry) + " begins at " + Num(offset) + ", " + ByteCount(offset - chain.Expected) +
                           " behind the end of " + chain.Before + " (at " + Num(chain.Expected) + ")"});
    }
    return false;
}

void CheckStoredMap(const MapIndexEntry& entry, uint64_t at, MapFileReader& file, ChainState& chain,
                    std::vector<LayoutFinding>& out, const PlacedMapVisitor& visit) {
    if (entry.Offset < 0 || uint64_t(entry.Offset) + MapRecordBytes > file.Size()) {
        out.push_back({LayoutFile::World, at,
                       MapName(entry) + " begins at " +
                           (entry.Offset < 0 ? std::to_string(entry.Offset) : Num(uint64_t(entry.Offset))) +
                           ", where the map file (" + ByteCount(file.Size()) + ") holds no whole map record"});
        chain.Known = false;
        return;
    }
    const bool placed = CheckPlace(entry, at, chain, out);
    StoredMap map;
    ReadStoredMap(file, entry.Offset, map, false);
    const auto offset = uint64_t(entry.Offset);
    if (map.State == StoredMapState::BadCount) {
        out.push_back({LayoutFile::Map, offset + offsetof(MapRecord, HotSpotCount),
                       MapName(entry) + ": hot-spot count " + std::to_string(map.Record.HotSpotCount) +
                           " is out of range (0 to 1,600)"});
    } else if (map.State == StoredMapState::CutShort) {
        out.push_back({LayoutFile::Map, offset,
                       MapName(entry) + ": its " + Num(uint64_t(map.Record.HotSpotCount)) +
                           " hot spots run past the end of the file"});
    } else if (map.State == StoredMapState::PastEnd) {
        out.push_back({LayoutFile::Map, offset, MapName(entry) + ": the record could not be read"});
    }
    if (visit && placed && map.State == StoredMapState::Whole) visit(entry, map.Bytes, map.HotSpots);
    // Behind a map out of its place the next one cannot be judged by it.
    chain.Known = placed && map.State == StoredMapState::Whole;
    chain.Expected = map.End;
    chain.Before = MapName(entry);
}

}  // namespace

std::vector<LayoutFinding> CheckIndexAgainstFile(const std::list<MapIndexEntry>& index, MapFileReader& file,
                                                 const PlacedMapVisitor& visit) {
    std::vector<LayoutFinding> out;
    std::map<uint16_t, std::pair<uint64_t, int32_t>> seen;  // number -> entry offset, map offset
    ChainState chain;
    size_t position = 0;
    for (const MapIndexEntry& entry : index) {
        const uint64_t at = IndexEntryOffset(position++);
        // Copies: the record's fields are packed, and may not be bound to.
        const uint16_t number = entry.Number;
        const int32_t offset = entry.Offset;
        const auto [first, added] = seen.emplace(number, std::make_pair(at, offset));
        if (!added) {
            const bool copy = first->second.second == entry.Offset;
            out.push_back({LayoutFile::World, at,
                           MapName(entry) + " is listed a second time (first at offset " +
                               Num(first->second.first) + (copy ? ", the same place)" : ", another place)")});
            out.back().Entry = static_cast<int>(position - 1);
            if (copy) continue;
        }
        const size_t before = out.size();
        CheckStoredMap(entry, at, file, chain, out, visit);
        for (size_t i = before; i < out.size(); ++i) out[i].Entry = static_cast<int>(position - 1);
    }
    if (chain.Known && chain.Expected < file.Size()) {
        const uint64_t rest = file.Size() - chain.Expected;
        if (!IsShrunkMapSlack(rest)) {
            out.push_back({LayoutFile::Map, chain.Expected,
                           ByteCount(rest) + " behind " + chain.Before + " belong to no map of the index"});
        }
    }
    return out;
}

namespace {

bool WholeMapAt(MapFileReader& file, uint64_t offset, uint64_t& end) {
    StoredMap map;
    ReadStoredMap(file, int64_t(offset), map, false);
    end = map.End;
    return map.State == StoredMapState::Whole;
}

// Where the next map begins: the entry's own offset when a whole map lies there
// behind nothing but slack, otherwise right behind the map before it.
bool PlaceNextMap(MapIndexEntry& entry, MapFileReader& file, uint64_t& expected, std::string& reason) {
    uint64_t end = 0;
    const auto offset = uint64_t(entry.Offset);
    if (entry.Offset >= 0 && offset >= expected && IsShrunkMapSlack(offset - expected) &&
        WholeMapAt(file, offset, end)) {
        expected = end;
        return true;
    }
    if (expected > uint64_t{INT32_MAX} || !WholeMapAt(file, expected, end)) {
        reason = "no whole map record lies at " + Num(expected) + ", where " + MapName(entry) + " must begin";
        return false;
    }
    entry.Offset = static_cast<int32_t>(expected);
    expected = end;
    return true;
}

}  // namespace

bool RebuildIndexFromFile(const std::list<MapIndexEntry>& index, MapFileReader& file,
                          std::list<MapIndexEntry>& rebuilt, std::string& reason) {
    rebuilt.clear();
    std::map<uint16_t, int32_t> seen;
    uint64_t expected = 0;
    for (MapIndexEntry entry : index) {
        const uint16_t number = entry.Number;
        const int32_t offset = entry.Offset;
        const auto [first, added] = seen.emplace(number, offset);
        if (!added) {
            if (first->second == entry.Offset) continue;
            reason = MapName(entry) + " is listed at two places; which record is which cannot be told";
            return false;
        }
        if (!PlaceNextMap(entry, file, expected, reason)) return false;
        rebuilt.push_back(entry);
    }
    reason.clear();
    if (expected < file.Size() && !IsShrunkMapSlack(file.Size() - expected)) {
        // Maps without an entry cannot be given a number; the rest is still set right.
        reason = ByteCount(file.Size() - expected) + " behind the last map belong to no map of the index";
    }
    return true;
}
