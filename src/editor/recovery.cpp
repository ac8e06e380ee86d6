/*
 * Serializes the editor's working copy when the program is cut off, and later validates it and
 * puts it back on the screen and in the grids. WatchForCutOff hooks the exit chain; the exit
 * routine then builds an image from the screen looks, the grids and the EditorState. OfferRecovery
 * reads such an image, compares its fingerprint with the records now in memory and asks the user
 * before restoring. One shared Watch holds the hook, what is being edited and a fingerprint held
 * during a save. CurRow and CurCol must name the map in CurMap, because file names and the stored
 * number derive from them.
 */
#include "editor/recovery.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/editor.h"
#include "editor/grids.h"
#include "editor/history.h"
#include "mapstore/mapfile.h"
#include "platform/dosfile.h"
#include "platform/process.h"
#include "shell/safefile.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"
#include "toolkit/picklist.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"
#include "toolkit/warning.h"

namespace {

// Exactly 16 characters without a terminating zero, so sizeof gives the length that is written and
// compared.
constexpr char Signature[16] = {'T', 'e', 's', 's', 'a', 'm', 'i', 'r',
                                ' ', 'r', 'e', 'c', 'o', 'v', 'e', 'r'};
// ReadRecovery refuses any other value, so a change to the layout of the head or body needs a new
// number here.
constexpr uint8_t Version = 1;
// Signature, version, kind, map number, fingerprint and body length: 28 bytes. The parts therefore
// start at 0, 16, 17, 18, 20 and 24, the offsets ReadRecovery uses, and the body starts at 28.
constexpr size_t HeadBytes = 16 + 1 + 1 + 2 + 4 + 4;
constexpr size_t CrcBytes = 4;
constexpr uint32_t TemplateBodyBytes = sizeof(PString<20>) + sizeof(TemplateCell) * 80 * 20;
// One hot spot for each of the 80 x 20 cells.
constexpr int16_t MostHotSpots = 1600;
// The biggest file a full map can give; a template body is checked against its own exact size
// later.
constexpr uint32_t LargestFile = HeadBytes + MapRecordBytes + MostHotSpots * sizeof(HotSpot) + CrcBytes;

// The codes with which the program is ended from outside: 128 + SIGHUP,
// SIGINT or SIGTERM.
bool IsCutOff(int exitCode) { return exitCode == 129 || exitCode == 130 || exitCode == 143; }

// Table-driven CRC-32 with the reflected polynomial. The complement on entry and exit lets a
// caller pass an earlier result as crc and continue over the next piece; with the default 0 it
// starts afresh, and empty data gives 0.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Copies the value's bytes as they lie in memory, so T must be a plain type without pointers, and
// its layout becomes the file's layout.
template <typename T>
void Append(std::vector<uint8_t>& bytes, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// Uses memcpy because the offset need not be aligned for T. There is no bounds check: the caller
// must know that at + sizeof(T) lies within bytes.
template <typename T>
T ReadAt(const std::vector<uint8_t>& bytes, size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

// The template has no place on the grid and is given 0, which MapNumberOf's numbering from 1
// leaves free.
uint16_t CurrentNumber(bool isTemplate) { return isTemplate ? 0 : MapNumberOf(CurRow, CurCol); }

// What is stored for the map or the template, as read when it was opened.
std::vector<uint8_t> StoredImage(bool isTemplate) {
    // The order and extent of these bytes decide the fingerprint. Writing and offering must both
    // build them the same way, or an unchanged map would be taken for a changed one.
    std::vector<uint8_t> image;
    if (isTemplate) {
        Append(image, WorldHeader.Name);
        Append(image, WorldHeader.Template);
        return image;
    }
    Append(image, CurMap);
    for (const HotSpot& spot : HotSpotList) Append(image, spot);
    return image;
}

uint32_t StoredFingerprint(bool isTemplate) {
    const std::vector<uint8_t> image = StoredImage(isTemplate);
    return Crc32(image.data(), image.size());
}

// The cells as the editor holds them: the look of each cell from the last state
// the history took (the screen may show a box or marks at this moment), the
// rest from the grids.
void CollectWorkingCells(const EditRect& rect, MapCell (&cells)[80][20]) {
    CellLooks looks;
    CleanLooks(looks);
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            MapCell& cell = cells[column - 1][row - 1];
            // Starts from the stored cell, so a cell outside the window keeps its stored look;
            // only the look inside comes from the history, while the grid values are taken for the
            // whole map.
            cell = CurMap.Cells[column - 1][row - 1];
            if (column >= rect.X1 && column <= rect.X2 && row >= rect.Y1 && row <= rect.Y2) {
                cell.Char = looks[column - 1][row - 1].Char;
                cell.Attr = looks[column - 1][row - 1].Attr;
            }
            cell.Item = ItemGrid(column, row);
            cell.Special = SpecialGrid(column, row);
            cell.Hard = HardGrid(column, row);
        }
    }
}

std::vector<uint8_t> MapBody(const EditRect& rect, const EditorState& state) {
    // A copy of the stored record, so that fields the editor does not hold are carried over
    // unchanged and CurMap itself is not altered.
    auto record = std::make_unique<MapRecord>(CurMap);
    record->Name.SetClean(state.Name);
    record->RandomKre.SetClean(state.RandomKre);
    record->Chance = state.Chance;
    CollectWorkingCells(rect, record->Cells);
    std::vector<HotSpot> spots;
    for (int row = rect.Y1; row <= rect.Y2; ++row) {
        for (int column = rect.X1; column <= rect.X2; ++column) {
            HotSpot spot = HotSpotGrid(column, row);
            // A cell without a command has no hot spot to store.
            if (spot.Command.Empty()) continue;
            // The position is set from the grid indexes, whatever the entry itself held;
            // RestoreMapBody relies on it to find the cell again.
            spot.Column = static_cast<uint8_t>(column);
            spot.Row = static_cast<uint8_t>(row);
            spots.push_back(spot);
        }
    }
    // Must equal the number of spots appended below, since BodyFits computes the expected body
    // size from it. At most 1600 cells are visited, so the value fits 16 signed bits.
    record->HotSpotCount = static_cast<int16_t>(spots.size());
    std::vector<uint8_t> body;
    Append(body, *record);
    for (const HotSpot& spot : spots) Append(body, spot);
    return body;
}

std::vector<uint8_t> TemplateBody(const EditRect& rect, const EditorState& state) {
    PString<20> name;
    name.SetClean(state.Name);
    CellLooks looks;
    CleanLooks(looks);
    auto cells = std::make_unique<TemplateCell[]>(80 * 20);
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            // Column by column, 20 rows each, matching Template[column - 1][row - 1]. Column 3,
            // row 5 gives 2 * 20 + 4 = 44; RestoreTemplateBody uses the same formula.
            TemplateCell& cell = cells[(column - 1) * 20 + (row - 1)];
            cell = WorldHeader.Template[column - 1][row - 1];
            if (column >= rect.X1 && column <= rect.X2 && row >= rect.Y1 && row <= rect.Y2) {
                cell.Char = looks[column - 1][row - 1].Char;
                cell.Attr = looks[column - 1][row - 1].Attr;
            }
        }
    }
    std::vector<uint8_t> body;
    Append(body, name);
    const auto* p = reinterpret_cast<const uint8_t*>(cells.get());
    body.insert(body.end(), p, p + sizeof(TemplateCell) * 80 * 20);
    return body;
}

// State is borrowed and must outlive the watch; Rect is a copy. Previous is the exit routine that
// was in place before this one. Held is independent of Active: it marks a save under way and makes
// HeldFingerprint count instead of a fresh one.
struct Watch {
    bool Active = false;
    bool IsTemplate = false;
    EditRect Rect;
    const EditorState* State = nullptr;
    platform::ExitRoutineType Previous = nullptr;
    bool Held = false;
    uint32_t HeldFingerprint = 0;
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

std::vector<uint8_t> RecoveryImage(bool isTemplate, const EditRect& rect, const EditorState& state) {
    const std::vector<uint8_t> body = isTemplate ? TemplateBody(rect, state) : MapBody(rect, state);
    std::vector<uint8_t> image(Signature, Signature + sizeof Signature);
    image.push_back(Version);
    image.push_back(isTemplate ? 1 : 0);
    Append(image, CurrentNumber(isTemplate));
    // During a save the records may already contain the edits, so a fresh fingerprint would no
    // longer describe what the edits were made to.
    Append(image, TheWatch().Held ? TheWatch().HeldFingerprint : StoredFingerprint(isTemplate));
    Append(image, static_cast<uint32_t>(body.size()));
    image.insert(image.end(), body.begin(), body.end());
    // Computed before it is appended, so it covers the head and the body but not itself.
    Append(image, Crc32(image.data(), image.size()));
    return image;
}

// --- Reading back ------------------------------------------------------------

struct Recovered {
    // Without the head and the closing CRC.
    std::vector<uint8_t> Body;
    uint32_t Fingerprint = 0;
};

// None means there is no entry at that path; Damaged also covers a file that could not be read or
// is too long.
enum class ReadOutcome { None, Folder, Damaged, Good };

// The length is checked before the count is read from the record. The count is signed, so a
// negative one is refused before it enters the size: with 3 hot spots the body must be
// MapRecordBytes plus 3 * sizeof(HotSpot).
bool BodyFits(bool isTemplate, const std::vector<uint8_t>& body) {
    if (isTemplate) return body.size() == TemplateBodyBytes;
    if (body.size() < MapRecordBytes) return false;
    const auto count = ReadAt<int16_t>(body, offsetof(MapRecord, HotSpotCount));
    return count >= 0 && count <= MostHotSpots && body.size() == MapRecordBytes + count * sizeof(HotSpot);
}

ReadOutcome ReadRecovery(const std::string& path, bool isTemplate, uint16_t number, Recovered& out) {
    bool isDirectory = false;
    if (!platform::DosQueryEntry(path, isDirectory)) return ReadOutcome::None;
    // Left there, a folder would keep every later cut-off from being written.
    if (isDirectory) return ReadOutcome::Folder;
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(path, bytes, LargestFile) != platform::DosOk) return ReadOutcome::Damaged;
    // Must come before the fixed offsets are read and before the subtraction below, which would
    // wrap for a file shorter than 4 bytes.
    if (bytes.size() < HeadBytes + CrcBytes) return ReadOutcome::Damaged;
    const size_t end = bytes.size() - CrcBytes;
    // The map number is compared too, so a file renamed to another map's name is refused.
    if (std::memcmp(bytes.data(), Signature, sizeof Signature) != 0 || bytes[16] != Version ||
        bytes[17] != (isTemplate ? 1 : 0) || ReadAt<uint16_t>(bytes, 18) != number ||
        ReadAt<uint32_t>(bytes, 24) != end - HeadBytes ||
        ReadAt<uint32_t>(bytes, end) != Crc32(bytes.data(), end)) {
        return ReadOutcome::Damaged;
    }
    out.Fingerprint = ReadAt<uint32_t>(bytes, 20);
    out.Body.assign(bytes.begin() + HeadBytes, bytes.begin() + static_cast<std::ptrdiff_t>(end));
    return BodyFits(isTemplate, out.Body) ? ReadOutcome::Good : ReadOutcome::Damaged;
}

// Leaves CurColour changed; both callers save it before their loops and put it back after.
void PutCell(int column, int row, uint8_t character, uint8_t attribute) {
    CurColour = attribute;
    PutChar(static_cast<uint8_t>(column), static_cast<uint8_t>(row), character);
}

// Expects a body that BodyFits has accepted. CurMap is left alone, so the restored state differs
// from the stored one and counts as unsaved. Looks are drawn only inside the window, but the grids
// are filled for the whole map.
void RestoreMapBody(const std::vector<uint8_t>& body, const EditRect& rect, EditorState& state) {
    auto record = std::make_unique<MapRecord>();
    std::memcpy(record.get(), body.data(), MapRecordBytes);
    const uint8_t colour = CurColour;
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            const MapCell& cell = record->Cells[column - 1][row - 1];
            if (column >= rect.X1 && column <= rect.X2 && row >= rect.Y1 && row <= rect.Y2) {
                PutCell(column, row, cell.Char, cell.Attr);
            }
            ItemGrid(column, row) = cell.Item;
            SpecialGrid(column, row) = cell.Special;
            HardGrid(column, row) = cell.Hard;
            // All entries are emptied first, so a hot spot that had been deleted in the working
            // copy does not survive from the stored map.
            HotSpotGrid(column, row) = HotSpot{};
        }
    }
    for (int16_t i = 0; i < record->HotSpotCount; ++i) {
        HotSpot spot;
        std::memcpy(&spot, body.data() + MapRecordBytes + size_t(i) * sizeof(HotSpot), sizeof spot);
        // The position indexes the grid, so one outside the map is skipped.
        if (!IsMapCell(spot.Column, spot.Row)) continue;
        // The bytes were copied raw, and a length beyond the array would make later reads of the
        // command run past it.
        if (spot.Command.Length > sizeof(spot.Command.Chars)) spot.Command.Length = sizeof(spot.Command.Chars);
        HotSpotGrid(spot.Column, spot.Row) = spot;
    }
    CurColour = colour;
    state.Name = record->Name.Get();
    state.RandomKre = record->RandomKre.Get();
    state.Chance = record->Chance;
    ShowMapStatus(state.Name, state.RandomKre, IntToText(state.Chance), true);
}

void RestoreTemplateBody(const std::vector<uint8_t>& body, const EditRect& rect, EditorState& state) {
    PString<20> name;
    std::memcpy(&name, body.data(), sizeof name);
    const uint8_t colour = CurColour;
    const uint8_t* cells = body.data() + sizeof name;
    for (int column = rect.X1; column <= rect.X2; ++column) {
        for (int row = rect.Y1; row <= rect.Y2; ++row) {
            // The first two bytes of a cell are its character and attribute, as used below.
            const uint8_t* cell = cells + ((column - 1) * 20 + (row - 1)) * sizeof(TemplateCell);
            PutCell(column, row, cell[0], cell[1]);
        }
    }
    CurColour = colour;
    state.Name = name.Get();
}

// A free name beside the file for what cannot be used or thrown away.
std::string SetAside(const std::string& path) {
    // With ".1" already taken the file becomes ".2", and so on up to ".999". A failed rename ends
    // the search, and an empty result tells the caller that the file was not moved.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + "." + std::to_string(n);
        bool isDirectory = false;
        if (platform::DosQueryEntry(aside, isDirectory)) continue;
        return platform::DosRename(path, aside) == platform::DosOk ? aside : std::string{};
    }
    return {};
}

std::string DisplayName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void TellSetAside(const std::string& path, const std::string& why) {
    const std::string aside = SetAside(path);
    ShowWarning(DisplayName(path) + ": " + why,
                aside.empty() ? "It was left where it is and not used."
                              : "It was not used; it is kept as " + DisplayName(aside) + ".");
}

// Unpacks the DOS format: the year since 1980, month and day in the high word, hours and minutes
// in the low word. A low word of 18592 gives 18592 >> 11 = 9 and (18592 >> 5) & 63 = 5, shown as
// "09:05".
std::string WrittenWhen(const std::string& path) {
    uint32_t packed = 0;
    if (platform::DosGetFileTime(path, packed) != platform::DosOk) return "at an unknown time";
    const unsigned date = packed >> 16, time = packed & 0xFFFF;
    auto two = [](unsigned value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return "on " + std::to_string(1980 + (date >> 9)) + "-" + two((date >> 5) & 15) + "-" +
           two(date & 31) + " at " + two(time >> 11) + ":" + two((time >> 5) & 63);
}

// 1 restore, 2 throw away, anything else: ask again next time.
uint8_t AskAboutRecovery(bool isTemplate, const std::string& when) {
    const std::string what = isTemplate ? "the template" : "this map";
    const std::string line1 = "There are changes to " + what + " that were not saved";
    const std::string line2 = "when Tessamir was cut off " + when + ".";
    // The text starts at column 10 and is cut to 62 characters, so it ends at column 71 and leaves
    // a blank before the border at 73.
    const uint8_t left = 8, right = 73, top = 3, bottom = 7;
    ScreenRegion saved;
    SaveRegion(left, top, right, bottom, saved);
    const uint8_t colour = CurColour;
    CurColour = 0x19;
    DrawBox(left, top, right, bottom, 1);
    FillBox(left + 1, top + 1, right - 1, bottom - 1, ' ');
    CurColour = 0x1F;
    WriteAt(left + 2, top + 1, line1.substr(0, 62));
    WriteAt(left + 2, top + 2, line2.substr(0, 62));
    WriteAt(left + 2, top + 3, "Restore them, or throw them away?");
    PickItems[1] = "Restore them";
    PickItems[2] = "Throw them away";
    PickItems[3] = "";
    PickItems[4] = "Ask me next time";
    PickCount = 4;
    const uint8_t choice = RunPickList();
    // The picture under the box must return before anything is restored, because RestoreMapBody
    // draws on the same screen.
    RestoreRegion(left, top, saved);
    FreeRegion(saved);
    CurColour = colour;
    return choice;
}

// --- The watch while the editor runs -------------------------------------------

void CutOffExitRoutine(int exitCode) {
    Watch& watch = TheWatch();
    // Unhooks itself before writing, so ExitProc no longer leads here if the program ends again
    // meanwhile.
    platform::ExitProc = watch.Previous;
    if (watch.Active && watch.State != nullptr && IsCutOff(exitCode)) {
        WriteRecoveryFile(watch.IsTemplate, watch.Rect, *watch.State);
    }
    // An ordinary exit also ends the watch, without a file being written.
    watch.Active = false;
}

void OfferWaitingRecovery(bool isTemplate, const EditRect& rect, EditorState& state) {
    const uint16_t number = CurrentNumber(isTemplate);
    const std::string path = RecoveryFilePath(isTemplate, number);
    Recovered recovered;
    switch (ReadRecovery(path, isTemplate, number, recovered)) {
    case ReadOutcome::None: return;
    case ReadOutcome::Folder: TellSetAside(path, "this is a folder, not a recovery file."); return;
    case ReadOutcome::Damaged: TellSetAside(path, "this recovery file is damaged."); return;
    case ReadOutcome::Good: break;
    }
    // The edits belong to one particular stored state. Laid over a different one they would undo
    // newer work, so the file is put aside instead of offered.
    if (recovered.Fingerprint != StoredFingerprint(isTemplate)) {
        TellSetAside(path, isTemplate ? "the template was changed since it was written."
                                      : "the map was changed or made anew since it was written.");
        return;
    }
    const uint8_t choice = AskAboutRecovery(isTemplate, WrittenWhen(path));
    // The file stays, and the same question comes up the next time.
    if (choice != 1 && choice != 2) return;
    if (choice == 1) {
        if (isTemplate) {
            RestoreTemplateBody(recovered.Body, rect, state);
        } else {
            RestoreMapBody(recovered.Body, rect, state);
        }
    }
    platform::DosDelete(path);
}

}  // namespace

std::string RecoveryFilePath(bool isTemplate, uint16_t number) {
    return WorldFile(isTemplate ? "tessamir-template.rec" : "tessamir-" + std::to_string(number) + ".rec");
}

// Called again while active, it only changes what is watched. Hooking twice would make Previous
// this very routine and lose the earlier one.
void WatchForCutOff(bool isTemplate, const EditRect& rect, const EditorState* state) {
    Watch& watch = TheWatch();
    if (!watch.Active) {
        watch.Previous = platform::ExitProc;
        platform::ExitProc = CutOffExitRoutine;
    }
    watch.Active = true;
    watch.IsTemplate = isTemplate;
    watch.Rect = rect;
    watch.State = state;
}

void StopWatchingForCutOff() {
    Watch& watch = TheWatch();
    if (!watch.Active) return;
    // A routine installed after this one is not overwritten.
    if (platform::ExitProc == CutOffExitRoutine) platform::ExitProc = watch.Previous;
    watch.Active = false;
}

bool WriteRecoveryFile(bool isTemplate, const EditRect& rect, const EditorState& state) {
    CellLooks looks;
    CleanLooks(looks);
    // A save under way was given changes; the records already hold them.
    if (!TheWatch().Held && IsUnchanged(isTemplate, rect, state.Name, state.RandomKre, state.Chance, &looks)) {
        return false;
    }
    // Built in full before the file is touched.
    const std::vector<uint8_t> image = RecoveryImage(isTemplate, rect, state);
    if (image.empty()) return false;
    const std::string path = RecoveryFilePath(isTemplate, CurrentNumber(isTemplate));
    return ReplaceFileWhole(path, path + "$", {{image.data(), static_cast<uint32_t>(image.size())}}) ==
           platform::DosOk;
}

// Must be called before the save changes the records, and paired with ReleaseStoredFingerprint;
// while held, WriteRecoveryFile also skips its unchanged test.
void HoldStoredFingerprint(bool isTemplate) {
    TheWatch().HeldFingerprint = StoredFingerprint(isTemplate);
    TheWatch().Held = true;
}

void ReleaseStoredFingerprint() { TheWatch().Held = false; }

void OfferRecovery(bool isTemplate, const EditRect& rect, EditorState& state) {
    // A cut-off while the question or a warning stands over the map writes
    // nothing: the waiting file is kept as it is and asked about next time.
    Watch& watch = TheWatch();
    const bool watching = watch.Active;
    // The exit routine stays hooked but does nothing while this is false. The earlier value is put
    // back afterwards, so a call without a running watch does not start one.
    watch.Active = false;
    OfferWaitingRecovery(isTemplate, rect, state);
    watch.Active = watching;
}

void DiscardRecoveryFile(bool isTemplate, uint16_t number) {
    const std::string path = RecoveryFilePath(isTemplate, number);
    bool isDirectory = false;
    // A folder of that name is left for ReadRecovery to report.
    if (platform::DosQueryEntry(path, isDirectory) && !isDirectory) platform::DosDelete(path);
}

void SetAsideOrphanRecoveries() {
    std::vector<platform::DosDirEntry> entries;
    if (platform::DosListDirectory(WorldDir.empty() ? std::string(".") : WorldDir, entries) != platform::DosOk) {
        return;
    }
    for (const platform::DosDirEntry& entry : entries) {
        unsigned number = 0;
        char tail = 0;
        // Reading the final character proves that ".re" matched as well. Rebuilding the name then
        // rejects other spellings: "tessamir-007.rec" scans as 7 but is not "tessamir-7.rec", and
        // a set-aside "tessamir-12.rec.1" is not taken up again.
        if (entry.IsDirectory || std::sscanf(entry.Name.c_str(), "tessamir-%u.re%c", &number, &tail) != 2 ||
            tail != 'c' || entry.Name != "tessamir-" + std::to_string(number) + ".rec") {
            continue;
        }
        MapIndexEntry found;
        // The grid has 60 x 240 = 14400 maps. The range is tested before the cast, which would
        // otherwise fold a number such as 65537 to 1.
        if (number >= 1 && number <= 14400 && FindMapEntry(static_cast<uint16_t>(number), found)) continue;
        TellSetAside(WorldFile(entry.Name), "its map " + std::to_string(number) + " no longer exists.");
    }
}

void ResetRecoveryState() {
    // Comes first, because unhooking needs the Previous that the next line clears.
    StopWatchingForCutOff();
    TheWatch() = Watch{};
}
