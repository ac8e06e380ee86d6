#include "mapstore/mapfile.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "spots/hotspots.h"
#include "toolkit/progress.h"
#include "toolkit/text.h"
#include "toolkit/warning.h"

MapRecord CurMap;
uint16_t CurRow = 30;
uint16_t CurCol = 120;

namespace {

using platform::DosFile;
using platform::DosOk;

const char* const MapFileName = "VMAP.DAT";
constexpr uint32_t HotSpotBytes = sizeof(HotSpot);
constexpr int16_t MaxHotSpots = 80 * 20;
// Copies go through one buffer of this size where the system cannot copy by
// itself; large, so that a map file of a hundred megabytes takes few calls.
constexpr uint32_t CopyChunkBytes = 1u << 20;
constexpr uint32_t CopyPieceBytes = 8u << 20;
constexpr uint64_t MaxOffset = INT32_MAX;  // offsets in the index are signed 32-bit

// Closes the file when the operation leaves, whichever way it leaves.
struct FileCloser {
    DosFile& File;
    ~FileCloser() {
        if (File.IsOpen()) platform::DosClose(File);
    }
};

struct ProgressCloser {
    ~ProgressCloser() { CloseProgress(); }
};

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using CopyBuffer = std::unique_ptr<uint8_t, FreeDeleter>;

void ShowMapWriteError(const std::string& reason) {
    ShowWarning("Error writing map!!", reason);
}

// CurMap as it is to be stored, followed by the hot spots of the list.
std::vector<uint8_t> MapImage() {
    MapRecord record = CurMap;
    record.HotSpotCount = static_cast<int16_t>(HotSpotListCount());
    std::vector<uint8_t> image(MapRecordBytes + HotSpotBytes * HotSpotList.size());
    std::memcpy(image.data(), &record, MapRecordBytes);
    size_t at = MapRecordBytes;
    for (const HotSpot& spot : HotSpotList) {
        std::memcpy(image.data() + at, &spot, HotSpotBytes);
        at += HotSpotBytes;
    }
    return image;
}

// Writes the image at the offset. On failure the bytes it covered are put back
// and a file that grew is cut to its old size, so the map file is as before.
bool WriteImageAt(DosFile& map, uint32_t size, uint32_t offset, const std::vector<uint8_t>& image) {
    const uint64_t end = uint64_t{offset} + image.size();
    std::vector<uint8_t> old(static_cast<size_t>(std::min<uint64_t>(end, size) - offset));
    if (!old.empty() && (platform::DosSeek(map, offset) != DosOk ||
                         platform::DosReadExact(map, old.data(), static_cast<uint32_t>(old.size())) != DosOk)) {
        return false;
    }
    if (platform::DosSeek(map, offset) == DosOk &&
        platform::DosWrite(map, image.data(), static_cast<uint32_t>(image.size())) == DosOk &&
        platform::DosFlush(map) == DosOk) {
        return true;
    }
    // Only old bytes put back whole may be followed by the cut: a map cut to its
    // old length but holding the new record would be neither map.
    const bool restored = platform::DosSeek(map, offset) == DosOk &&
                          (old.empty() || platform::DosWrite(map, old.data(), static_cast<uint32_t>(old.size())) == DosOk);
    if (restored && end > size && platform::DosSeek(map, size) == DosOk) platform::DosTruncate(map);
    return false;
}

// Every map lies inside the file and begins at least one record behind the map
// before it: only then can the maps behind a changed map be moved safely.
bool IndexFitsFile(uint32_t size) {
    bool first = true;
    int64_t previous = 0;
    for (const MapIndexEntry& entry : MapIndex) {
        if (entry.Offset < 0 || uint64_t(entry.Offset) > size) return false;
        if (!first && entry.Offset < previous + int64_t{MapRecordBytes}) return false;
        previous = entry.Offset;
        first = false;
    }
    return true;
}

// The share of a long copy done so far, kept within the progress window's range.
class CopyProgress {
public:
    explicit CopyProgress(uint64_t total) : Total(total) {
        while ((Total >> Shift) > uint64_t{INT32_MAX}) ++Shift;
    }
    void Add(uint64_t bytes) {
        Done += bytes;
        ShowProgress(static_cast<int32_t>(Done >> Shift), static_cast<int32_t>(Total >> Shift));
    }

private:
    uint64_t Total;
    uint64_t Done = 0;
    int Shift = 0;
};

// Copies `count` bytes from `start` of one file to the other's position, in
// pieces large enough for the system to copy quickly and small enough for the
// progress window to move. Each piece is sent on its way to the disk at once,
// so that the flush at the end finds little left to write.
bool CopyRange(DosFile& from, uint32_t start, uint64_t count, DosFile& to, uint8_t* buffer,
               CopyProgress& progress) {
    uint32_t at = 0;
    if (platform::DosSeek(from, start) != DosOk || platform::DosTell(to, at) != DosOk) return false;
    while (count > 0) {
        const auto piece = static_cast<uint32_t>(std::min<uint64_t>(count, CopyPieceBytes));
        if (platform::DosCopy(from, to, piece, buffer, CopyChunkBytes) != DosOk) return false;
        platform::DosStartFlush(to, at, piece);
        at += piece;
        count -= piece;
        progress.Add(piece);
    }
    return true;
}

// The index as it will be once the maps behind `changed` have moved by delta.
std::vector<uint8_t> MovedIndexBytes(std::list<MapIndexEntry>::const_iterator changed, int64_t delta) {
    std::vector<uint8_t> bytes = IndexBytes(MapIndex);
    size_t at = 0;
    bool behind = false;
    for (auto it = MapIndex.cbegin(); it != MapIndex.cend(); ++it, at += sizeof(MapIndexEntry)) {
        if (behind) {
            const auto moved = static_cast<int32_t>(it->Offset + delta);
            std::memcpy(bytes.data() + at + offsetof(MapIndexEntry, Offset), &moved, sizeof moved);
        }
        behind = behind || it == changed;
    }
    return bytes;
}

bool WriteMovedWorld(DosFile& world, const std::vector<uint8_t>& index) {
    if (platform::DosCreate(WorldFile(MovedWorldName), world) != DosOk) return false;
    UpdateHasTemplate();
    return platform::DosWrite(world, &WorldHeader, sizeof WorldHeader) == DosOk &&
           platform::DosWrite(world, index.data(), static_cast<uint32_t>(index.size())) == DosOk;
}

void RemoveMovedFiles() {
    // The world file first, and the map file only once it is gone: a world file
    // left alone would be taken for a save that only lacks its last rename.
    if (platform::DosDelete(WorldFile(MovedWorldName)) != DosOk && FileExists(WorldFile(MovedWorldName))) return;
    platform::DosDelete(WorldFile(MovedMapName));
}

struct MoveLayout {
    uint32_t Head;      // bytes before the changed map
    uint32_t TailStart; // where the next map begins now
    uint64_t Tail;      // bytes from there to the end of the file
    int64_t Delta;      // how far the maps behind move
};

// Writes the whole new map file and world file under their temporary names.
// The world file is written first, while the map file is still being made, and
// both are flushed at the end: the disk then settles both in one go.
bool WriteMovedFiles(DosFile& map, const std::vector<uint8_t>& image, const MoveLayout& layout,
                     std::list<MapIndexEntry>::const_iterator changed, uint8_t* buffer) {
    const uint64_t total = uint64_t{layout.Head} + image.size() + layout.Tail;
    CopyProgress progress(total);
    DosFile moved;
    if (platform::DosCreate(WorldFile(MovedMapName), moved) != DosOk) return false;
    FileCloser closeMoved{moved};
    DosFile world;
    FileCloser closeWorld{world};
    if (!WriteMovedWorld(world, MovedIndexBytes(changed, layout.Delta))) return false;
    if (!CopyRange(map, 0, layout.Head, moved, buffer, progress)) return false;
    if (platform::DosWrite(moved, image.data(), static_cast<uint32_t>(image.size())) != DosOk) return false;
    progress.Add(image.size());
    if (!CopyRange(map, layout.TailStart, layout.Tail, moved, buffer, progress)) return false;
    return platform::DosFlush(moved) == DosOk && platform::DosFlush(world) == DosOk &&
           platform::DosClose(moved) == DosOk && platform::DosClose(world) == DosOk;
}

// The map changes size and maps follow it: the new map file and world file are
// written whole beside the old ones and then put in their place.
bool WriteMovingMap(DosFile& map, uint32_t size, std::list<MapIndexEntry>::iterator changed,
                    std::list<MapIndexEntry>::iterator next, uint16_t number) {
    if (!IndexFitsFile(size)) {
        ShowMapWriteError("The map index does not match VMAP.DAT; nothing was written.");
        return false;
    }
    const std::vector<uint8_t> image = MapImage();
    MoveLayout layout{};
    layout.Head = static_cast<uint32_t>(changed->Offset);
    layout.TailStart = static_cast<uint32_t>(next->Offset);
    layout.Tail = size - layout.TailStart;
    layout.Delta = int64_t{layout.Head} + int64_t(image.size()) - int64_t{layout.TailStart};
    if (uint64_t{layout.Head} + image.size() + layout.Tail > MaxOffset) {
        ShowMapWriteError("VMAP.DAT would grow too large; nothing was written.");
        return false;
    }
    CopyBuffer buffer(static_cast<uint8_t*>(std::malloc(CopyChunkBytes)));
    if (!buffer) {
        ShowWarning("out of memory", "The map was not saved.");
        return false;
    }
    RecoverWorldFiles();
    if (FileExists(WorldFile(MovedWorldName))) {
        ShowMapWriteError("An earlier save could not be finished; nothing was written.");
        return false;
    }
    bool written = false;
    {
        OpenProgress("`FWriting Map #`E" + IntToText(number));
        ProgressCloser closeProgress;
        written = WriteMovedFiles(map, image, layout, changed, buffer.get());
    }
    if (!written || platform::DosRename(WorldFile(MovedMapName), WorldFile(MapFileName)) != DosOk) {
        platform::DosClose(map);
        RemoveMovedFiles();
        ShowMapWriteError("VMAP.DAT and VWORLD.DAT were left as they were.");
        return false;
    }
    // The old map file is held open until it has been replaced: the space it
    // takes is then given back after the save rather than during it.
    platform::DosCloseInBackground(map);
    // From here the new map file is in place; the index in memory follows it.
    for (auto it = next; it != MapIndex.end(); ++it) it->Offset = static_cast<int32_t>(it->Offset + layout.Delta);
    CurMap.HotSpotCount = static_cast<int16_t>(HotSpotListCount());
    if (!FinishPendingWorld() && !FinishPendingWorld()) {
        ShowWarning("Error writing VWORLD.DAT!!", "It is brought up to date when the world is opened.");
    }
    return true;
}

bool WriteMapInPlace(DosFile& map, uint32_t size, const MapIndexEntry& entry,
                     std::list<MapIndexEntry>::iterator next) {
    const std::vector<uint8_t> image = MapImage();
    const int64_t offset = entry.Offset;
    const int64_t nextOffset = next != MapIndex.end() ? int64_t{next->Offset} : int64_t{MaxOffset};
    const int64_t end = offset + int64_t(image.size());
    if (offset < 0 || offset > int64_t{size} || end > nextOffset || end > int64_t{MaxOffset}) {
        ShowMapWriteError("The map index does not match VMAP.DAT; nothing was written.");
        return false;
    }
    if (!WriteImageAt(map, size, static_cast<uint32_t>(entry.Offset), image)) {
        ShowMapWriteError("VMAP.DAT was left as it was.");
        return false;
    }
    CurMap.HotSpotCount = static_cast<int16_t>(HotSpotListCount());
    platform::DosClose(map);
    SaveWorldFile();
    return true;
}

// A new map goes at the end of the file, which must lie behind every map the
// index places: the last one held whole, with the hot spots its record counts.
bool LastMapLiesInFile(DosFile& map, uint32_t size) {
    if (MapIndex.empty()) return true;
    if (!IndexFitsFile(size)) return false;
    const MapIndexEntry& last = MapIndex.back();
    if (uint64_t(last.Offset) + MapRecordBytes > size) return false;
    int16_t count = 0;
    if (platform::DosSeek(map, static_cast<uint32_t>(last.Offset) + offsetof(MapRecord, HotSpotCount)) != DosOk ||
        platform::DosReadExact(map, &count, sizeof count) != DosOk) {
        return false;
    }
    // A count no map can have is rewritten when that map is next saved; only
    // its record is known to be there.
    if (count < 0 || count > MaxHotSpots) count = 0;
    return uint64_t(last.Offset) + MapRecordBytes + HotSpotBytes * uint64_t(count) <= size;
}

bool WriteNewMap(DosFile& map, uint32_t size) {
    MapIndexEntry entry;
    MakeDefaultMap(entry);
    if (!LastMapLiesInFile(map, size)) {
        ShowMapWriteError("The map index does not match VMAP.DAT; nothing was written.");
        return false;
    }
    if (size > MaxOffset - MapRecordBytes) {
        ShowMapWriteError("VMAP.DAT is full; nothing was written.");
        return false;
    }
    entry.Offset = static_cast<int32_t>(size);
    const uint16_t countBefore = MapCount;
    AppendMapEntry(entry);
    if (MapCount == countBefore) {
        ShowWarning("out of memory", "The map was not saved.");
        return false;
    }
    if (!WriteImageAt(map, size, static_cast<uint32_t>(entry.Offset), MapImage())) {
        MapIndex.pop_back();
        --MapCount;
        ShowMapWriteError("VMAP.DAT was left as it was.");
        return false;
    }
    CurMap.HotSpotCount = 0;
    if (SaveWorldFile()) return true;
    // Without its entry on disk the map would be bytes nobody finds: take it back.
    MapIndex.pop_back();
    --MapCount;
    if (platform::DosSeek(map, size) == DosOk) platform::DosTruncate(map);
    return false;
}

bool OpenMapFileForWriting(DosFile& map, uint32_t& size) {
    const std::string path = WorldFile(MapFileName);
    int result = FileExists(path) ? platform::DosOpen(path, platform::OpenMode::ReadWrite, map)
                                  : platform::DosCreate(path, map);
    if (result == DosOk) result = platform::DosFileSize(map, size);
    if (result == DosOk) return true;
    ShowMapWriteError("VMAP.DAT could not be opened; nothing was written.");
    return false;
}

bool OpenMapAt(const MapIndexEntry& entry, DosFile& map) {
    return entry.Offset >= 0 &&
           platform::DosOpen(WorldFile(MapFileName), platform::OpenMode::ReadOnly, map) == DosOk &&
           platform::DosSeek(map, static_cast<uint32_t>(entry.Offset)) == DosOk;
}

void ReadHotSpots(DosFile& map, int16_t count) {
    FreeHotSpotList();
    std::vector<uint8_t> bytes(HotSpotBytes * static_cast<size_t>(count));
    uint32_t got = 0;
    if (platform::DosRead(map, bytes.data(), static_cast<uint32_t>(bytes.size()), got) != DosOk) got = 0;
    // A record the file ends in the middle of is left out.
    for (uint32_t at = 0; at + HotSpotBytes <= got; at += HotSpotBytes) {
        HotSpot spot;
        std::memcpy(&spot, bytes.data() + at, HotSpotBytes);
        AppendHotSpot(spot);
    }
}

}  // namespace

uint16_t MapNumberOf(uint16_t row, uint16_t column) {
    return static_cast<uint16_t>((row - 1) * 240 + column);
}

void MakeDefaultMap(MapIndexEntry& entry) {
    const uint16_t number = MapNumberOf(CurRow, CurCol);
    CurMap = MapRecord{};
    CurMap.Name.SetClean("Map " + IntToGroupedText(number));
    CurMap.RandomKre.SetClean("RANDOM");
    CurMap.Chance = 0;
    CurMap.HotSpotCount = 0;
    entry = MapIndexEntry{number, 0, 1};
    FreeHotSpotList();
}

namespace {

// Opens the map file at the map's record and reads the record into CurMap;
// the file stays open behind the record for the hot spots.
bool ReadRecordInto(uint16_t number, DosFile& map) {
    MapIndexEntry entry;
    if (!FindMapEntry(number, entry)) return false;
    if (!OpenMapAt(entry, map)) return false;
    MapRecord record;
    if (platform::DosReadExact(map, &record, MapRecordBytes) != DosOk) return false;
    CurMap = record;
    return true;
}

}  // namespace

bool ReadMap(uint16_t number) {
    DosFile map;
    FileCloser closeMap{map};
    if (!ReadRecordInto(number, map)) return false;
    if (CurMap.HotSpotCount < 0 || CurMap.HotSpotCount > MaxHotSpots) return false;
    ReadHotSpots(map, CurMap.HotSpotCount);
    return true;
}

bool ReadMapRecord(uint16_t number) {
    DosFile map;
    FileCloser closeMap{map};
    return ReadRecordInto(number, map);
}

bool WriteMap() {
    if (HotSpotListCount() > MaxHotSpots) {
        ShowMapWriteError("A map holds at most 1600 hot spots; nothing was written.");
        return false;
    }
    if (!WorldIsWritable()) return false;
    const uint16_t number = MapNumberOf(CurRow, CurCol);
    DosFile map;
    FileCloser closeMap{map};
    uint32_t size = 0;
    if (!OpenMapFileForWriting(map, size)) return false;
    auto changed = MapIndex.begin();
    while (changed != MapIndex.end() && changed->Number != number) ++changed;
    if (changed == MapIndex.end()) return WriteNewMap(map, size);
    const auto next = std::next(changed);
    if (next != MapIndex.end() && HotSpotListCount() != CurMap.HotSpotCount) {
        return WriteMovingMap(map, size, changed, next, number);
    }
    return WriteMapInPlace(map, size, *changed, next);
}

bool SaveMap() {
    if (!WriteMap()) return false;
    SaveMapIndex();
    return true;
}

void ResetMapFileState() {
    CurMap = MapRecord{};
    CurRow = 30;
    CurCol = 120;
}
