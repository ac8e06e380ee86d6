/*
 * Checks the files of a world folder against fixed limits and against each other, and prints each
 * fault with its file and byte offset. RunCheck sorts out options and folders, CheckWorld handles
 * one folder and can run the repair between two checks, and CheckWorldFiles calls the single
 * checks, which add to one list of findings. The items are counted before the maps are read,
 * because that count is the limit for the cells. Folder strings given to the checks must end in a
 * separator, since file names are appended to them directly. Findings marked as notes are printed
 * apart and do not count as problems.
 */
#include "commands/check.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <ostream>
#include <utility>

#include "commands/repair.h"
#include "commands/worldread.h"
#include "items/itemfile.h"
#include "mapstore/mapfile.h"
#include "mapstore/mapjournal.h"
#include "mapstore/maplayout.h"
#include "platform/dosfile.h"
#include "shell/safefile.h"
#include "spots/hotspots.h"
#include "toolkit/text.h"

namespace {

// The index starts right behind the header, so each offset reported for an index entry is counted
// from here.
constexpr uint32_t HeaderBytes = sizeof(WorldHeaderRecord);
constexpr uint16_t GridMaps = 60 * 240;
// The start folder is depth 0 and folders down to depth 8 are listed, so a world nine levels below
// the start is still found.
constexpr int MaxSearchDepth = 8;

using Findings = std::vector<WorldFinding>;

// Larger values are cut to the 32-bit maximum before the cast; without that, a count of
// 4,294,967,297 would wrap round and be shown as 1.
std::string Num(uint64_t value) {
    return IntToGroupedText(static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX)));
}

std::string ByteCount(uint64_t n) { return Num(n) + (n == 1 ? " byte" : " bytes"); }

std::string MapName(uint16_t number) { return "map " + Num(number); }

// Where index entry `position` lies in VWORLD.DAT.
uint64_t IndexEntryOffset(size_t position) { return HeaderBytes + uint64_t{sizeof(MapIndexEntry)} * position; }

// The file name is passed in because the same check serves VWORLD.DAT and VWORLD.BAK. A header
// that is cut short ends the check here, before any of its fields is looked at.
void CheckHeader(const std::string& file, const StoredWorld& world, Findings& out) {
    if (!world.HeaderWhole) {
        out.push_back({file, 0, ByteCount(world.Bytes.size()) + ", shorter than the 3,226-byte world header"});
        return;
    }
    const WorldHeaderRecord& header = world.Header;
    // A length byte comes before up to 20 characters, which is why the template flag behind them
    // is reported at offset 21 and the window at 22.
    if (header.Name.Length > 20) {
        out.push_back({file, 0, "the name's length " + Num(header.Name.Length) + " is more than 20"});
    }
    if (header.HasTemplate > 1) {
        out.push_back({file, 21, "the template flag is " + Num(header.HasTemplate) + ", not 0 or 1"});
    }
    const MapWindowRect& w = header.MapWindow;
    // Both corners belong to the window and count from 1, so a window of one cell passes, as does
    // 1,1 to 80,20. A window from column 5 to column 4 fails on X1 <= X2. One finding at offset 22
    // stands for all four values.
    if (!(w.X1 >= 1 && w.X1 <= w.X2 && w.X2 <= 80 && w.Y1 >= 1 && w.Y1 <= w.Y2 && w.Y2 <= 20)) {
        out.push_back({file, 22,
                       "the map window " + Num(w.X1) + "," + Num(w.Y1) + " to " + Num(w.X2) + "," + Num(w.Y2) +
                           " is not a rectangle of the 80 x 20 map area"});
    }
}

// The index is gone through twice: first each entry by itself, then the entries against each
// other. An entry with a number outside the grid takes part in the second round too, so it can be
// reported twice.
void CheckIndexFields(const std::string& file, const StoredWorld& world, Findings& out) {
    size_t position = 0;
    for (const MapIndexEntry& entry : world.Index) {
        const uint64_t at = IndexEntryOffset(position++);
        if (entry.Number == 0 || entry.Number > GridMaps) {
            out.push_back({file, at, MapName(entry.Number) + " is outside the grid (1 to 14,400)"});
        }
        if (entry.Marker > 2) {
            // The marker lies behind the two-byte number and the four-byte offset of the entry,
            // hence 6 bytes into it.
            out.push_back({file, at + 6, MapName(entry.Number) + ": marker " + Num(entry.Marker) + " is not 0, 1 or 2"});
        }
    }
    std::map<uint16_t, std::pair<uint64_t, int32_t>> seen;  // number -> where its first entry lies, its offset
    position = 0;
    for (const MapIndexEntry& entry : world.Index) {
        const uint64_t at = IndexEntryOffset(position++);
        // Copies: the record's fields are packed, and may not be bound to.
        const uint16_t number = entry.Number;
        const int32_t offset = entry.Offset;
        // A number that is already there is left unchanged by emplace, which hands back the
        // earlier element. A third listing is therefore compared with the first one again, not
        // with the second.
        const auto [first, added] = seen.emplace(number, std::make_pair(at, offset));
        if (added) continue;
        out.push_back({file, at,
                       MapName(number) + " is listed a second time (first at offset " + Num(first->second.first) +
                           (first->second.second == offset ? ", the same place)" : ", another place)")});
    }
    if (world.StrayBytes > 0) {
        out.push_back({file, IndexEntryOffset(world.Index.size()),
                       ByteCount(world.StrayBytes) + " behind the last whole index entry"});
    }
}

// Cells of one map that share a fault: the first of them and how many.
struct CellFault {
    uint64_t First = 0;
    int Column = 0, Row = 0;
    uint32_t Count = 0;
};

void NoteCell(std::map<std::pair<int, int>, CellFault>& faults, int kind, int value, uint64_t at, int column,
              int row) {
    // The lookup creates an empty fault for a new kind and value, with a count of 0. The first
    // cell then fills in its place and sets the count to 1; later cells only raise the count, so
    // the place stays that of the first.
    CellFault& fault = faults[{kind, value}];
    if (fault.Count++ == 0) fault = CellFault{at, column, row, 1};
}

// The kind is the first half of the key in the fault map, so this order is also the order in which
// the faults of a map are added to the findings.
enum CellKind { NoItemRecord, BadSpecial, BadHard };

std::string CellFaultText(int kind, int value, uint32_t items) {
    switch (kind) {
        case NoItemRecord:
            return "item " + Num(uint32_t(value)) + " has no record in ITEMS.DAT (which holds " + Num(items) + ")";
        case BadSpecial:
            return "special type " + Num(uint32_t(value)) + " is not 0 to 5";
        default:
            return "hard flag " + Num(uint32_t(value)) + " is not 0 or 1";
    }
}

// The first look only asks whether any cell is wrong, which is rare; a second
// one names them. It looks at sixteen cells at a time, each byte against the
// most its place in a cell allows, in a loop the compiler turns into vector
// instructions.
bool AnyCellWrong(const uint8_t* cells, uint32_t items) {
    constexpr size_t CellBytes = sizeof(MapCell), Block = 16 * CellBytes;
    // One limit for each byte of a cell: the first two may hold anything, then come item, special
    // type and hard flag. An item count above 255 is cut to 255, which a byte cannot exceed, so no
    // item is wrong then. The limits for the last three bytes must agree with the tests in
    // CheckCells, or faults would be passed over before they are named.
    const uint8_t most[CellBytes] = {255, 255, static_cast<uint8_t>(std::min<uint32_t>(items, 255)), 5, 1};
    uint8_t limit[Block];
    for (size_t i = 0; i < Block; ++i) limit[i] = most[i % CellBytes];
    uint8_t over = 0;
    for (size_t at = 0; at < 1600 * CellBytes; at += Block) {
        // The difference is zero unless the byte is above its limit: a special type of 7 against 5
        // gives 2, a 3 gives 0. Joining the differences with "or" keeps a single fault visible to
        // the end without a branch in the loop.
        for (size_t i = 0; i < Block; ++i) over |= static_cast<uint8_t>(std::max(cells[at + i], limit[i]) - limit[i]);
    }
    return over != 0;
}

// The same wrong value in many cells of a map gives one finding, with the place of the first cell
// and the number of cells, so a badly damaged map does not flood the report. Cell items are
// compared with the number of records, so item 0 is never a fault.
void CheckCells(uint16_t number, uint64_t offset, const uint8_t* record, uint32_t items, Findings& out) {
    const uint8_t* cells = record + offsetof(MapRecord, Cells);
    if (!AnyCellWrong(cells, items)) return;
    std::map<std::pair<int, int>, CellFault> faults;
    for (int column = 0; column < 80; ++column) {
        for (int row = 0; row < 20; ++row) {
            // Cells are stored column by column, 20 rows each. Column 3, row 5 as shown to the
            // user is column 2, row 4 here, and so cell 2 * 20 + 4 = 44. The loops run in the same
            // order, which makes the first cell noted the one with the lowest offset.
            const size_t index = size_t(column * 20 + row) * sizeof(MapCell);
            const uint8_t* cell = cells + index;
            const uint64_t at = offset + offsetof(MapRecord, Cells) + index;
            if (cell[2] > items) NoteCell(faults, NoItemRecord, cell[2], at + 2, column + 1, row + 1);
            if (cell[3] > 5) NoteCell(faults, BadSpecial, cell[3], at + 3, column + 1, row + 1);
            if (cell[4] > 1) NoteCell(faults, BadHard, cell[4], at + 4, column + 1, row + 1);
        }
    }
    for (const auto& [key, fault] : faults) {
        std::string what = MapName(number) + ", column " + Num(uint32_t(fault.Column)) + ", row " +
                           Num(uint32_t(fault.Row)) + ": " + CellFaultText(key.first, key.second, items);
        if (fault.Count > 1) what += "; " + Num(fault.Count) + " cells of this map";
        out.push_back({"VMAP.DAT", fault.First, what});
    }
}

// The count must already be known to fit the bytes behind spots, as nothing here tests it.
// CheckMaps gets here only from the callback of the layout check, which is given maps found whole.
void CheckHotSpots(uint16_t number, uint64_t offset, int16_t count, const uint8_t* spots, Findings& out) {
    for (int i = 0; i < count; ++i) {
        HotSpot spot;
        // The spots are a plain run of bytes that need not be aligned for the structure, so each
        // one is copied out before its fields are read.
        std::memcpy(&spot, spots + sizeof(HotSpot) * uint32_t(i), sizeof spot);
        // The hot spots follow the fixed map record in the file, so the offset is that of the map,
        // plus the record, plus the spots before this one.
        const uint64_t at = offset + MapRecordBytes + sizeof(HotSpot) * uint64_t(i);
        if (spot.Column < 1 || spot.Column > 80 || spot.Row < 1 || spot.Row > 20) {
            out.push_back({"VMAP.DAT", at,
                           MapName(number) + ": hot spot " + Num(uint32_t(i + 1)) + " lies at column " +
                               Num(spot.Column) + ", row " + Num(spot.Row) + ", outside the map"});
        }
        if (spot.Command.Length > 20) {
            // The command's length byte comes after the two position bytes, hence the 2.
            out.push_back({"VMAP.DAT", at + 2,
                           MapName(number) + ": hot spot " + Num(uint32_t(i + 1)) + ": command length " +
                               Num(spot.Command.Length) + " is more than 20"});
        }
    }
}

// The findings below name VMAP.DAT outright. That holds because CheckWorldFiles asks for content
// only with that file; the check of the backup passes false for checkContent.
void CheckMapContent(const MapPlace& place, const uint8_t* record, const uint8_t* spots, uint32_t items,
                     Findings& out) {
    const uint64_t offset = place.Offset;
    const uint8_t nameLength = record[offsetof(MapRecord, Name)];
    const uint8_t kreLength = record[offsetof(MapRecord, RandomKre)];
    if (nameLength > 20) {
        out.push_back({"VMAP.DAT", offset,
                       MapName(place.Number) + ": the name's length " + Num(nameLength) + " is more than 20"});
    }
    if (kreLength > 17) {
        out.push_back({"VMAP.DAT", offset + offsetof(MapRecord, RandomKre),
                       MapName(place.Number) + ": the random KRE's length " + Num(kreLength) + " is more than 17"});
    }
    int16_t count = 0;
    std::memcpy(&count, record + offsetof(MapRecord, HotSpotCount), sizeof count);
    CheckCells(place.Number, offset, record, items, out);
    CheckHotSpots(place.Number, offset, count, spots, out);
}

// Negative offsets can stand in a damaged index. They are written as they are, because turned into
// an unsigned value they would show up as a huge number.
std::string OffsetText(int64_t offset) {
    return offset < 0 ? std::to_string(offset) : Num(uint64_t(offset));
}

// The line for one fault the layout check finds: the same faults for which
// the editor refuses to write, told with where they lie.
WorldFinding LayoutLine(const std::string& worldName, const std::string& mapName, const LayoutFinding& f,
                        uint32_t mapSize) {
    // A fault is reported where it can be seen: in the index entry when the entry points to a
    // wrong place, in the map file when the bytes there are wrong. A fault without an entry has a
    // negative Entry, which must not reach the offset sum.
    const uint64_t entryAt = f.Entry >= 0 ? IndexEntryOffset(size_t(f.Entry)) : 0;
    // A negative offset is reported as 0 here, as the finding's offset is unsigned; the text still
    // gives the real value through OffsetText.
    const auto at = uint64_t(std::max<int64_t>(f.Offset, 0));
    const std::string map = MapName(f.Number);
    switch (f.Fault) {
    case LayoutFault::OutsideFile:
        return {worldName, entryAt,
                map + " begins at " + OffsetText(f.Offset) + ", outside the map file (" + ByteCount(mapSize) + ")"};
    case LayoutFault::RecordMissing:
        return {worldName, entryAt, map + " begins at " + OffsetText(f.Offset) + ", where the map file ends: its record is missing"};
    // Limit is the end of the file here: a record that begins at 16,000 in a file of 20,000 bytes
    // has 4,000 of its 8,043 there.
    case LayoutFault::RecordCut:
        return {mapName, at,
                map + ": the file ends inside its record, " + ByteCount(f.Limit - at) + " of 8,043 there"};
    case LayoutFault::BadCount:
        return {mapName, at + offsetof(MapRecord, HotSpotCount),
                map + ": hot-spot count " + std::to_string(f.Count) + " is out of range (0 to 1,600)"};
    case LayoutFault::HotSpotsCut:
        return {mapName, at + offsetof(MapRecord, HotSpotCount),
                map + ": its " + Num(uint32_t(f.Count)) + " hot spots run past the end of the file (it would end at " +
                    Num(f.End) + ", the file ends at " + Num(f.Limit) + ")"};
    // Limit means something else in this case: the place where the other map begins, not the end
    // of the file.
    case LayoutFault::Overlap:
        return {mapName, at,
                map + " ends at " + Num(f.End) + ", inside " + MapName(f.Other) + " (which begins at " + Num(f.Limit) +
                    ")"};
    case LayoutFault::SharedRecord:
        return {worldName, entryAt, MapName(f.Other) + " begins at " + OffsetText(f.Offset) + ", where " + map + " begins too"};
    // The loose stretch runs from Offset up to, but not including, End: 8,043 to 8,050 is 7 bytes.
    // The addition about the last map is made only when the stretch reaches the end of the file
    // and does not start at 0, for then no map comes before it.
    case LayoutFault::LooseBytes:
        return {mapName, at,
                ByteCount(f.End - at) + (f.End - at == 1 ? " belongs" : " belong") + " to no map of the index" +
                    (f.End == mapSize && at > 0 ? " (behind the last map)" : "")};
    default:
        return {mapName, 0, "could not be read"};
    }
}

// The index of the world file against its map file, and what each map holds.
void CheckMaps(const std::string& dir, const std::string& worldName, const std::string& mapName,
               const StoredWorld& world, uint32_t items, bool checkContent, Findings& out) {
    MapFileReader file;
    if (!FileExists(dir + mapName)) {
        // A missing map file is no fault as long as the index lists no maps.
        if (!world.Index.empty()) {
            out.push_back({mapName, 0, "missing, while the index lists " + Num(world.Index.size()) + " maps"});
        }
        return;
    }
    if (file.Open(dir + mapName) != platform::DosOk) {
        out.push_back({mapName, 0, "could not be read"});
        return;
    }
    // Only maps the layout check finds whole in their place are read for what
    // they hold: the bytes of the others may be another map's.
    Findings content;
    // The callback runs while the layout is still being checked, so what it finds is gathered in a
    // list of its own and added behind the layout faults.
    const MapLayout layout =
        CheckMapLayout(world.Index, file, LayoutDepth::Filled,
                       [&](const MapPlace& place, const uint8_t* record, const uint8_t* spots) {
                           if (checkContent) CheckMapContent(place, record, spots, items, content);
                       });
    for (const LayoutFinding& f : layout.Faults()) out.push_back(LayoutLine(worldName, mapName, f, file.Size()));
    out.insert(out.end(), content.begin(), content.end());
}

// Returns the number of item records, which CheckCells uses as the highest item allowed. A missing
// file gives 0 without a finding of its own; any item other than 0 in a cell is then reported as
// having no record.
uint32_t CheckItemFile(const std::string& dir, Findings& out) {
    const std::string path = dir + ItemFileName;
    if (!FileExists(path)) return 0;
    platform::DosFile file;
    uint32_t size = 0;
    // The size is asked for only if the file could be opened. It can fail after a successful open,
    // so the file is closed below before the result is judged.
    const bool readable = platform::DosOpen(path, platform::OpenMode::ReadOnly, file) == platform::DosOk &&
                          platform::DosFileSize(file, size) == platform::DosOk;
    if (file.IsOpen()) platform::DosClose(file);
    if (!readable) {
        out.push_back({ItemFileName, 0, "could not be read"});
        return 0;
    }
    const uint32_t records = CountItemRecords(dir);
    // With 101 records in a file of 2,830 bytes, 2 bytes are left over, and the finding points to
    // offset 101 * 28 = 2,828.
    if (size % ItemRecordBytes != 0) {
        out.push_back({ItemFileName, uint64_t{records} * ItemRecordBytes,
                       ByteCount(size % ItemRecordBytes) + " behind the last whole item record (records are 28 bytes)"});
    }
    return records;
}

// The file is optional, so its absence is not reported. Only the first four of its six bytes are
// judged: grid column and grid row, two bytes each.
void CheckPositionFile(const std::string& dir, Findings& out) {
    const std::string name = "tessamir.dat";
    if (!FileExists(dir + name)) return;
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(dir + name, bytes, 1u << 20) != platform::DosOk) {
        out.push_back({name, 0, "could not be read"});
        return;
    }
    if (bytes.size() != 6) {
        out.push_back({name, 0, ByteCount(bytes.size()) + ", not 6"});
        // A file that is too long is still judged by its first bytes. One that is too short stops
        // here, since the reads below need bytes 0 to 3.
        if (bytes.size() < 6) return;
    }
    // The low byte comes first: the bytes 44 and 1 give 44 + 256 = 300, which is beyond column
    // 240.
    const auto column = uint16_t(bytes[0] | bytes[1] << 8);
    const auto row = uint16_t(bytes[2] | bytes[3] << 8);
    if (column < 1 || column > 240) out.push_back({name, 0, "grid column " + Num(column) + " is not 1 to 240"});
    if (row < 1 || row > 60) out.push_back({name, 2, "grid row " + Num(row) + " is not 1 to 60"});
}

// The journal of a shift in place, judged as opening the world judges it.
std::string MapJournalLeftover(const std::string& dir) {
    // The two states that prove nothing leave the switch and share the text at the end.
    switch (JudgeMapJournal(dir + MapJournalName, dir + "VMAP.DAT", dir + WorldFileName)) {
        case JournalState::BeforeIndex:
            return "left by a save that shifted VMAP.DAT in place and was cut short before VWORLD.DAT was "
                   "replaced; opening the world or the repair puts VMAP.DAT back as VWORLD.DAT expects it";
        case JournalState::AfterIndex:
            return "left by a save that shifted VMAP.DAT in place and finished; opening the world or the repair "
                   "removes it";
        case JournalState::NotWhole:
        case JournalState::Unproven:
            break;
    }
    return "no save of this world can be shown to have left it (it is not whole, or neither index it "
           "holds fits the world); opening the world moves it aside";
}

// Leftovers of a save that was cut short, as opening the world judges them:
// each is a problem that opening the world or the repair settles.
void CheckLeftovers(const std::string& dir, Findings& out) {
    // MovedWorldFileIsWaiting takes no folder as an argument, so the shared WorldDir has to be set
    // before it is called. It keeps this value after the check returns.
    WorldDir = dir;
    if (FileExists(dir + MovedWorldName)) {
        out.push_back({MovedWorldName, 0,
                       MovedWorldFileIsWaiting()
                           ? "left by a save that was cut short before its last step: its index fits VMAP.DAT and "
                             "that of VWORLD.DAT does not; it is still to be renamed to VWORLD.DAT"
                           : "no save of this world can be shown to have left it (its index does not fit VMAP.DAT, "
                             "or that of VWORLD.DAT does); opening the world moves it aside"});
    }
    if (FileExists(dir + MovedMapName)) {
        out.push_back({MovedMapName, 0,
                       "left by a save that was cut short, or by something else: VMAP.DAT and VWORLD.DAT do not "
                       "depend on it; opening the world moves it aside"});
    }
    if (FileExists(dir + MapJournalName)) out.push_back({MapJournalName, 0, MapJournalLeftover(dir)});
    if (FileExists(dir + WorldTempName)) {
        out.push_back({WorldTempName, 0,
                       "left by a save of VWORLD.DAT that was cut short; VWORLD.DAT is as it was, and opening the "
                       "world moves it aside"});
    }
}

// Changes only the letters a to z, whatever the locale, so that file names compare the same in
// either case.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}

// An empty text does not count as digits. The callers rely on it: a name with nothing between the
// prefix and ".rec", or with a bare dot behind it, is then no recovery file.
bool IsDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HasMap(const StoredWorld& world, uint32_t number) {
    return std::any_of(world.Index.begin(), world.Index.end(),
                       [&](const MapIndexEntry& entry) { return entry.Number == number; });
}

// What a recovery file is, by its name; empty for any other file.
std::string RecoveryFileNote(const std::string& name, const StoredWorld& world) {
    const std::string prefix = "tessamir-";
    if (!name.starts_with(prefix)) return {};
    const size_t rec = name.find(".rec");
    if (rec == std::string::npos) return {};
    // The prefix holds no dot, so ".rec" can only be found behind it and the length cannot fall
    // below zero. For "tessamir-12.rec.3" this gives "12", and the tail is ".3", a file that was
    // set aside.
    const std::string what = name.substr(prefix.size(), rec - prefix.size());
    const std::string tail = name.substr(rec + 4);
    if (what != "template" && !IsDigits(what)) return {};
    if (tail == "$") return "left by the writing of a recovery file that was cut short";
    if (!tail.empty()) {
        if (tail[0] != '.' || !IsDigits(tail.substr(1))) return {};
        return "a recovery file that was set aside, not used; look at it, and remove it when it is not needed";
    }
    if (what == "template") return "changes to the template kept when Tessamir was cut off; opening the template offers them";
    const std::string map = "changes to map " + what + " kept when Tessamir was cut off; ";
    // The length is tested before the conversion: five digits are at most 99,999, which fits,
    // while a long row of digits would make std::stoul throw.
    return map + (what.size() <= 5 && HasMap(world, uint32_t(std::stoul(what)))
                      ? "opening the map offers them"
                      : "the world has no such map, and opening the world sets the file aside");
}

// What one of the other files a world folder may hold is, by its name; empty
// for the world's own files and any file that is none of these.
std::string LeftFileNote(const std::string& name, const StoredWorld& world) {
    const std::string upper = Upper(name);
    const size_t dot = upper.find('.');
    // The name is split at its first dot, so "VWORLD.BA$~" has the extension "BA$~". Without a dot
    // the whole name is the stem.
    const std::string stem = upper.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : upper.substr(dot + 1);
    if (stem == "VWORLD" || stem == "VMAP") {
        if (extension.size() == 3 && IsDigits(extension)) {
            return "a leftover of a save that was cut short, moved aside when the world was opened; look at it, "
                   "and remove it when it is not needed";
        }
        if (extension == "BA$" || extension == "BA$~") {
            return "left by a backup that was cut short; VWORLD.BAK and VMAP.BAK are as they were, and the next "
                   "backup writes over it";
        }
        // Only the world file has such copies, with an R and two digits, as in VWORLD.R01.
        if (stem == "VWORLD" && extension.size() == 3 && extension[0] == 'R' && IsDigits(extension.substr(1))) {
            return "the world file as it was before a repair";
        }
        return {};
    }
    // The name goes on as it was found, not in capitals, because the recovery names are compared
    // in lower case.
    return RecoveryFileNote(name, world);
}

// Files worth a look that are no fault of the world: what was moved aside, a
// backup's temporaries, recovery files.
void NoteOtherFiles(const std::string& dir, const StoredWorld& world, Findings& out) {
    std::vector<platform::DosDirEntry> entries;
    // These are only hints, so a folder that cannot be listed gives no finding.
    if (platform::DosListDirectory(dir, entries) != platform::DosOk) return;
    for (const platform::DosDirEntry& entry : entries) {
        if (entry.IsDirectory) continue;
        const std::string note = LeftFileNote(entry.Name, world);
        // The last value marks the finding as a note, which keeps it out of the number of problems
        // and so out of the exit code.
        if (!note.empty()) out.push_back({entry.Name, 0, note, true});
    }
}

// Having no backup at all is fine, but one file without the other is a fault, as an index is of
// use only with the map file it belongs to.
void CheckBackups(const std::string& dir, Findings& out) {
    const bool world = FileExists(dir + "VWORLD.BAK");
    const bool map = FileExists(dir + "VMAP.BAK");
    if (world != map) {
        out.push_back({world ? "VMAP.BAK" : "VWORLD.BAK", 0,
                       std::string("missing, while ") + (world ? "VWORLD.BAK" : "VMAP.BAK") +
                           " is there: the backup is not whole"});
        return;
    }
    if (!world) return;
    const StoredWorld backup = ReadStoredWorld(dir + "VWORLD.BAK");
    if (backup.Result != platform::DosOk) {
        out.push_back({"VWORLD.BAK", 0, "could not be read"});
        return;
    }
    CheckHeader("VWORLD.BAK", backup, out);
    // Only the layout is checked here, not what the maps hold, so the item count of 0 is never
    // used.
    CheckMaps(dir, "VWORLD.BAK", "VMAP.BAK", backup, 0, false, out);
}

}  // namespace

// A world file that is missing or cannot be read ends the check, since the other checks need its
// index. Any other fault is added to the list and the checks go on, so one run shows as much as
// possible. The findings come in the order of the checks; they are sorted only for printing.
std::vector<WorldFinding> CheckWorldFiles(const std::string& dir) {
    Findings out;
    const std::string worldName = CurrentWorldFileName(dir);
    const StoredWorld world = ReadStoredWorld(dir + worldName);
    if (!world.Exists) {
        out.push_back({WorldFileName, 0, "missing: this directory holds no world"});
        return out;
    }
    if (world.Result != platform::DosOk) {
        out.push_back({worldName, 0, "could not be read"});
        return out;
    }
    CheckHeader(worldName, world, out);
    CheckIndexFields(worldName, world, out);
    const uint32_t items = CheckItemFile(dir, out);
    CheckMaps(dir, worldName, "VMAP.DAT", world, items, true, out);
    CheckPositionFile(dir, out);
    CheckLeftovers(dir, out);
    CheckBackups(dir, out);
    NoteOtherFiles(dir, world, out);
    return out;
}

namespace {

std::string ProblemsText(size_t n) { return Num(n) + (n == 1 ? " problem" : " problems"); }

size_t CountProblems(const Findings& findings) {
    return static_cast<size_t>(
        std::count_if(findings.begin(), findings.end(), [](const WorldFinding& f) { return !f.Note; }));
}

// The findings of each file by their offsets, the files in the order they
// were first found, so that a reader can go through a file from its start.
std::vector<const WorldFinding*> InFileOrder(const Findings& findings) {
    // The order of first appearance is the rank of a file: findings for VWORLD.DAT at 21, VMAP.DAT
    // at 900 and VWORLD.DAT at 0 come out as VWORLD.DAT 0 and 21, then VMAP.DAT 900. The sort is
    // stable, so findings at the same offset keep the order of the checks. The result points into
    // the list passed in, which must outlive it.
    std::vector<std::string> files;
    std::vector<const WorldFinding*> ordered;
    for (const WorldFinding& f : findings) {
        if (std::find(files.begin(), files.end(), f.File) == files.end()) files.push_back(f.File);
        ordered.push_back(&f);
    }
    const auto rank = [&files](const WorldFinding* f) {
        return std::find(files.begin(), files.end(), f->File) - files.begin();
    };
    std::stable_sort(ordered.begin(), ordered.end(), [&](const WorldFinding* a, const WorldFinding* b) {
        const auto ra = rank(a), rb = rank(b);
        return ra != rb ? ra < rb : a->Offset < b->Offset;
    });
    return ordered;
}

void PrintFindings(const std::string& shown, const Findings& findings, const char* suffix, std::ostream& out) {
    for (const WorldFinding* f : InFileOrder(findings)) {
        if (!f->Note) out << shown << '/' << f->File << ": offset " << f->Offset << ": " << f->What << suffix << '\n';
    }
}

void PrintFileNotes(const std::string& shown, const Findings& findings, std::ostream& out) {
    for (const WorldFinding& f : findings) {
        if (f.Note) out << shown << '/' << f.File << ": note: " << f.What << '\n';
    }
}

std::string NotesText(const Findings& findings) {
    const size_t notes = findings.size() - CountProblems(findings);
    if (notes == 0) return {};
    return "; " + Num(notes) + (notes == 1 ? " file" : " files") + " to look at";
}

void PrintNotes(const std::string& shown, const std::vector<RepairNote>& notes, const char* label,
                std::ostream& out) {
    for (const RepairNote& note : notes) out << shown << '/' << note.File << ": " << label << note.What << '\n';
}

bool IsWorldDir(const std::string& dir) { return FileExists(dir + WorldFileName); }

// The folder as the file system knows it, however it was reached; empty when
// that cannot be told.
std::string RealFolder(const std::string& dir) {
    // The form with an error code does not throw when a folder has vanished or may not be entered.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(dir, error);
    return error ? std::string() : real.string();
}

// A folder reached twice (a link to a folder above it, or two links to one
// folder) is searched once: a link that loops would otherwise show its worlds
// again at every level.
void SearchWorlds(const std::string& dir, const std::string& shown, int depth, std::vector<std::string>& found,
                  std::set<std::string>& searched) {
    std::vector<platform::DosDirEntry> entries;
    const std::string real = RealFolder(dir);
    // If the real path is not known, the folder is searched all the same; the depth limit then
    // still ends a loop of links.
    if (!real.empty() && !searched.insert(real).second) return;
    if (depth > MaxSearchDepth || platform::DosListDirectory(dir, entries) != platform::DosOk) return;
    for (const platform::DosDirEntry& entry : entries) {
        if (!entry.IsDirectory) continue;
        const std::string path = dir + platform::DirSeparator + entry.Name;
        const std::string name = shown.empty() ? entry.Name : shown + platform::DirSeparator + entry.Name;
        // A folder that is a world is not searched any further, so a world lying inside another
        // one is not listed. Its real path goes into the same set, so a second link to it does not
        // list it again.
        if (!IsWorldDir(path + platform::DirSeparator)) {
            SearchWorlds(path, name, depth + 1, found, searched);
        } else if (const std::string world = RealFolder(path); world.empty() || searched.insert(world).second) {
            found.push_back(name);
        }
    }
}

// Stops at one character so that the root folder "/" stays as it is; "world//" becomes "world".
// RunCheck puts one separator back when it passes the folder on.
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == platform::DirSeparator) path.pop_back();
    return path;
}

}  // namespace



// The name in shown is only for printing, while dir is used to reach the files and must end in a
// separator. The result is true when no problem is left, after the repair if one was asked for.
bool CheckWorld(const std::string& shown, const std::string& dir, bool repair, std::ostream& out, std::ostream&) {
    const Findings before = CheckWorldFiles(dir);
    const size_t found = CountProblems(before);
    const std::string foundText = found == 0 ? "no problems" : ProblemsText(found);
    PrintFindings(shown, before, "", out);
    if (!repair) {
        PrintFileNotes(shown, before, out);
        out << shown << ": " << foundText << " found" << NotesText(before) << '\n';
        return found == 0;
    }
    const RepairResult repaired = RepairWorldFiles(dir);
    PrintNotes(shown, repaired.Done, "put right: ", out);
    PrintNotes(shown, repaired.LeftAlone, "not put right: ", out);
    // The files are checked afresh after the repair, so the number left comes from what is on disk
    // now and not from what the repair says it did.
    const Findings after = CheckWorldFiles(dir);
    PrintFindings(shown, after, " (left as it is)", out);
    PrintFileNotes(shown, after, out);
    const size_t left = CountProblems(after);
    out << shown << ": " << foundText << " found, " << Num(left) << " left" << NotesText(after) << '\n';
    return left == 0;
}

std::vector<std::string> FindWorlds(const std::string& start) {
    std::vector<std::string> found;
    if (IsWorldDir(start + platform::DirSeparator)) return {start};
    std::set<std::string> searched;
    // For the current directory the shown name starts empty, so the worlds appear as "name" and
    // not as "./name".
    SearchWorlds(start, start == "." ? std::string() : start, 0, found, searched);
    return found;
}

// Returns 0 when all worlds are without problems, 1 when a problem remains or a folder cannot be
// checked, and 2 when the command line is wrong. Arguments are taken in order, so --help counts
// only if no unknown option comes before it.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char* const usage = "usage: tessamir check [--repair] [WORLD-DIR...]\n";
    bool repair = false;
    bool operandsOnly = false;  // after "--", a folder may be named "-x"
    std::vector<std::string> dirs;
    for (const std::string& arg : args) {
        // A single "-" and an empty argument are taken as folders, not as options.
        if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
            dirs.push_back(WithoutTrailingSeparators(arg));
        } else if (arg == "--") {
            operandsOnly = true;
        } else if (arg == "--repair") {
            repair = true;
        } else if (arg == "--help" || arg == "-h") {
            out << usage;
            return 0;
        } else {
            err << "tessamir check: unknown option " << arg << '\n' << usage;
            return 2;
        }
    }
    // This comes before the search for worlds below, so --repair without a folder is refused and
    // cannot change a world that was merely found.
    if (repair && dirs.size() != 1) {
        err << "usage: tessamir check --repair WORLD-DIR (one world at a time)\n";
        return 2;
    }
    if (dirs.empty()) {
        dirs = FindWorlds(".");
        if (dirs.empty()) {
            err << "tessamir check: no world below the current directory\n";
            return 1;
        }
    }
    bool sound = true;
    for (const std::string& dir : dirs) {
        bool isDirectory = false;
        if (!platform::DosQueryEntry(dir, isDirectory) || !isDirectory) {
            // The entry is asked for once more to tell a file from a name that does not exist.
            err << "tessamir check: " << dir
                << (platform::DosQueryEntry(dir, isDirectory) ? ": not a directory\n" : ": no such directory\n");
            sound = false;
            continue;
        }
        // CheckWorld stands on the left of the "and" so that it runs for each folder; the other
        // way round, the first world with a problem would keep the rest from being checked.
        sound = CheckWorld(dir, dir + platform::DirSeparator, repair, out, err) && sound;
    }
    return sound ? 0 : 1;
}
