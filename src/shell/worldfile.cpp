#include "shell/worldfile.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "mapstore/maplayout.h"
#include "mapstore/mapjournal.h"

#include "platform/dosfile.h"
#include "shell/safefile.h"
#include "spots/hotspots.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"
#include "toolkit/warning.h"

WorldHeaderRecord WorldHeader;
std::list<MapIndexEntry> MapIndex;
uint16_t MapCount = 0;
std::string WorldDir;

namespace {

constexpr uint32_t HeaderBytes = sizeof(WorldHeaderRecord);
constexpr uint32_t EntryBytes = sizeof(MapIndexEntry);
// The count of entries is 16 bits wide; a longer index cannot be held.
constexpr uint32_t MaxEntries = UINT16_MAX;
constexpr uint32_t MaxWorldFileBytes = HeaderBytes + EntryBytes * MaxEntries + EntryBytes;

bool IsDefaultTemplateCell(const TemplateCell& cell) {
    return cell.Char == 0x20 && cell.Attr == 0x0F;
}

bool IsFullWindow(const MapWindowRect& w) {
    return w.X1 == 1 && w.Y1 == 1 && w.X2 == 80 && w.Y2 == 20;
}

// A window the editor can work in: inside the 80 x 20 map area, corners in order.
bool IsUsableWindow(const MapWindowRect& w) {
    return w.X1 >= 1 && w.X1 <= w.X2 && w.X2 <= 80 && w.Y1 >= 1 && w.Y1 <= w.Y2 && w.Y2 <= 20;
}

void ShowWorldWriteError(const std::string& first) {
    ShowWarning(first, "VWORLD.DAT was left as it was.");
}

// Set when the world file is there but could not be read whole: writing it
// from what was read would drop the maps it lists, so nothing is saved.
bool WorldUnreadable = false;

bool EntryExists(const std::string& path) {
    bool isDirectory = false;
    return platform::DosQueryEntry(path, isDirectory);
}

void ShowUnreadableWorld() {
    ShowWarning("Error reading VWORLD.DAT!!", "This world is not saved, so that nothing in it is lost.");
}

void ReadIndexEntries(platform::DosFile& file) {
    // Read in large pieces; an entry may straddle two pieces.
    std::vector<uint8_t> piece(EntryBytes * 4096);
    std::vector<uint8_t> pending;
    for (;;) {
        uint32_t got = 0;
        if (platform::DosRead(file, piece.data(), static_cast<uint32_t>(piece.size()), got) !=
            platform::DosOk) {
            WorldUnreadable = true;
            ShowUnreadableWorld();
            return;
        }
        pending.insert(pending.end(), piece.begin(), piece.begin() + got);
        size_t used = 0;
        for (; pending.size() - used >= EntryBytes; used += EntryBytes) {
            if (MapCount >= MaxEntries) return;
            MapIndexEntry entry;
            std::memcpy(&entry, pending.data() + used, EntryBytes);
            AppendMapEntry(entry);
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
        if (got < piece.size()) return;  // a shorter piece at the end is ignored
    }
}

void ResetHeaderToDefaults() {
    WorldHeader = WorldHeaderRecord{};  // the name's bytes are all zero
}

// Files this run created in a world directory and has not yet seen go, by
// their whole path: only these are ever removed.
std::set<std::string> OwnFiles;
// The moved world file that belongs to the map file in place and still waits
// for its rename; empty when there is none.
std::string PendingWorldPath;

// A map window that the world file holds but the editor cannot work in: the
// editor uses the full window, and the file keeps its bytes until the author
// sets a window.
bool KeepStoredWindow = false;
MapWindowRect StoredWindow;
uint8_t StoredHasTemplate = 0;

bool IsOwn(const std::string& path) { return OwnFiles.count(path) != 0; }

bool PendingHere() { return !PendingWorldPath.empty() && PendingWorldPath == WorldFile(MovedWorldName); }

// The header as it goes to the file.
WorldHeaderRecord HeaderToStore() {
    UpdateHasTemplate();
    WorldHeaderRecord header = WorldHeader;
    if (KeepStoredWindow && IsFullWindow(header.MapWindow)) {
        // Only template cells drawn since make the flag anew; else it stays as stored.
        header.MapWindow = StoredWindow;
        if (header.HasTemplate == 0) header.HasTemplate = StoredHasTemplate;
    }
    return header;
}

// A moved world file still waiting for its rename is the newest index on disk
// only until VWORLD.DAT is written from memory; after that it is older and
// must not win at the next load. It stays this run's own until it is gone.
void DropSupersededWorld() {
    if (!PendingHere()) return;
    PendingWorldPath.clear();
    const std::string path = WorldFile(MovedWorldName);
    if (platform::DosDelete(path) == platform::DosOk) OwnFiles.erase(path);
}

bool ReplaceWorld(const std::vector<uint8_t>& index) {
    const WorldHeaderRecord header = HeaderToStore();
    OwnFiles.insert(WorldFile(WorldTempName));
    return ReplaceFileWhole(WorldFile(WorldFileName), WorldFile(WorldTempName),
                            {{&header, HeaderBytes},
                             {index.data(), static_cast<uint32_t>(index.size())}}) ==
           platform::DosOk;
}

// --- Leftovers ------------------------------------------------------------

// The index a world file holds; false when the file cannot be read whole or
// is shorter than its header.
bool ReadIndexOf(const std::string& path, std::list<MapIndexEntry>& index) {
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(path, bytes, MaxWorldFileBytes) != platform::DosOk || bytes.size() < HeaderBytes) {
        return false;
    }
    uint32_t stray = 0;
    return IndexOfWorldBytes(bytes, index, stray);
}

// How the index of a world file fits the map file; false when it cannot be read.
bool LayoutOfWorldFile(const std::string& worldPath, MapLayout& layout) {
    std::list<MapIndexEntry> index;
    if (!ReadIndexOf(worldPath, index)) return false;
    layout = CheckMapLayoutOfFile(index, WorldFile("VMAP.DAT"), LayoutDepth::Filled);
    return true;
}

enum class SaveProof {
    None,
    Sound,    // the waiting index fits the map file, the present one does not
    Damaged,  // the world was damaged before the save: the waiting index fits it better
};

// A moved world file that no save of this run left: it is the last step of a
// save cut short only when its index is the one that fits the map file. A
// save in a world damaged before carries that damage over into both files, so
// there the waiting index need only place every map apart from the others and
// show fewer faults than the present one.
SaveProof ProvesInterruptedSave() {
    MapLayout waiting, present;
    if (!LayoutOfWorldFile(WorldFile(MovedWorldName), waiting)) return SaveProof::None;
    const bool presentRead = LayoutOfWorldFile(WorldFile(WorldFileName), present);
    if (presentRead && present.Fits()) return SaveProof::None;
    if (waiting.Fits()) return SaveProof::Sound;
    if (!presentRead || waiting.MovingProblem().Fault != LayoutFault::None) return SaveProof::None;
    return waiting.Faults().size() < present.Faults().size() ? SaveProof::Damaged : SaveProof::None;
}

// Renames the leftover to its own name with the first free number for an
// extension ("VWORLD.NEW" to "VWORLD.001"); never over anything.
bool MoveAside(const std::string& name, std::string& keptAs) {
    const std::string base = name.substr(0, name.find('.'));
    for (int number = 1; number <= 999; ++number) {
        char extension[8];
        std::snprintf(extension, sizeof extension, ".%03d", number);
        const std::string candidate = base + extension;
        if (EntryExists(WorldFile(candidate))) continue;
        if (platform::DosRenameNoReplace(WorldFile(name), WorldFile(candidate)) == platform::DosOk) {
            keptAs = candidate;
            return true;
        }
        if (!EntryExists(WorldFile(candidate))) return false;  // not taken meanwhile: the rename itself failed
    }
    return false;
}

// Set while recovery tells its caller rather than the author.
std::vector<LeftoverOutcome>* QuietOutcomes = nullptr;

void KeepLeftover(const std::string& name) {
    std::string keptAs;
    if (QuietOutcomes != nullptr) {
        LeftoverOutcome outcome;
        outcome.Name = name;
        if (MoveAside(name, keptAs)) outcome.KeptAs = keptAs;
        QuietOutcomes->push_back(outcome);
        return;
    }
    const std::string found = "Found " + name + ": no save of this world can be shown to have left it.";
    if (MoveAside(name, keptAs)) {
        ShowWarning(found, "It was kept as " + keptAs + "; VWORLD.DAT and VMAP.DAT are as they were.");
    } else {
        ShowWarning(found, "It could not be moved aside and was left as it is.");
    }
}

// What was made of the shift journal where it lies, for a quiet caller; the
// author who opens the world needs no word of a save that was finished.
void TellSettled(const std::string& what, bool stuck) {
    if (QuietOutcomes == nullptr) return;
    LeftoverOutcome outcome;
    outcome.Name = MapJournalName;
    outcome.Settled = what;
    outcome.Stuck = stuck;
    QuietOutcomes->push_back(outcome);
}

// A leftover of this run is removed; any other is kept under a name of its own.
void ClearLeftover(const std::string& name) {
    const std::string path = WorldFile(name);
    if (!FileExists(path)) return;
    if (!IsOwn(path)) {
        KeepLeftover(name);
        return;
    }
    if (platform::DosDelete(path) == platform::DosOk) OwnFiles.erase(path);
}

}  // namespace

const char* const WorldFileName = "VWORLD.DAT";
const char* const WorldTempName = "VWORLD.TMP";
const char* const MovedWorldName = "VWORLD.NEW";
const char* const MovedMapName = "VMAP.NEW";

std::string WorldFile(const std::string& name) { return WorldDir + name; }

void UpdateHasTemplate() {
    bool differs = !IsFullWindow(WorldHeader.MapWindow);
    for (const auto& column : WorldHeader.Template) {
        for (const TemplateCell& cell : column) differs = differs || !IsDefaultTemplateCell(cell);
    }
    WorldHeader.HasTemplate = differs ? 1 : 0;
}

bool IndexOfWorldBytes(const std::vector<uint8_t>& bytes, std::list<MapIndexEntry>& index, uint32_t& strayBytes) {
    size_t at = HeaderBytes;
    for (; at + EntryBytes <= bytes.size(); at += EntryBytes) {
        MapIndexEntry entry;
        std::memcpy(&entry, bytes.data() + at, EntryBytes);
        if (!AppendQuietly(index, entry)) return false;
    }
    strayBytes = static_cast<uint32_t>(bytes.size() > at ? bytes.size() - at : 0);
    return true;
}

std::vector<uint8_t> IndexBytes(const std::list<MapIndexEntry>& index) {
    std::vector<uint8_t> bytes(index.size() * EntryBytes);
    size_t at = 0;
    for (const MapIndexEntry& entry : index) {
        std::memcpy(bytes.data() + at, &entry, EntryBytes);
        at += EntryBytes;
    }
    return bytes;
}

bool FinishPendingWorld() {
    // A moving save renames the new map file first and the new world file last:
    // the world file left waiting is the one step still to do.
    if (!PendingHere()) return true;
    const std::string path = WorldFile(MovedWorldName);
    if (platform::DosRename(path, WorldFile(WorldFileName)) != platform::DosOk) return false;
    platform::DosFlushDirectoryOf(WorldFile(WorldFileName));
    PendingWorldPath.clear();
    OwnFiles.erase(path);
    return true;
}

namespace {

// The waiting world file of a save cut short in a damaged world goes in place;
// the world file it replaces is not shown to be older beyond doubt, so it is
// kept under a name of its own.
void FinishSaveInDamagedWorld() {
    std::string keptAs;
    if (!MoveAside(WorldFileName, keptAs)) return;
    PendingWorldPath = WorldFile(MovedWorldName);
    // Else done by the next save; until then the world is read from it.
    const bool finished = FinishPendingWorld();
    if (QuietOutcomes != nullptr) {
        LeftoverOutcome kept;
        kept.Name = WorldFileName;
        kept.KeptAs = keptAs;
        QuietOutcomes->push_back(kept);
        if (!finished) return;
        LeftoverOutcome put;
        put.Name = MovedWorldName;
        put.Finished = true;
        QuietOutcomes->push_back(put);
        return;
    }
    ShowWarning("Found VWORLD.NEW: the index of a save cut short in a damaged world.",
                "It takes the place of VWORLD.DAT, which was kept as " + keptAs + ".");
}

}  // namespace

bool RemoveWorldTemporary(const char* name, bool flush) {
    const std::string path = WorldFile(name);
    if (!FileExists(path)) return true;
    if (!IsOwn(path) || platform::DosDelete(path) != platform::DosOk) return false;
    OwnFiles.erase(path);
    if (flush) platform::DosFlushDirectoryOf(path);
    return true;
}

bool SettleMapJournal() {
    const std::string path = WorldFile(MapJournalName);
    if (!FileExists(path)) return true;
    const bool own = IsOwn(path);
    const JournalState state = JudgeMapJournal(path, WorldFile("VMAP.DAT"), WorldFile(WorldFileName));
    // Whole and proven, the journal is ours whichever run wrote it; one that
    // this run did not finish writing never touched the map file.
    const bool ours = state == JournalState::AfterIndex || state == JournalState::BeforeIndex ||
                      (own && state == JournalState::NotWhole);
    if (!ours) {
        OwnFiles.erase(path);
        KeepLeftover(MapJournalName);
        return !FileExists(path);
    }
    OwnFiles.insert(path);
    // Kept for the next attempt when the map file cannot be put back now.
    if (state == JournalState::BeforeIndex && !UndoMapJournal(path, WorldFile("VMAP.DAT"))) {
        TellSettled("VMAP.DAT could not be put back as VWORLD.DAT expects it; the journal is kept for the next try",
                    true);
        return false;
    }
    // A journal of a finished shift that comes back is only taken away again.
    if (!RemoveWorldTemporary(MapJournalName, state != JournalState::AfterIndex)) {
        TellSettled("could not be removed once the shift it describes was settled", true);
        return false;
    }
    TellSettled(state == JournalState::BeforeIndex
                    ? "the shift in place that was cut short was taken back: VMAP.DAT is as VWORLD.DAT expects it"
                    : "the shift in place had finished; only its journal was left, and it was removed",
                false);
    return true;
}

bool MovedWorldFileIsWaiting() {
    const std::string moved = WorldFile(MovedWorldName);
    if (PendingHere()) return true;
    return FileExists(moved) && !FileExists(WorldFile(MovedMapName)) && !IsOwn(moved) &&
           ProvesInterruptedSave() != SaveProof::None;
}

void RecoverWorldFiles() {
    SettleMapJournal();
    const std::string moved = WorldFile(MovedWorldName);
    if (!PendingHere() && FileExists(moved) && !FileExists(WorldFile(MovedMapName)) && !IsOwn(moved)) {
        const SaveProof proof = ProvesInterruptedSave();
        if (proof == SaveProof::Sound) PendingWorldPath = moved;
        if (proof == SaveProof::Damaged) FinishSaveInDamagedWorld();
    }
    // Kept for the next attempt when the rename cannot be done now.
    const bool waiting = PendingHere();
    if (FinishPendingWorld() && waiting && QuietOutcomes != nullptr) {
        LeftoverOutcome outcome;
        outcome.Name = MovedWorldName;
        outcome.Finished = true;
        QuietOutcomes->push_back(outcome);
    }
    // The world file goes first, and the map file only once it is gone.
    if (!PendingHere()) ClearLeftover(MovedWorldName);
    if (!FileExists(moved) || PendingHere()) ClearLeftover(MovedMapName);
    ClearLeftover(WorldTempName);
}

std::vector<LeftoverOutcome> RecoverWorldFilesQuietly() {
    std::vector<LeftoverOutcome> outcomes;
    QuietOutcomes = &outcomes;
    RecoverWorldFiles();
    QuietOutcomes = nullptr;
    return outcomes;
}

int CreateWorldTemporary(const char* name, platform::DosFile& file) {
    OwnFiles.insert(WorldFile(name));
    return platform::DosCreate(WorldFile(name), file);
}

bool ClearMovedFiles() {
    RecoverWorldFiles();
    return !FileExists(WorldFile(MovedWorldName)) && !FileExists(WorldFile(MovedMapName)) &&
           !FileExists(WorldFile(MapJournalName));
}

bool PutMovedMapFileInPlace() {
    const std::string path = WorldFile(MovedMapName);
    if (platform::DosRename(path, WorldFile("VMAP.DAT")) != platform::DosOk) return false;
    // A power cut from here on finds the new map file, and the moved world
    // file that proves the save.
    platform::DosFlushDirectoryOf(WorldFile("VMAP.DAT"));
    OwnFiles.erase(path);
    PendingWorldPath = WorldFile(MovedWorldName);
    return true;
}

void RemoveMovedFiles() {
    const std::string world = WorldFile(MovedWorldName);
    if (FileExists(world)) {
        if (platform::DosDelete(world) != platform::DosOk && FileExists(world)) return;
        OwnFiles.erase(world);
    }
    const std::string map = WorldFile(MovedMapName);
    if (FileExists(map) && platform::DosDelete(map) == platform::DosOk) OwnFiles.erase(map);
}

// The world file that goes with VMAP.DAT: a moved one whose rename could not be
// done even now is newer than VWORLD.DAT and the only one whose offsets match.
std::string CurrentWorldFile() {
    return PendingHere() ? WorldFile(MovedWorldName) : WorldFile(WorldFileName);
}

void LoadWorld() {
    RecoverWorldFiles();
    const std::string path = CurrentWorldFile();
    platform::DosFile file;
    const int opened = platform::DosOpen(path, platform::OpenMode::ReadOnly, file);
    WorldHeaderRecord header;
    uint32_t got = 0;
    const int read = opened == platform::DosOk ? platform::DosRead(file, &header, HeaderBytes, got)
                                               : opened;
    FreeHotSpotList();
    WorldUnreadable = false;
    if (read != platform::DosOk) {
        if (file.IsOpen()) platform::DosClose(file);
        if (!EntryExists(path)) {
            CreateDefaultWorld();
            return;
        }
        // There, but not to be read: keep it as it is rather than write defaults over it.
        FreeMapIndex();
        ResetHeaderToDefaults();
        WorldUnreadable = true;
        ShowUnreadableWorld();
        return;
    }
    // A file shorter than the header keeps the defaults for the bytes it lacks.
    WorldHeader = header;
    KeepStoredWindow = !IsUsableWindow(WorldHeader.MapWindow);
    if (KeepStoredWindow) {
        StoredWindow = WorldHeader.MapWindow;
        StoredHasTemplate = WorldHeader.HasTemplate;
        WorldHeader.MapWindow = MapWindowRect{};
    }
    FreeMapIndex();
    if (got == HeaderBytes) ReadIndexEntries(file);
    platform::DosClose(file);
}

bool WorldIsWritable() {
    if (WorldUnreadable) ShowUnreadableWorld();
    return !WorldUnreadable;
}

void MapWindowSetByAuthor() { KeepStoredWindow = false; }

void CreateDefaultWorld() {
    WorldUnreadable = false;
    KeepStoredWindow = false;
    FreeMapIndex();
    ResetHeaderToDefaults();
    if (!ReplaceWorld({})) ShowWorldWriteError("Error writing VWORLD.DAT!!");
}

bool SaveWorldHeader() {
    if (!WorldIsWritable()) return false;
    const bool pending = !FinishPendingWorld();
    std::vector<uint8_t> index;
    if (pending) {
        // VWORLD.DAT still holds the index from before the last move: the one
        // in memory is the one that matches VMAP.DAT.
        index = IndexBytes(MapIndex);
    } else if (FileExists(WorldFile(WorldFileName))) {
        // The index in the file stays as it is.
        std::vector<uint8_t> whole;
        if (ReadWholeFile(WorldFile(WorldFileName), whole, MaxWorldFileBytes) != platform::DosOk) {
            ShowWorldWriteError("Error reading VWORLD.DAT!!");
            return false;
        }
        if (whole.size() > HeaderBytes) index.assign(whole.begin() + HeaderBytes, whole.end());
    } else {
        index = IndexBytes(MapIndex);
    }
    if (ReplaceWorld(index)) {
        if (pending) DropSupersededWorld();
        return true;
    }
    ShowWorldWriteError("Error writing world header!!");
    return false;
}

bool SaveMapIndex() {
    // The header in the file stays as it is; a file without a whole one gets
    // the header held in memory.
    if (!WorldIsWritable()) return false;
    const bool pending = !FinishPendingWorld();
    WorldHeaderRecord header = HeaderToStore();
    platform::DosFile file;
    if (platform::DosOpen(WorldFile(WorldFileName), platform::OpenMode::ReadOnly, file) ==
        platform::DosOk) {
        WorldHeaderRecord stored;
        if (platform::DosReadExact(file, &stored, HeaderBytes) == platform::DosOk) header = stored;
        platform::DosClose(file);
    }
    const std::vector<uint8_t> index = IndexBytes(MapIndex);
    OwnFiles.insert(WorldFile(WorldTempName));
    const int result = ReplaceFileWhole(WorldFile(WorldFileName), WorldFile(WorldTempName),
                                        {{&header, HeaderBytes},
                                         {index.data(), static_cast<uint32_t>(index.size())}});
    if (result == platform::DosOk) {
        if (pending) DropSupersededWorld();
        return true;
    }
    ShowWorldWriteError("Error writing map!!");
    return false;
}

bool StageWorldFile(const std::vector<uint8_t>& bytes, platform::DosFile& staged) {
    if (!WorldIsWritable() || !FinishPendingWorld()) return false;
    const WorldHeaderRecord header = HeaderToStore();
    if (CreateWorldTemporary(WorldTempName, staged) == platform::DosOk &&
        platform::DosWrite(staged, &header, HeaderBytes) == platform::DosOk &&
        (bytes.empty() ||
         platform::DosWrite(staged, bytes.data(), static_cast<uint32_t>(bytes.size())) == platform::DosOk)) {
        return true;
    }
    if (staged.IsOpen()) platform::DosClose(staged);
    RemoveWorldTemporary(WorldTempName, false);
    return false;
}

bool PutStagedWorldFileInPlace(platform::DosFile& staged) {
    // Held open across the rename, the file replaced gives its blocks back to
    // the disk only when it is closed, which is left to run behind the save.
    platform::DosFile replaced;
    const bool held =
        platform::DosOpen(WorldFile(WorldFileName), platform::OpenMode::ReadOnly, replaced) == platform::DosOk;
    const std::string temporary = WorldFile(WorldTempName);
    const bool closed = platform::DosClose(staged) == platform::DosOk;
    const bool renamed = closed && platform::DosRename(temporary, WorldFile(WorldFileName)) == platform::DosOk;
    if (renamed) {
        OwnFiles.erase(temporary);
        // In place whatever the flush says; without it a power cut soon after
        // could still bring back the old one.
        platform::DosFlushDirectoryOf(WorldFile(WorldFileName));
    } else {
        RemoveWorldTemporary(WorldTempName, false);
    }
    if (held) platform::DosCloseInBackground(replaced);
    return renamed;
}

bool SaveWorldFile() {
    if (!WorldIsWritable()) return false;
    const bool pending = !FinishPendingWorld();
    if (ReplaceWorld(IndexBytes(MapIndex))) {
        if (pending) DropSupersededWorld();
        return true;
    }
    ShowWorldWriteError("Error writing map!!");
    return false;
}

bool FindMapEntry(uint16_t number, MapIndexEntry& entry) {
    for (const MapIndexEntry& candidate : MapIndex) {
        if (candidate.Number == number) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

void AppendMapEntry(const MapIndexEntry& entry) {
    if (MapCount >= MaxEntries) return;
    if (AppendQuietly(MapIndex, entry)) ++MapCount;
}

void FreeMapIndex() {
    MapIndex.clear();
    MapCount = 0;
}

void DrawTemplate() {
    CurColour = 0x0F;
    FillBox(1, 22, 80, 24, ' ');
    if (WorldHeader.HasTemplate != 1) return;
    for (uint8_t column = 1; column <= 80; ++column) {
        for (uint8_t row = 1; row <= 20; ++row) {
            const TemplateCell& cell = WorldHeader.Template[column - 1][row - 1];
            CurColour = cell.Attr;
            PutChar(column, row, cell.Char);
        }
    }
}

WorldHeaderRecord WorldHeaderToStore() { return HeaderToStore(); }

void ResetWorldFileState() {
    WorldUnreadable = false;
    KeepStoredWindow = false;
    OwnFiles.clear();
    PendingWorldPath.clear();
    FreeMapIndex();
    ResetHeaderToDefaults();
    WorldDir.clear();
}
