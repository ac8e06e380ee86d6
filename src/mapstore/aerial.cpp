#include "mapstore/aerial.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/modes.h"
#include "mapstore/mapfile.h"
#include "mapstore/maplayout.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "shell/config.h"
#include "shell/help.h"
#include "shell/startup.h"
#include "shell/worldfile.h"
#include "toolkit/progress.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"
#include "toolkit/warning.h"
#include "toolkit/keycodes.h"

namespace {

constexpr uint8_t ViewColumns = 80;
constexpr uint8_t ViewRows = 20;
constexpr uint16_t GridRows = 60;
constexpr uint16_t GridColumns = 240;
constexpr uint8_t AerialMode = 5;
constexpr uint8_t MapMark = 0xB0;

constexpr uint16_t KeyS = 0x1F73;
constexpr uint16_t KeyV = 0x2F76;

uint16_t GridRowOf(uint16_t number) { return static_cast<uint16_t>((number - 1) / 240 + 1); }
uint16_t GridColumnOf(uint16_t number) { return static_cast<uint16_t>((number - 1) % 240 + 1); }

std::list<MapIndexEntry>::iterator FindIndexNode(uint16_t number) {
    return std::find_if(MapIndex.begin(), MapIndex.end(),
                        [number](const MapIndexEntry& entry) { return entry.Number == number; });
}

uint16_t CurrentMapNumber() { return MapNumberOf(CurRow, CurCol); }

// --- Moving the cursor ------------------------------------------------------

void MoveUp(AerialViewState& state) {
    --CurRow;
    if (state.CursorRow == 1) {
        ScrollBoxDown(1, 1, ViewColumns, ViewRows, 0x0F);
        --state.TopRow;
        DrawAerial(state.TopRow, state.LeftColumn, 1, 1, ViewColumns, 1);
    } else {
        --state.CursorRow;
    }
}

void MoveDown(AerialViewState& state) {
    ++CurRow;
    if (state.CursorRow + 1 > ViewRows) {
        ScrollBoxUp(1, 1, ViewColumns, ViewRows, 0x0F);
        ++state.TopRow;
        DrawAerial(state.TopRow, state.LeftColumn, 1, ViewRows, ViewColumns, ViewRows);
    } else {
        ++state.CursorRow;
    }
}

// Moves screen columns from..from+78 of the view to column `to` (one step aside).
void ShiftColumns(uint8_t from, uint8_t to) {
    ScreenRegion strip;
    SaveRegion(from, 1, static_cast<uint8_t>(from + ViewColumns - 2), ViewRows, strip);
    RestoreRegion(to, 1, strip);
    FreeRegion(strip);
}

void BlankColumn(uint8_t column) {
    CurColour = 0x0F;
    FillBox(column, 1, column, ViewRows, ' ');
}

void MoveLeft(AerialViewState& state) {
    --CurCol;
    if (state.CursorColumn == 1) {
        ShiftColumns(1, 2);
        BlankColumn(1);
        --state.LeftColumn;
        DrawAerial(state.TopRow, state.LeftColumn, 1, 1, 1, ViewRows);
    } else {
        --state.CursorColumn;
    }
}

void MoveRight(AerialViewState& state) {
    ++CurCol;
    if (state.CursorColumn + 1 > ViewColumns) {
        ShiftColumns(2, 1);
        BlankColumn(ViewColumns);
        ++state.LeftColumn;
        DrawAerial(state.TopRow, state.LeftColumn, ViewColumns, 1, ViewColumns, ViewRows);
    } else {
        ++state.CursorColumn;
    }
}

// --- Markers and the map line -----------------------------------------------

void CycleMarker(const AerialViewState& state) {
    auto node = FindIndexNode(CurrentMapNumber());
    if (node == MapIndex.end()) return;
    node->Marker = node->Marker >= 2 ? 0 : static_cast<uint8_t>(node->Marker + 1);
    uint8_t attribute = 0;
    if (MarkerColour(node->Marker, attribute)) CurColour = attribute;
    PutChar(state.CursorColumn, state.CursorRow, MapMark);
}

void ShowPositionStatus() {
    const bool names = Config.ShowMapNames != 0;
    if (names && ReadMapRecord(CurrentMapNumber())) {
        ShowMapStatus(CurMap.Name.Get(), CurMap.RandomKre.Get(), IntToText(CurMap.Chance), names);
    } else {
        ShowMapStatus(std::string(1, '\b'), "", "0", names);
    }
}

// A position read from the position file may lie off the grid.
void KeepPositionOnGrid() {
    CurRow = std::clamp<uint16_t>(CurRow, 1, GridRows);
    CurCol = std::clamp<uint16_t>(CurCol, 1, GridColumns);
}

enum class KeyResult { Stay, Chosen, Left };

KeyResult OpenPosition(AerialViewState& state) {
    state.IsSetUp = false;
    DrawTemplate();
    return KeyResult::Chosen;
}

// A click on the view puts the cursor on the position clicked; a second
// click on a map's mark where the cursor already is opens the map, as Enter.
KeyResult HandleAerialClick(AerialViewState& state) {
    const platform::MouseEvent& mouse = platform::LastMouseEvent();
    if (!mouse.IsPlainClick() || mouse.Column < 1 || mouse.Column > ViewColumns || mouse.Row < 1 ||
        mouse.Row > ViewRows) {
        return KeyResult::Stay;
    }
    const auto column = static_cast<uint8_t>(mouse.Column);
    const auto row = static_cast<uint8_t>(mouse.Row);
    if (column == state.CursorColumn && row == state.CursorRow) {
        if (FindIndexNode(CurrentMapNumber()) != MapIndex.end()) return OpenPosition(state);
        return KeyResult::Stay;
    }
    state.CursorColumn = column;
    state.CursorRow = row;
    CurRow = static_cast<uint16_t>(state.TopRow + row - 1);
    CurCol = static_cast<uint16_t>(state.LeftColumn + column - 1);
    return KeyResult::Stay;
}

KeyResult HandleAerialKey(uint16_t key, AerialViewState& state) {
    const auto scan = static_cast<uint8_t>(key >> 8);
    if (key == platform::MouseKey) return HandleAerialClick(state);
    if (key == KeyTab) {
        ShowHelp();
    } else if (key == KeyS) {
        Config.ShowMapNames = Config.ShowMapNames ? 0 : 1;
    } else if (scan == ScanUp) {
        if (CurRow > 1) MoveUp(state);
    } else if (scan == ScanDown) {
        if (CurRow < GridRows) MoveDown(state);
    } else if (scan == ScanLeft) {
        if (CurCol > 1) MoveLeft(state);
    } else if (scan == ScanRight) {
        if (CurCol < GridColumns) MoveRight(state);
    } else if (key == KeyV) {
        CycleMarker(state);
    } else if (scan == ScanDelete) {
        if (FindIndexNode(CurrentMapNumber()) != MapIndex.end()) RemoveMap();
    } else if (key == KeyEsc) {
        return KeyResult::Left;
    } else if (key == KeyEnter) {
        return OpenPosition(state);
    }
    return KeyResult::Stay;
}

// --- Removing a map -----------------------------------------------------------
//
// The rest of VMAP.DAT is not moved in place: a kill or a full disk in the
// middle would leave a map file that no index describes. As for a map that
// changes size, the new map file and world file are written whole beside the
// originals, flushed, and renamed over them, the map file first; loading the
// world finishes a world file rename that was cut off.

constexpr uint32_t ChunkBytes = 32768;
constexpr uint32_t UnshownPieceBytes = 4u << 20;

struct Removal {
    uint16_t Number = 0;
    uint32_t Start = 0;  // where the map begins
    uint32_t Next = 0;   // where the map after it begins (the file's end for the last)
    uint32_t Size = 0;   // of VMAP.DAT
    bool IsLast = false;
};

// Copies length bytes from the source's position `from` to the target's
// position. With a total, a chunk at a time, each counted into done and shown;
// without, in large pieces.
bool CopyBytes(platform::DosFile& source, uint32_t from, uint32_t length,
               platform::DosFile& target, int32_t& done, int32_t total) {
    std::vector<uint8_t> buffer(ChunkBytes);
    if (platform::DosSeek(source, from) != platform::DosOk) return false;
    while (length > 0) {
        const uint32_t want = std::min(length, total != 0 ? ChunkBytes : UnshownPieceBytes);
        if (platform::DosCopy(source, target, want, buffer.data(), ChunkBytes) != platform::DosOk) {
            return false;
        }
        length -= want;
        if (total != 0) {
            done += static_cast<int32_t>(want);
            ShowProgress(done, total);
        }
    }
    return true;
}

// The new map file: everything before the map and everything after it.
bool WriteMapFileWithout(platform::DosFile& mapFile, const Removal& removal) {
    platform::DosFile temp;
    if (CreateWorldTemporary(MovedMapName, temp) != platform::DosOk) return false;
    int32_t done = 0;
    const auto total = static_cast<int32_t>(removal.Size - removal.Next);
    bool ok = CopyBytes(mapFile, 0, removal.Start, temp, done, 0);
    if (ok && removal.IsLast) ShowProgress(1, 1);
    if (ok && !removal.IsLast) {
        ok = CopyBytes(mapFile, removal.Next, removal.Size - removal.Next, temp, done, total);
    }
    ok = ok && platform::DosFlush(temp) == platform::DosOk;
    ok = platform::DosClose(temp) == platform::DosOk && ok;
    return ok;
}

// The index without the first entry of the number.
std::list<MapIndexEntry> IndexWithout(uint16_t number) {
    std::list<MapIndexEntry> entries = MapIndex;
    const auto removed = std::find_if(entries.begin(), entries.end(),
                                      [number](const MapIndexEntry& entry) { return entry.Number == number; });
    if (removed != entries.end()) entries.erase(removed);
    return entries;
}

// The index without the map whose record at `start` leaves the file: an entry
// listing the same map on that record again would otherwise be left naming
// whatever record moves into its place.
std::list<MapIndexEntry> IndexWithoutRecord(uint16_t number, uint32_t start) {
    std::list<MapIndexEntry> entries = IndexWithout(number);
    entries.remove_if([number, start](const MapIndexEntry& entry) {
        return entry.Number == number && entry.Offset == int64_t{start};
    });
    return entries;
}

bool WriteWorldFileWith(const std::list<MapIndexEntry>& entries) {
    platform::DosFile temp;
    if (CreateWorldTemporary(MovedWorldName, temp) != platform::DosOk) return false;
    const WorldHeaderRecord header = WorldHeaderToStore();
    const std::vector<uint8_t> index = IndexBytes(entries);
    bool ok = platform::DosWrite(temp, &header, sizeof header) == platform::DosOk;
    ok = ok && platform::DosWrite(temp, index.data(), static_cast<uint32_t>(index.size())) ==
                   platform::DosOk;
    ok = ok && platform::DosFlush(temp) == platform::DosOk;
    ok = platform::DosClose(temp) == platform::DosOk && ok;
    return ok;
}

void ShowRemovalRefusal(const LayoutFinding& finding) {
    ShowWarning("Error removing map!! " + DescribeLayoutFault(finding), LayoutRepairHint);
}

// Where the map lies in VMAP.DAT, from the file's own order, and the index as
// it is once the map is gone: every entry behind it moved towards the start by
// its size. False, with the author told, when the index and the file do not
// agree on the maps that would move.
bool PlanRemoval(uint16_t number, platform::DosFile& mapFile, Removal& removal,
                 std::list<MapIndexEntry>& entries) {
    removal.Number = number;
    if (platform::DosFileSize(mapFile, removal.Size) != platform::DosOk) {
        ShowRemovalRefusal(LayoutFinding{LayoutFault::Unreadable, 0, 0, 0, 0});
        return false;
    }
    const MapLayout layout = CheckMapLayout(MapIndex, mapFile, removal.Size, LayoutDepth::Records);
    const LayoutFinding problem = layout.MovingProblem();
    MapPlace place;
    if (problem.Fault != LayoutFault::None || !layout.PlaceOf(number, place)) {
        ShowRemovalRefusal(problem);
        return false;
    }
    // The map's room leaves the file whole: only dead hot spots may go with it.
    const LayoutFinding room = CheckRoomAt(mapFile, removal.Size, place);
    if (room.Fault == LayoutFault::LooseBytes) {
        ShowRemovalRefusal(room);
        return false;
    }
    removal.Start = place.Offset;
    removal.Next = place.Offset + place.Room;
    removal.IsLast = place.LastInFile;
    entries = IndexWithoutRecord(number, removal.Start);
    if (!MapLayout::Shift(entries, removal.Start, -int64_t{place.Room})) {
        ShowRemovalRefusal(problem);
        return false;
    }
    return true;
}

// A map whose offset lies outside the file owns none of its bytes: its entry
// alone leaves the index, and no other entry moves.
bool LiesOutsideMapFile(uint16_t number, platform::DosFile& mapFile) {
    MapIndexEntry entry;
    uint32_t size = 0;
    return FindMapEntry(number, entry) && platform::DosFileSize(mapFile, size) == platform::DosOk &&
           (entry.Offset < 0 || int64_t{entry.Offset} > int64_t{size});
}

// Writes both new files and puts the map file in place; false leaves the
// world as it was.
bool ReplaceMapFile(platform::DosFile& mapFile, const Removal& removal,
                    const std::list<MapIndexEntry>& entries) {
    OpenProgress("`FRemoving Map #`E" + IntToText(removal.Number));
    const bool written = WriteMapFileWithout(mapFile, removal) && WriteWorldFileWith(entries);
    if (mapFile.IsOpen()) platform::DosClose(mapFile);
    const bool replaced = written && PutMovedMapFileInPlace();
    if (!replaced) RemoveMovedFiles();
    CloseProgress();
    return replaced;
}

// Without a map file there is nothing to move: the entry alone leaves the
// index, which is written at once. False when it cannot be written; the index
// is then as it was.
bool DropEntryOnly(uint16_t number) {
    std::list<MapIndexEntry> entries = IndexWithout(number);
    OpenProgress("`FRemoving Map #`E" + IntToText(number));
    ShowProgress(1, 1);
    MapIndex.swap(entries);
    MapCount = static_cast<uint16_t>(MapIndex.size());
    const bool saved = SaveWorldFile();
    if (!saved) {
        MapIndex.swap(entries);
        MapCount = static_cast<uint16_t>(MapIndex.size());
    }
    CloseProgress();
    return saved;
}

bool MapFileIsThere() {
    bool isDirectory = false;
    return platform::DosQueryEntry(WorldFile("VMAP.DAT"), isDirectory);
}

// The removed position shows as empty, unless a damaged index lists it twice.
void UnmarkPosition(uint16_t number, uint8_t column, uint8_t row) {
    const auto twin = FindIndexNode(number);
    uint8_t attribute = 0x0F;
    if (twin != MapIndex.end()) MarkerColour(twin->Marker, attribute);
    CurColour = attribute;
    PutChar(column, row, twin != MapIndex.end() ? MapMark : ' ');
}

}  // namespace

bool MarkerColour(uint8_t marker, uint8_t& attribute) {
    static constexpr uint8_t Colours[3] = {0x05, 0x2A, 0x20};
    if (marker > 2) return false;
    attribute = Colours[marker];
    return true;
}

bool AerialView(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, AerialViewState& state) {
    CurMode = AerialMode;
    if (!state.IsSetUp) {
        SetUpAerialView(state);
        DrawAerial(state.TopRow, state.LeftColumn, left, top, right, bottom);
        state.IsSetUp = true;
    }
    ShowLocLabel();
    for (;;) {
        ShowPositionStatus();
        platform::ConGotoXY(state.CursorColumn, state.CursorRow);
        const KeyResult result = HandleAerialKey(ReadKeyCode(), state);
        if (result != KeyResult::Stay) return result == KeyResult::Chosen;
    }
}

void SetUpAerialView(AerialViewState& state) {
    KeepPositionOnGrid();
    if (CurRow <= 10) {
        state.CursorRow = static_cast<uint8_t>(CurRow);
        state.TopRow = 1;
    } else if (CurRow >= 50) {
        state.CursorRow = static_cast<uint8_t>(CurRow - 40);
        state.TopRow = 41;
    } else {
        state.CursorRow = 10;
        state.TopRow = static_cast<uint16_t>(CurRow - 9);
    }
    if (CurCol <= 40) {
        state.CursorColumn = static_cast<uint8_t>(CurCol);
        state.LeftColumn = 1;
    } else if (CurCol >= 200) {
        state.CursorColumn = static_cast<uint8_t>(CurCol - 160);
        state.LeftColumn = 161;
    } else {
        state.CursorColumn = 40;
        state.LeftColumn = static_cast<uint16_t>(CurCol - 39);
    }
    CurColour = 0x0F;
    platform::ConWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::ConClrScr();
}

void DrawAerial(uint16_t topRow, uint16_t leftColumn, uint8_t c1, uint8_t r1, uint8_t c2,
                uint8_t r2) {
    RedrawTitle = true;
    SetCursorShape(HiddenCursor);
    CurColour = 0x4F;
    WriteAt(1, 23, CentreText("Aerial View", 80));
    CurMode = AerialMode;
    const int firstRow = topRow + r1 - 1, lastRow = topRow + r2 - 1;
    const int firstColumn = leftColumn + c1 - 1, lastColumn = leftColumn + c2 - 1;
    for (const MapIndexEntry& entry : MapIndex) {
        const int g = GridRowOf(entry.Number);
        const int h = GridColumnOf(entry.Number);
        if (g < firstRow || g > lastRow || h < firstColumn || h > lastColumn) continue;
        uint8_t attribute = 0;
        if (MarkerColour(entry.Marker, attribute)) CurColour = attribute;
        PutChar(static_cast<uint8_t>(h - leftColumn + 1), static_cast<uint8_t>(g - topRow + 1),
                MapMark);
    }
    SetCursorShape(BlockCursor);
}

void ShowLocLabel() {
    CurColour = 0x1F;
    platform::ConGotoXY(1, 21);
    WriteColoured(" `3Loc`9: ");
    platform::ConClrEol();
}

bool RemoveMap() {
    auto node = FindIndexNode(CurrentMapNumber());
    if (node == MapIndex.end()) return false;
    const uint16_t number = node->Number;
    const auto cursorColumn = static_cast<uint8_t>(platform::ConWhereX());
    const auto cursorRow = static_cast<uint8_t>(platform::ConWhereY());
    if (!ClearMovedFiles()) {
        ShowWarning("An earlier save could not be finished; the map was not removed.");
        return false;
    }
    platform::DosFile mapFile;
    if (MapFileIsThere()) platform::DosOpen(WorldFile("VMAP.DAT"), platform::OpenMode::ReadOnly, mapFile);
    if (!mapFile.IsOpen() || LiesOutsideMapFile(number, mapFile)) {
        if (mapFile.IsOpen()) platform::DosClose(mapFile);
        if (!DropEntryOnly(number)) return false;
        UnmarkPosition(number, cursorColumn, cursorRow);
        return true;
    }
    Removal removal;
    std::list<MapIndexEntry> entries;
    if (!PlanRemoval(number, mapFile, removal, entries)) {
        platform::DosClose(mapFile);
        return false;
    }
    if (!ReplaceMapFile(mapFile, removal, entries)) {
        ShowWarning("Error removing map!!", "VMAP.DAT and VWORLD.DAT were left as they were.");
        return false;
    }
    // From here the new map file is in place; the index in memory follows it.
    MapIndex.swap(entries);
    MapCount = static_cast<uint16_t>(MapIndex.size());
    if (!FinishPendingWorld() && !FinishPendingWorld()) {
        ShowWarning("Error writing VWORLD.DAT!!", "It is brought up to date when the world is opened.");
    }
    UnmarkPosition(number, cursorColumn, cursorRow);
    return true;
}
