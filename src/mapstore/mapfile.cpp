#include "mapstore/mapfile.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "mapstore/maplayout.h"
#include "mapstore/mapjournal.h"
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

// Told when the index and the map file do not agree on where the maps lie.
void ShowLayoutRefusal(const LayoutFinding& finding) {
    ShowWarning("Error writing map!! " + DescribeLayoutFault(finding), LayoutRepairHint);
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

bool WriteMovedWorld(DosFile& world, const std::vector<uint8_t>& index) {
    if (CreateWorldTemporary(MovedWorldName, world) != DosOk) return false;
    const WorldHeaderRecord header = WorldHeaderToStore();
    return platform::DosWrite(world, &header, sizeof header) == DosOk &&
           platform::DosWrite(world, index.data(), static_cast<uint32_t>(index.size())) == DosOk;
}

struct MoveLayout {
    uint32_t Head;      // bytes before the changed map
    uint32_t TailStart; // where the next map begins now
    uint64_t Tail;      // bytes from there to the end of the file
    int64_t Delta;      // how far the maps behind move
};

// The bytes behind the map, written to the new map file as the sweep that
// checks them reads them; each piece is sent on its way to the disk at once.
class TailWriter {
public:
    TailWriter(DosFile& to, CopyProgress& progress) : To(to), Progress(progress) {}
    bool Begin() { return platform::DosTell(To, Sent) == DosOk; }
    bool Write(const uint8_t* bytes, uint32_t count) {
        if (platform::DosWrite(To, bytes, count) != DosOk) return false;
        Held += count;
        Progress.Add(count);
        if (Held >= CopyPieceBytes) Send();
        return true;
    }
    void Send() {
        platform::DosStartFlush(To, Sent, Held);
        Sent += Held;
        Held = 0;
    }

private:
    DosFile& To;
    CopyProgress& Progress;
    uint32_t Sent = 0;
    uint32_t Held = 0;
};

enum class MoveOutcome { Written, Refused, Failed };

// The index as the world file holds it before and after the maps move.
struct IndexPair {
    std::vector<uint8_t> Old;
    std::vector<uint8_t> New;
};

// Copies the maps behind the changed one into the new map file while their
// layout is checked, so that the file is read once. Refused leaves the finding.
MoveOutcome CopyCheckedTail(DosFile& map, const MapLayout& placed, const MapPlace& place, const MoveLayout& layout,
                            DosFile& moved, CopyProgress& progress, LayoutFinding& refusal) {
    const uint32_t size = placed.FileSize();
    TailWriter tail(moved, progress);
    if (!tail.Begin()) return MoveOutcome::Failed;
    MapFileReader reader(CopyChunkBytes);
    reader.Attach(map, size);
    platform::DosExpectReadingThrough(map);
    reader.SweepFrom(layout.TailStart,
                     [&tail](const uint8_t* bytes, uint32_t count) { return tail.Write(bytes, count); });
    const MapLayout checked = CheckMovingLayout(placed, MapIndex, reader, place.Offset);
    if (reader.SweepBroken()) return MoveOutcome::Failed;
    refusal = checked.MovingProblem();
    if (refusal.Fault != LayoutFault::None) return MoveOutcome::Refused;
    // The map's room is replaced whole: only dead hot spots may go with it.
    const LayoutFinding room = CheckRoomAt(map, size, place);
    if (room.Fault == LayoutFault::LooseBytes) {
        refusal = room;
        return MoveOutcome::Refused;
    }
    if (!reader.SweepToEnd()) return MoveOutcome::Failed;
    tail.Send();
    return MoveOutcome::Written;
}

// Writes the whole new map file and world file under their temporary names.
// The world file is written first, while the map file is still being made, and
// both are flushed together at the end: the disk then settles both in one go.
// Nothing of them is flushed before the maps they move have been checked.
MoveOutcome WriteMovedFiles(DosFile& map, const MapLayout& placed, const MapPlace& place,
                            const std::vector<uint8_t>& image, const MoveLayout& layout,
                            const std::vector<uint8_t>& index, uint8_t* buffer, LayoutFinding& refusal) {
    const uint64_t total = uint64_t{layout.Head} + image.size() + layout.Tail;
    CopyProgress progress(total);
    DosFile moved;
    if (CreateWorldTemporary(MovedMapName, moved) != DosOk) return MoveOutcome::Failed;
    FileCloser closeMoved{moved};
    DosFile world;
    FileCloser closeWorld{world};
    if (!WriteMovedWorld(world, index)) return MoveOutcome::Failed;
    if (!CopyRange(map, 0, layout.Head, moved, buffer, progress)) return MoveOutcome::Failed;
    if (platform::DosWrite(moved, image.data(), static_cast<uint32_t>(image.size())) != DosOk) {
        return MoveOutcome::Failed;
    }
    progress.Add(image.size());
    const MoveOutcome tail = CopyCheckedTail(map, placed, place, layout, moved, progress, refusal);
    if (tail != MoveOutcome::Written) return tail;
    const bool written = platform::DosFlushTogether({&moved, &world}, "") == DosOk &&
                         platform::DosClose(moved) == DosOk && platform::DosClose(world) == DosOk;
    return written ? MoveOutcome::Written : MoveOutcome::Failed;
}

// The check of the maps that a shift moves, before a byte of the map file
// changes; false when it refused, after telling why.
bool MovingLayoutFits(DosFile& map, const MapLayout& placed, const MapPlace& place) {
    const uint32_t size = placed.FileSize();
    MapFileReader reader(MapFileReader::ExactReads);
    reader.Attach(map, size);
    const MapLayout layout = CheckMovingLayout(placed, MapIndex, reader, place.Offset);
    const LayoutFinding problem = layout.MovingProblem();
    if (problem.Fault != LayoutFault::None) {
        ShowLayoutRefusal(problem);
        return false;
    }
    // The map's room is replaced whole: only dead hot spots may go with it.
    const LayoutFinding room = CheckRoomAt(map, size, place);
    if (room.Fault == LayoutFault::LooseBytes) {
        ShowLayoutRefusal(room);
        return false;
    }
    return true;
}

// Shifting writes the new image and the tail twice, to the journal and into
// place, and flushes three files; rewriting writes the whole file once.
bool ShiftIsCheaper(const MoveLayout& move, size_t imageBytes, uint32_t size) {
    return 2 * (imageBytes + move.Tail) <= size;
}

// After a failed shift the map file is put back by its journal; until that
// has been done it stays, and no map is written.
void TakeBackShift() {
    const std::string journal = WorldFile(MapJournalName);
    const std::string mapPath = WorldFile(MapFileName);
    if ((UndoMapJournal(journal, mapPath) || UndoMapJournal(journal, mapPath)) &&
        RemoveWorldTemporary(MapJournalName)) {
        ShowMapWriteError("VMAP.DAT and VWORLD.DAT were left as they were.");
        return;
    }
    ShowMapWriteError("VMAP.DAT is put back as it was when the world is opened again.");
}

// The journal is flushed with the directory entry that names it, both in one
// wait for the disk, before a byte of the map file changes.
bool WriteJournal(DosFile& map, const TailShift& shift, const std::vector<uint8_t>& image,
                  const IndexPair& index, DosFile& journal, uint8_t* buffer) {
    return CreateWorldTemporary(MapJournalName, journal) == DosOk &&
           WriteMapJournal(map, shift, image, index.Old, index.New, journal, buffer, CopyChunkBytes) &&
           platform::DosFlushTogether({&journal}, journal.Path) == DosOk;
}

// The bytes into place and the new world file beside the old one, both
// flushed in one wait for the disk before the new world file takes the old
// one's place.
bool ApplyShift(DosFile& map, DosFile& journal, const std::vector<uint8_t>& moved, uint8_t* buffer) {
    DosFile world;
    FileCloser closeWorld{world};
    if (!ApplyMapJournal(map, journal, buffer, CopyChunkBytes) || !StageWorldFile(moved, world) ||
        platform::DosFlushTogether({&map, &world}, "") != DosOk || !PutStagedWorldFileInPlace(world)) {
        if (world.IsOpen()) platform::DosClose(world);
        RemoveWorldTemporary(WorldTempName, false);
        return false;
    }
    return true;
}

// The journal first, then the bytes into place, then the index: each step
// flushed before the next begins.
bool ShiftTail(DosFile& map, const TailShift& shift, const std::vector<uint8_t>& image,
               const IndexPair& index, uint8_t* buffer) {
    DosFile journal;
    FileCloser closeJournal{journal};
    if (!WriteJournal(map, shift, image, index, journal, buffer)) {
        if (journal.IsOpen()) platform::DosClose(journal);
        RemoveWorldTemporary(MapJournalName);
        ShowMapWriteError("VMAP.DAT and VWORLD.DAT were left as they were.");
        return false;
    }
    if (!ApplyShift(map, journal, index.New, buffer)) {
        platform::DosClose(journal);
        TakeBackShift();
        return false;
    }
    // The world is the new one from here; a journal left behind, or brought
    // back by a power cut, proves it and is only taken away. Its name goes
    // while it is still open, so that giving its blocks back to the disk
    // waits for the close, which is left to run behind the save.
    RemoveWorldTemporary(MapJournalName, false);
    platform::DosCloseInBackground(journal);
    return true;
}

// The map changes size and little lies behind it: the bytes behind it are
// moved within the map file, through a journal that the next load finishes or
// takes back when the run ends midway.
bool WriteShiftedMap(DosFile& map, const MapPlace& place, const std::vector<uint8_t>& image,
                     const IndexPair& index, uint32_t size, uint16_t number, uint8_t* buffer) {
    bool shifted = false;
    {
        OpenProgress("`FWriting Map #`E" + IntToText(number));
        ProgressCloser closeProgress;
        shifted = ShiftTail(map, TailShift{place.Offset, place.Room, size}, image, index, buffer);
    }
    if (!shifted) return false;
    MapLayout::Shift(MapIndex, place.Offset, int64_t(image.size()) - int64_t{place.Room});
    CurMap.HotSpotCount = static_cast<int16_t>(HotSpotListCount());
    return true;
}

// The map changes size and maps follow it: where little lies behind it, that
// part is shifted in place; otherwise the new map file and world file are
// written whole beside the old ones and then put in their place. The map's
// room, up to the next record in the file, is replaced by its new image.
bool WriteMovingMap(DosFile& map, const MapLayout& placed, const MapPlace& place, uint16_t number) {
    const uint32_t size = placed.FileSize();
    const std::vector<uint8_t> image = MapImage();
    MoveLayout move{};
    move.Head = place.Offset;
    move.TailStart = place.Offset + place.Room;
    move.Tail = size - move.TailStart;
    move.Delta = int64_t(image.size()) - int64_t{place.Room};
    // A shift checks the maps it moves before it writes; a rewrite checks them
    // as it copies them into files of its own.
    const bool cheaperToShift = ShiftIsCheaper(move, image.size(), size);
    if (cheaperToShift && !MovingLayoutFits(map, placed, place)) return false;
    IndexPair index;
    index.Old = IndexBytes(MapIndex);
    if (uint64_t{move.Head} + image.size() + move.Tail > MaxOffset ||
        !MapLayout::ShiftedIndexBytes(MapIndex, place.Offset, move.Delta, index.New)) {
        ShowMapWriteError("VMAP.DAT would grow too large; nothing was written.");
        return false;
    }
    CopyBuffer buffer(static_cast<uint8_t*>(std::malloc(CopyChunkBytes)));
    if (!buffer) {
        ShowWarning("out of memory", "The map was not saved.");
        return false;
    }
    if (!ClearMovedFiles()) {
        ShowMapWriteError("An earlier save could not be finished; nothing was written.");
        return false;
    }
    // The journal tells the old index from the new by the world file alone,
    // which must then hold the index this save starts from.
    if (cheaperToShift && WorldFileHoldsIndex(WorldFile(WorldFileName), index.Old)) {
        return WriteShiftedMap(map, place, image, index, size, number, buffer.get());
    }
    MoveOutcome outcome = MoveOutcome::Failed;
    LayoutFinding refusal;
    {
        OpenProgress("`FWriting Map #`E" + IntToText(number));
        ProgressCloser closeProgress;
        outcome = WriteMovedFiles(map, placed, place, image, move, index.New, buffer.get(), refusal);
    }
    if (outcome != MoveOutcome::Written || !PutMovedMapFileInPlace()) {
        platform::DosClose(map);
        RemoveMovedFiles();
        if (outcome == MoveOutcome::Refused) {
            ShowLayoutRefusal(refusal);
        } else {
            ShowMapWriteError("VMAP.DAT and VWORLD.DAT were left as they were.");
        }
        return false;
    }
    // From here the new map file is in place; the index in memory follows it.
    MapLayout::Shift(MapIndex, place.Offset, move.Delta);
    CurMap.HotSpotCount = static_cast<int16_t>(HotSpotListCount());
    if (!FinishPendingWorld() && !FinishPendingWorld()) {
        ShowWarning("Error writing VWORLD.DAT!!", "It is brought up to date when the world is opened.");
    }
    // The old map file is held open until both files have been replaced and
    // the directory flushed: the space it takes is then given back after the
    // save, and no flush of the save waits for it.
    platform::DosCloseInBackground(map);
    return true;
}

bool WriteMapInPlace(DosFile& map, uint32_t size, const MapPlace& place) {
    const std::vector<uint8_t> image = MapImage();
    const uint64_t end = uint64_t{place.Offset} + image.size();
    if (!place.LastInFile && image.size() > place.Room) {
        ShowLayoutRefusal(LayoutFinding{LayoutFault::Overlap, place.Number, place.Offset, 0, 0});
        return false;
    }
    if (end > MaxOffset) {
        ShowMapWriteError("VMAP.DAT is full; nothing was written.");
        return false;
    }
    // The last map grows over dead hot spots or past the file's end, never
    // over bytes that may be a map the index has lost.
    const LayoutFinding room = place.LastInFile ? CheckRoomAt(map, size, place) : LayoutFinding{};
    if (room.Fault == LayoutFault::LooseBytes && end > uint64_t(room.Offset)) {
        ShowLayoutRefusal(room);
        return false;
    }
    if (!WriteImageAt(map, size, place.Offset, image)) {
        ShowMapWriteError("VMAP.DAT was left as it was.");
        return false;
    }
    CurMap.HotSpotCount = static_cast<int16_t>(HotSpotListCount());
    platform::DosClose(map);
    SaveWorldFile();
    return true;
}

// A new map goes at the end of the file, which must lie behind every map the
// index places: the one that lies last held whole, with the hot spots its
// record counts. A count no map can have is rewritten when that map is next
// saved; only its record is known to be there.
LayoutFinding NewMapProblem(DosFile& map, uint32_t size) {
    const MapLayout layout = CheckMapLayout(MapIndex, map, size, LayoutDepth::Offsets);
    if (!layout.Fits()) return layout.Problem();
    MapPlace last;
    if (!layout.LastPlace(last)) return {};
    const LayoutFinding finding = CheckRecordAt(map, size, last);
    return finding.Fault == LayoutFault::BadCount ? LayoutFinding{} : finding;
}

bool WriteNewMap(DosFile& map, uint32_t size) {
    MapIndexEntry entry;
    MakeDefaultMap(entry);
    const LayoutFinding problem = NewMapProblem(map, size);
    if (problem.Fault != LayoutFault::None) {
        ShowLayoutRefusal(problem);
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

// Only a new map may bring the map file into being: a map the index already
// lists is written where its record is, or not at all.
bool OpenMapFileForWriting(DosFile& map, uint32_t& size, bool isNew) {
    const std::string path = WorldFile(MapFileName);
    const bool there = FileExists(path);
    if (isNew && !there) {
        // Refused before the file is made: an index that lists maps has none
        // the empty file could hold, and a refusal leaves the folder as it was.
        const MapLayout layout = CheckMapLayoutOfFile(MapIndex, path, LayoutDepth::Records);
        if (!layout.Fits()) {
            ShowLayoutRefusal(layout.Problem());
            return false;
        }
    }
    int result = there || !isNew ? platform::DosOpen(path, platform::OpenMode::ReadWrite, map)
                                 : platform::DosCreate(path, map);
    if (result == platform::DosFileNotFound) {
        const uint16_t number = MapNumberOf(CurRow, CurCol);
        ShowLayoutRefusal(LayoutFinding{LayoutFault::RecordMissing, number, 0, 0, 0});
        return false;
    }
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
    if (!SettleMapJournal()) {
        ShowMapWriteError("An earlier save could not be finished; nothing was written.");
        return false;
    }
    const uint16_t number = MapNumberOf(CurRow, CurCol);
    MapIndexEntry entry;
    const bool isNew = !FindMapEntry(number, entry);
    DosFile map;
    FileCloser closeMap{map};
    uint32_t size = 0;
    if (!OpenMapFileForWriting(map, size, isNew)) return false;
    if (isNew) return WriteNewMap(map, size);
    // Where the map may grow follows from the file's order, not the index's.
    const MapLayout layout = CheckMapLayout(MapIndex, map, size, LayoutDepth::Offsets);
    MapPlace place;
    if (!layout.PlaceOf(number, place)) {
        ShowLayoutRefusal(LayoutFinding{LayoutFault::OutsideFile, number, entry.Offset, 0, 0});
        return false;
    }
    const LayoutFinding claim = layout.ClaimOn(map, place);
    if (claim.Fault != LayoutFault::None) {
        ShowLayoutRefusal(claim);
        return false;
    }
    // A map whose record is not there is told, never made up from what memory holds.
    if (place.Room < MapRecordBytes && place.LastInFile) {
        const LayoutFault fault = place.Room == 0 ? LayoutFault::RecordMissing : LayoutFault::RecordCut;
        ShowLayoutRefusal(LayoutFinding{fault, number, place.Offset, 0, 0});
        return false;
    }
    if (!place.LastInFile && HotSpotListCount() != CurMap.HotSpotCount) {
        return WriteMovingMap(map, layout, place, number);
    }
    return WriteMapInPlace(map, size, place);
}

bool SaveMap() {
    if (!WriteMap()) return false;
    SaveMapIndex();
    return true;
}

bool EnterMap(uint16_t number) {
    FreeHotSpotList();
    return ReadMap(number) || SaveMap();
}

void ResetMapFileState() {
    CurMap = MapRecord{};
    CurRow = 30;
    CurCol = 120;
}
