#include "shell/worldfile.h"

#include <cstring>
#include <vector>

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

// A moved world file still waiting for its rename is the newest index on disk
// only until VWORLD.DAT is written from memory; after that it is older and
// must not win at the next load.
void DropSupersededWorld() {
    if (FileExists(WorldFile(MovedWorldName)) && !FileExists(WorldFile(MovedMapName))) {
        platform::DosDelete(WorldFile(MovedWorldName));
    }
}

bool ReplaceWorld(const std::vector<uint8_t>& index) {
    return ReplaceFileWhole(WorldFile(WorldFileName), WorldFile(WorldTempName),
                            {{&WorldHeader, HeaderBytes},
                             {index.data(), static_cast<uint32_t>(index.size())}}) ==
           platform::DosOk;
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
    // a world file left without its map file is the one step still to do.
    if (!FileExists(WorldFile(MovedWorldName)) || FileExists(WorldFile(MovedMapName))) return true;
    return platform::DosRename(WorldFile(MovedWorldName), WorldFile(WorldFileName)) ==
           platform::DosOk;
}

void RecoverWorldFiles() {
    // Kept for the next attempt when the rename cannot be done now.
    if (!FinishPendingWorld()) return;
    // The world file goes first, and the map file only once it is gone: a world
    // file left alone would be taken for a save that only lacks its last rename.
    if (FileExists(WorldFile(MovedWorldName)) &&
        platform::DosDelete(WorldFile(MovedWorldName)) != platform::DosOk) {
        return;
    }
    for (const char* name : {MovedMapName, WorldTempName}) {
        if (FileExists(WorldFile(name))) platform::DosDelete(WorldFile(name));
    }
}

// The world file that goes with VMAP.DAT: a moved one whose rename could not be
// done even now is newer than VWORLD.DAT and the only one whose offsets match.
std::string CurrentWorldFile() {
    if (FileExists(WorldFile(MovedWorldName)) && !FileExists(WorldFile(MovedMapName))) {
        return WorldFile(MovedWorldName);
    }
    return WorldFile(WorldFileName);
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
    if (!IsUsableWindow(WorldHeader.MapWindow)) WorldHeader.MapWindow = MapWindowRect{};
    FreeMapIndex();
    if (got == HeaderBytes) ReadIndexEntries(file);
    platform::DosClose(file);
}

bool WorldIsWritable() {
    if (WorldUnreadable) ShowUnreadableWorld();
    return !WorldUnreadable;
}

void CreateDefaultWorld() {
    WorldUnreadable = false;
    FreeMapIndex();
    ResetHeaderToDefaults();
    if (!ReplaceWorld({})) ShowWorldWriteError("Error writing VWORLD.DAT!!");
}

bool SaveWorldHeader() {
    if (!WorldIsWritable()) return false;
    const bool pending = !FinishPendingWorld();
    UpdateHasTemplate();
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
    WorldHeaderRecord header = WorldHeader;
    platform::DosFile file;
    if (platform::DosOpen(WorldFile(WorldFileName), platform::OpenMode::ReadOnly, file) ==
        platform::DosOk) {
        WorldHeaderRecord stored;
        if (platform::DosReadExact(file, &stored, HeaderBytes) == platform::DosOk) header = stored;
        platform::DosClose(file);
    }
    const std::vector<uint8_t> index = IndexBytes(MapIndex);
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

bool SaveWorldFile() {
    if (!WorldIsWritable()) return false;
    const bool pending = !FinishPendingWorld();
    UpdateHasTemplate();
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

void ResetWorldFileState() {
    WorldUnreadable = false;
    FreeMapIndex();
    ResetHeaderToDefaults();
    WorldDir.clear();
}
