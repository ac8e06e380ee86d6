// `tessamir export` on a fuzzed world: the first two bytes give the length of
// VWORLD.DAT, the third which exports run (bit 0 ANSI art, bit 1 the web page,
// bit 2 the PNG picture, bit 3 the atlas), the fourth which map (an index
// entry, counted round the index, or from 0xF0 on a number the index may not
// hold); then come the world file and the map file. Every export leaves the
// world's files as they were, gives its exit code by what the files hold,
// leaves its file whole or none at all, and writes what its format promises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "commands/consolefont.h"
#include "commands/export.h"
#include "fuzz_support.h"

using namespace fuzzing;

namespace {

using Folder = std::map<std::string, Bytes>;

// Inputs stay small so that each runs fast: a few index entries, a few maps.
constexpr size_t HeaderBytes = 3226;
constexpr size_t EntryBytes = 7;
constexpr size_t MaxEntries = 24;
constexpr size_t RecordBytes = 8043;
constexpr size_t MaxInputBytes = HeaderBytes + MaxEntries * EntryBytes + 8 * RecordBytes;
constexpr uint16_t GridColumns = 240, GridMaps = 60 * 240;
constexpr int16_t MaxHotSpots = 1600;

struct Entry {
    uint16_t Number = 0;
    int32_t Offset = 0;
};

struct FuzzWorld {
    Bytes WorldFile, MapFile;
    std::vector<Entry> Entries;
    uint8_t Exports = 0, Choice = 0;
};

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

FuzzWorld SplitInput(const uint8_t* data, size_t size) {
    FuzzWorld world;
    const size_t wanted = std::min(size_t{Le16(data)}, HeaderBytes + MaxEntries * EntryBytes + EntryBytes - 1);
    world.Exports = data[2];
    world.Choice = data[3];
    const size_t worldBytes = std::min(size - 4, wanted);
    world.WorldFile.assign(data + 4, data + 4 + worldBytes);
    world.MapFile.assign(data + 4 + worldBytes, data + size);
    for (size_t at = HeaderBytes; at + EntryBytes <= worldBytes; at += EntryBytes) {
        const uint8_t* p = world.WorldFile.data() + at;
        world.Entries.push_back({Le16(p), static_cast<int32_t>(Le32(p + 2))});
    }
    return world;
}

// The map number the export is asked for.
uint16_t ChosenNumber(const FuzzWorld& world) {
    if (world.Choice >= 0xF0 || world.Entries.empty()) {
        constexpr uint16_t Numbers[] = {0, 1, 2, 240, 241, 14400, 14401, 65535};
        return Numbers[world.Choice % 8];
    }
    return world.Entries[world.Choice % world.Entries.size()].Number;
}

// The record the editor reads for the number: the first entry's, when the map
// file holds it whole and its hot-spot count is one a map can have.
const uint8_t* ReadableRecord(const FuzzWorld& world, uint16_t number) {
    if (world.WorldFile.size() < HeaderBytes) return nullptr;
    const auto entry = std::find_if(world.Entries.begin(), world.Entries.end(),
                                    [&](const Entry& e) { return e.Number == number; });
    if (entry == world.Entries.end() || entry->Offset < 0) return nullptr;
    if (size_t(entry->Offset) + RecordBytes > world.MapFile.size()) return nullptr;
    const uint8_t* record = world.MapFile.data() + entry->Offset;
    const auto count = static_cast<int16_t>(Le16(record + 41));
    return count >= 0 && count <= MaxHotSpots ? record : nullptr;
}

Folder FolderBytes(const std::filesystem::path& folder) {
    Folder files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return files;
}

bool HaveConsoleFont() {
    static const bool have = [] {
        ConsoleFont font;
        std::string message;
        return FindConsoleFont(DefaultFontFolders(), font, message);
    }();
    return have;
}

// Runs one export into an empty output folder; the folder afterwards holds
// the file whole or, when the export failed, nothing at all.
// What the last export said on standard error.
std::string LastErrors;

int Export(const FuzzPc& pc, const std::string& mapArgument, const std::string& fileName, Bytes& written) {
    const std::filesystem::path out = pc.World().parent_path() / "OUT";
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    const Folder before = FolderBytes(pc.World());
    std::ostringstream printed, errors;
    const int code = RunExport({pc.World().string(), mapArgument, (out / fileName).string()}, printed, errors);
    LastErrors = errors.str();
    Require(FolderBytes(pc.World()) == before, "an export leaves the world's files as they were");
    const Folder left = FolderBytes(out);
    if (code != 0) {
        Require(left.empty(), "a failed export leaves no file behind");
        Require(!errors.str().empty(), "a failed export says why");
        return code;
    }
    Require(left.size() == 1 && left.begin()->first == fileName, "an export leaves its own file and no other");
    written = left.begin()->second;
    return code;
}

// The body of ANSI art holds no byte a terminal acts on but the line ends and
// complete colour sequences.
void CheckAnsiBody(const Bytes& art, size_t end) {
    for (size_t i = 0; i < end; ++i) {
        const uint8_t c = art[i];
        if (c == 0x1B) {
            Require(i + 1 < end && art[i + 1] == '[', "an escape in the art begins a colour sequence");
            i += 2;
            while (i < end && ((art[i] >= '0' && art[i] <= '9') || art[i] == ';')) ++i;
            Require(i < end && art[i] == 'm', "a colour sequence in the art is complete");
        } else if (c == '\r') {
            Require(i + 1 < end && art[i + 1] == '\n', "a line of the art ends in CR LF");
            ++i;
        } else {
            Require(c != 7 && c != 8 && c != 9 && c != 10 && c != 0x1A, "the art holds no control a terminal acts on");
        }
    }
}

void CheckAnsi(const Bytes& art, const uint8_t* record) {
    Require(art.size() > 129, "ANSI art holds a picture and its SAUCE record");
    const uint8_t* sauce = art.data() + art.size() - 128;
    Require(std::memcmp(sauce, "SAUCE00", 7) == 0, "ANSI art ends in a SAUCE record");
    Require(art[art.size() - 129] == 0x1A, "an end-of-file byte stands before the SAUCE record");
    Require(Le32(sauce + 90) == art.size() - 129, "the SAUCE record gives the size of the picture");
    Require(Le16(sauce + 96) == 80 && Le16(sauce + 98) == 20, "the SAUCE record gives 80 x 20 cells");
    const size_t nameLength = std::min<size_t>(record[0], 20);
    Bytes title(record + 1, record + 1 + nameLength);
    // A title is shown as text: what a viewer would act on, and a zero byte
    // that would end it early, are blanks there.
    for (uint8_t& c : title) {
        if (c == 0 || c == 7 || c == 8 || c == 9 || c == 10 || c == 13 || c == 0x1A || c == 0x1B) c = ' ';
    }
    title.resize(35, ' ');
    Require(std::equal(title.begin(), title.end(), sauce + 7), "the SAUCE title is the map's name");
    CheckAnsiBody(art, art.size() - 129);
}

bool IsUtf8(const Bytes& text) {
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = text[i];
        const size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        if (more == 9 || i + more >= text.size()) return false;
        for (size_t k = 1; k <= more; ++k) {
            if ((text[i + k] & 0xC0) != 0x80) return false;
        }
        i += more + 1;
    }
    return true;
}

// A page of the map: UTF-8 with no control character, one box per cell, so
// that nothing of the map's name or cells was taken for markup.
void CheckPage(const Bytes& page) {
    Require(IsUtf8(page), "the web page is UTF-8");
    Require(std::none_of(page.begin(), page.end(), [](uint8_t c) { return c < 0x20 && c != '\n'; }),
            "the web page holds no control character");
    const std::string text(page.begin(), page.end());
    Require(text.starts_with("<!DOCTYPE html>"), "the web page says what it is");
    size_t boxes = 0;
    for (size_t at = text.find("<span"); at != std::string::npos; at = text.find("<span", at + 1)) ++boxes;
    Require(boxes == 1600, "the web page holds one box for each of the 1600 cells");
    Require(text.find("<title>") != std::string::npos && text.find("</title>") != std::string::npos &&
                std::count(text.begin(), text.end(), '<') == std::count(text.begin(), text.end(), '>'),
            "the map's name and cells come out as text, not markup");
}

// The size a PNG file states in its header; the file must end in its end chunk.
void CheckPng(const Bytes& png, uint32_t width, uint32_t height, const char* property) {
    static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t End[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    Require(png.size() >= 33 + 12 && std::memcmp(png.data(), Signature, 8) == 0 &&
                std::memcmp(png.data() + 12, "IHDR", 4) == 0,
            "a PNG file begins with its header");
    Require(std::memcmp(png.data() + png.size() - 12, End, 12) == 0, "a PNG file is written to its end");
    Require(Be32(png.data() + 16) == width && Be32(png.data() + 20) == height, property);
}

struct GridRectangle {
    uint32_t FirstRow = 61, LastRow = 0, FirstColumn = 241, LastColumn = 0;
    bool Empty() const { return LastRow == 0; }
};

// The grid positions of the maps the index lists, each number once.
GridRectangle ListedRectangle(const FuzzWorld& world) {
    GridRectangle grid;
    for (const Entry& entry : world.Entries) {
        if (entry.Number == 0 || entry.Number > GridMaps) continue;
        const uint32_t row = (entry.Number - 1u) / GridColumns + 1, column = (entry.Number - 1u) % GridColumns + 1;
        grid.FirstRow = std::min(grid.FirstRow, row), grid.LastRow = std::max(grid.LastRow, row);
        grid.FirstColumn = std::min(grid.FirstColumn, column), grid.LastColumn = std::max(grid.LastColumn, column);
    }
    return grid;
}

void ExportMap(const FuzzPc& pc, const FuzzWorld& world, const char* fileName) {
    const uint16_t number = ChosenNumber(world);
    Bytes written;
    const int code = Export(pc, std::to_string(number), fileName, written);
    if (number == 0 || number > GridMaps) {
        Require(code == 2, "a map number off the grid is refused as a wrong argument");
        return;
    }
    const uint8_t* record = ReadableRecord(world, number);
    Require(code != 0 || record != nullptr, "a map whose record cannot be read is not exported");
    if (code != 0) {
        // A whole record may still be refused: its bytes may be another map's.
        Require(record == nullptr || LastErrors.find(" is not exported: ") != std::string::npos,
                "a map with a whole record is refused only for a doubt on its place");
        return;
    }
    const std::string name = fileName;
    if (name.ends_with(".ans")) CheckAnsi(written, record);
    if (name.ends_with(".html")) CheckPage(written);
    if (name.ends_with(".png")) CheckPng(written, 640, 320, "the picture of a map is 640 x 320");
}

void ExportAtlas(const FuzzPc& pc, const FuzzWorld& world) {
    Bytes written;
    const int code = Export(pc, "--atlas", "world.png", written);
    const GridRectangle grid = ListedRectangle(world);
    const bool readable = world.WorldFile.size() >= HeaderBytes && !grid.Empty();
    Require((code == 0) == readable, "the atlas is drawn when, and only when, the index lists a map on the grid");
    if (code != 0) return;
    // A map is 40 x 20 pixels with a one-pixel line round each.
    const uint32_t width = (grid.LastColumn - grid.FirstColumn + 1) * 41 + 1;
    const uint32_t height = (grid.LastRow - grid.FirstRow + 1) * 21 + 1;
    CheckPng(written, width, height, "the atlas spans the grid rectangle of the listed maps");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > MaxInputBytes) return 0;
    FuzzPc pc;
    const FuzzWorld world = SplitInput(data, size);
    WriteBytes(pc.World() / "VWORLD.DAT", world.WorldFile);
    WriteBytes(pc.World() / "VMAP.DAT", world.MapFile);
    RunProgram("the exports", [&] {
        if (world.Exports & 1) ExportMap(pc, world, "map.ans");
        if (world.Exports & 2) ExportMap(pc, world, "map.html");
        if ((world.Exports & 4) && HaveConsoleFont()) ExportMap(pc, world, "map.png");
        if (world.Exports & 8) ExportAtlas(pc, world);
    });
    return 0;
}
