// VWORLD.DAT: the bytes are the world file of the one world below the start
// directory, beside a map file of two maps. The world list reads its name, the
// world is loaded, its template drawn, the aerial view shows and walks its
// index (marking and removing a map on the way), and the index is written
// back: what is written must read back the same. A map of the index is then
// saved with one hot spot more, which moves the maps behind it; with an index
// that does not match the map file the save must be refused and leave both
// files as they were.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <list>

#include "fuzz_support.h"
#include "mapstore/aerial.h"
#include "editor/modes.h"
#include "mapstore/mapfile.h"
#include "shell/worldfile.h"
#include "shell/worldselect.h"
#include "spots/hotspots.h"
#include "toolkit/screen.h"

using namespace fuzzing;

namespace {

constexpr size_t HeaderBytes = sizeof(WorldHeaderRecord);
constexpr size_t EntryBytes = sizeof(MapIndexEntry);

Bytes TwoMaps() {
    Bytes file;
    for (int i = 0; i < 2; ++i) {
        MapRecord record;
        record.Name.SetClean(i == 0 ? "First" : "Second");
        const Bytes bytes = BytesOf(record);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return file;
}

void CheckWorldList(const Bytes& input) {
    const std::vector<WorldEntry> worlds = ScanWorlds();
    if (input.size() < sizeof(PString<20>)) {
        Require(worlds.empty(), "a world file without a whole name is not listed");
        return;
    }
    PString<20> stored;
    std::memcpy(&stored, input.data(), sizeof stored);
    const std::string expected = stored.Empty() ? std::string("WORLD1") : stored.Get();
    Require(worlds.size() == 1 && worlds[0].Name == expected && worlds[0].Dir == "WORLD1",
            "the world list shows the stored name, or the directory's for an empty one");
}

WorldHeaderRecord ExpectedHeader(const Bytes& input) {
    WorldHeaderRecord header;
    if (!input.empty()) std::memcpy(&header, input.data(), std::min(input.size(), HeaderBytes));
    const MapWindowRect& w = header.MapWindow;
    if (!(w.X1 >= 1 && w.X1 <= w.X2 && w.X2 <= 80 && w.Y1 >= 1 && w.Y1 <= w.Y2 && w.Y2 <= 20)) {
        header.MapWindow = MapWindowRect{};
    }
    return header;
}

// The header a write puts where the file held none whole: the one in memory
// with its template flag made anew from the cells, except that a map window
// the editor could not use goes back as the file held it, and with it the
// file's flag unless a cell of the template says otherwise.
WorldHeaderRecord ExpectedStoredHeader(const Bytes& input) {
    WorldHeaderRecord file;
    if (!input.empty()) std::memcpy(&file, input.data(), std::min(input.size(), HeaderBytes));
    WorldHeaderRecord header = ExpectedHeader(input);
    const MapWindowRect& w = header.MapWindow;
    bool differs = !(w.X1 == 1 && w.Y1 == 1 && w.X2 == 80 && w.Y2 == 20);
    for (const auto& column : header.Template)
        for (const TemplateCell& cell : column) differs = differs || cell.Char != 0x20 || cell.Attr != 0x0F;
    header.HasTemplate = differs ? 1 : 0;
    if (BytesOf(file.MapWindow) != BytesOf(header.MapWindow)) {
        header.MapWindow = file.MapWindow;
        if (header.HasTemplate == 0) header.HasTemplate = file.HasTemplate;
    }
    return header;
}

void CheckLoaded(const Bytes& input) {
    Require(BytesOf(WorldHeader) == BytesOf(ExpectedHeader(input)),
            "the header is the file's, with an unusable map window replaced");
    const size_t whole = input.size() >= HeaderBytes ? (input.size() - HeaderBytes) / EntryBytes : 0;
    const size_t expected = std::min<size_t>(whole, UINT16_MAX);
    Require(MapCount == MapIndex.size() && MapCount == expected,
            "the index holds every whole entry of the file");
    Require(IndexBytes(MapIndex) ==
                Bytes(input.begin() + static_cast<std::ptrdiff_t>(std::min(input.size(), HeaderBytes)),
                      input.begin() + static_cast<std::ptrdiff_t>(std::min(input.size(), HeaderBytes + expected * EntryBytes))),
            "the entries are the file's, in file order");
}

void CheckTemplate() {
    for (int row = 22; row <= 24; ++row)
        for (int column = 1; column <= 80; ++column)
            Require(CharAt(column, row) == ' ' && AttrAt(column, row) == 0x0F, "rows 22 to 24 are blanked");
    if (WorldHeader.HasTemplate != 1) return;
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            const TemplateCell& cell = WorldHeader.Template[column - 1][row - 1];
            Require(CharAt(column, row) == cell.Char && AttrAt(column, row) == cell.Attr,
                    "the template is drawn cell by cell");
        }
    }
}

// Every position in view shows a mark exactly when the index holds a map for it.
void CheckMarks(const AerialViewState& view) {
    for (int row = 1; row <= 20; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const int gridRow = view.TopRow + row - 1;
            const int gridColumn = view.LeftColumn + column - 1;
            const auto number = static_cast<uint16_t>((gridRow - 1) * 240 + gridColumn);
            const MapIndexEntry* last = nullptr;
            for (const MapIndexEntry& entry : MapIndex)
                if (entry.Number == number) last = &entry;
            Require(CharAt(column, row) == (last != nullptr ? 0xB0 : ' '),
                    "the aerial view marks the indexed maps and nothing else");
            uint8_t attribute = 0;
            if (last != nullptr && MarkerColour(last->Marker, attribute)) {
                Require(AttrAt(column, row) == attribute, "a mark has the colour of its marker");
            }
        }
    }
}

// The position of the index entry the input's length picks, or the middle of
// the grid; the aerial view starts there, and the map there is saved.
void GoToPickedMap(size_t pick) {
    CurRow = 30;
    CurCol = 120;
    if (MapIndex.empty()) return;
    const uint16_t number = std::next(MapIndex.begin(), static_cast<std::ptrdiff_t>(pick % MapIndex.size()))->Number;
    if (number < 1 || number > 14400) return;
    CurRow = static_cast<uint16_t>((number - 1) / 240 + 1);
    CurCol = static_cast<uint16_t>((number - 1) % 240 + 1);
}

void WalkAerialView(FuzzPc& pc, size_t pick) {
    GoToPickedMap(pick);
    AerialViewState view;
    bool checked = false;
    pc.OnEachWait([&] {
        if (!checked && CurMode == 5) CheckMarks(view);
        checked = true;
    });
    pc.QueueKeys({'v' | 0x2F00, KeyRight, KeyDown, 'v' | 0x2F00, KeyLeft, KeyUp, KeyDelete, 's' | 0x1F00,
                  KeyTab, KeyEsc});
    Require(!AerialView(1, 1, 80, 20, view), "Esc leaves the aerial view without a choice");
    pc.OnEachWait({});
    Require(CurRow >= 1 && CurRow <= 60 && CurCol >= 1 && CurCol <= 240, "the position stays on the grid");
}

void CheckWrittenBack(FuzzPc& pc, const Bytes& input) {
    const Bytes before = ReadBytes(pc.World() / "VWORLD.DAT");
    const bool hadHeader = before.size() >= HeaderBytes;
    if (!SaveMapIndex()) return;
    const Bytes after = ReadBytes(pc.World() / "VWORLD.DAT");
    const Bytes header = hadHeader ? Bytes(before.begin(), before.begin() + HeaderBytes)
                                   : BytesOf(ExpectedStoredHeader(input));
    Bytes expected = header;
    const Bytes index = IndexBytes(MapIndex);
    expected.insert(expected.end(), index.begin(), index.end());
    Require(after == expected, "the index is written behind the header the file held");

    const std::list<MapIndexEntry> kept = MapIndex;
    LoadWorld();
    Require(IndexBytes(MapIndex) == IndexBytes(kept), "the index written reads back the same");
    const WorldHeaderRecord shown = WorldHeader;
    if (!SaveWorldHeader()) return;
    const Bytes again = ReadBytes(pc.World() / "VWORLD.DAT");
    Require(again.size() == after.size() &&
                std::equal(after.begin() + HeaderBytes, after.end(), again.begin() + HeaderBytes),
            "writing the header leaves the index in the file as it was");
    LoadWorld();
    Require(BytesOf(WorldHeader) == BytesOf(ExpectedHeader(again)) &&
                std::memcmp(&WorldHeader.Template, &shown.Template, sizeof shown.Template) == 0,
            "the header written reads back the same");
    Require(IndexBytes(MapIndex) == IndexBytes(kept), "the index survives a header write");
}

void SaveWithOneMoreSpot(const FuzzPc& pc, size_t pick) {
    GoToPickedMap(pick);
    const Bytes map = ReadBytes(pc.World() / "VMAP.DAT");
    const Bytes world = ReadBytes(pc.World() / "VWORLD.DAT");
    if (!ReadMap(MapNumberOf(CurRow, CurCol))) return;
    HotSpot spot;
    spot.Column = 1;
    spot.Row = 1;
    spot.Command.SetClean("KRE MORE");
    AppendHotSpot(spot);
    if (!WriteMap()) {
        Require(ReadBytes(pc.World() / "VMAP.DAT") == map && ReadBytes(pc.World() / "VWORLD.DAT") == world,
                "a refused save leaves both files as they were");
        return;
    }
    const Bytes saved = ReadBytes(pc.World() / "VWORLD.DAT");
    Require(saved.size() >= HeaderBytes && Bytes(saved.begin() + HeaderBytes, saved.end()) == IndexBytes(MapIndex),
            "a save leaves the index on disk as it is held");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPc pc;
    const Bytes input(data, data + size);
    WriteBytes(pc.World() / "VWORLD.DAT", input);
    WriteBytes(pc.World() / "VMAP.DAT", TwoMaps());
    RunProgram("world list", [&] { CheckWorldList(input); });
    RunProgram("load", [&] {
        LoadWorld();
        CheckLoaded(input);
    });
    RunProgram("template", [&] {
        DrawTemplate();
        CheckTemplate();
    });
    RunProgram("aerial view", [&] { WalkAerialView(pc, size); });
    RunProgram("index written back", [&] { CheckWrittenBack(pc, input); });
    RunProgram("save that moves maps", [&] { SaveWithOneMoreSpot(pc, size / 7); });
    return 0;
}
