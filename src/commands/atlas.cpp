#include "commands/atlas.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "commands/deflatepieces.h"
#include "commands/mappicture.h"
#include "commands/parallel.h"
#include "commands/pngwriter.h"
#include "mapstore/maplayout.h"
#include "platform/dosfile.h"

namespace {

constexpr uint16_t GridRows = 60, GridColumns = 240;

// Threads beyond these gain little: the reading shares the memory's bandwidth.
constexpr unsigned MostThreads = 4;
// Each reader has its window of the file; fewer maps are not worth one.
constexpr size_t LeastMapsForAReader = 128;

uint16_t RowOf(uint16_t number) { return static_cast<uint16_t>((number - 1) / GridColumns + 1); }
uint16_t ColumnOf(uint16_t number) { return static_cast<uint16_t>((number - 1) % GridColumns + 1); }

// The entries the editor finds (the first for each number on the grid), in
// file order, so that the map file is read from start to end.
std::vector<MapIndexEntry> MapsInFileOrder(const std::list<MapIndexEntry>& index) {
    std::vector<bool> seen(size_t{GridRows} * GridColumns + 1);
    std::vector<MapIndexEntry> maps;
    for (const MapIndexEntry& entry : index) {
        if (entry.Number == 0 || entry.Number > GridRows * GridColumns || seen[entry.Number]) continue;
        seen[entry.Number] = true;
        maps.push_back(entry);
    }
    std::stable_sort(maps.begin(), maps.end(),
                     [](const MapIndexEntry& a, const MapIndexEntry& b) { return a.Offset < b.Offset; });
    return maps;
}

AtlasResult FrameOf(const std::vector<MapIndexEntry>& maps) {
    AtlasResult atlas;
    atlas.FirstRow = GridRows, atlas.FirstColumn = GridColumns;
    for (const MapIndexEntry& entry : maps) {
        atlas.FirstRow = std::min(atlas.FirstRow, RowOf(entry.Number));
        atlas.LastRow = std::max(atlas.LastRow, RowOf(entry.Number));
        atlas.FirstColumn = std::min(atlas.FirstColumn, ColumnOf(entry.Number));
        atlas.LastColumn = std::max(atlas.LastColumn, ColumnOf(entry.Number));
    }
    atlas.Width = AtlasX(atlas, static_cast<uint16_t>(atlas.LastColumn + 1));
    atlas.Height = AtlasY(atlas, static_cast<uint16_t>(atlas.LastRow + 1));
    return atlas;
}

// Palette indexes, each row behind the byte that tells PNG it is not filtered,
// so that the rows of a band are the image data as it is deflated.
struct Picture {
    explicit Picture(const AtlasResult& atlas)
        : Stride(size_t{atlas.Width} + 1), Bytes(Stride * atlas.Height) {}  // 0: no filter, and black
    uint8_t* Row(uint32_t y) { return Bytes.data() + y * Stride + 1; }
    size_t Stride;
    std::vector<uint8_t> Bytes;
};

void FrameGrid(const AtlasResult& atlas, Picture& picture) {
    const uint8_t grey = AtlasColourIndex({AtlasGridGrey, AtlasGridGrey, AtlasGridGrey});
    for (uint16_t row = atlas.FirstRow; row <= atlas.LastRow + 1; ++row) {
        std::memset(picture.Row(AtlasY(atlas, row) - 1), grey, atlas.Width);
    }
    for (uint32_t y = 0; y < atlas.Height; ++y) {
        uint8_t* pixels = picture.Row(y);
        for (uint16_t column = atlas.FirstColumn; column <= atlas.LastColumn + 1; ++column) {
            pixels[AtlasX(atlas, column) - 1] = grey;
        }
    }
}

// One stretch of the maps in file order, read through a window of its own and
// drawn: no two stretches draw the same pixel.
struct Stretch {
    size_t First = 0, End = 0;
    bool Opened = false;
    uint32_t Drawn = 0;
};

void DrawStretch(const std::string& mapFile, const std::vector<MapIndexEntry>& maps, const AtlasResult& atlas,
                 Picture& picture, Stretch& stretch) {
    MapFileReader file;
    stretch.Opened = file.Open(mapFile) == platform::DosOk;
    if (!stretch.Opened) return;
    for (size_t m = stretch.First; m < stretch.End; ++m) {
        const MapIndexEntry& entry = maps[m];
        const uint8_t* record = entry.Offset >= 0 ? file.Peek(uint64_t(entry.Offset), MapRecordBytes) : nullptr;
        if (record == nullptr) continue;  // no record: the place stays black
        DrawShrunkMap(record, picture.Row(0), picture.Stride, AtlasX(atlas, ColumnOf(entry.Number)),
                      AtlasY(atlas, RowOf(entry.Number)));
        ++stretch.Drawn;
    }
}

// Reads and draws every map; false when the map file could not be opened.
bool DrawMaps(const std::string& mapFile, const std::vector<MapIndexEntry>& maps, AtlasResult& atlas,
              Picture& picture, unsigned threads) {
    const size_t readers = std::clamp<size_t>(maps.size() / LeastMapsForAReader, 1, threads);
    std::vector<Stretch> stretches(readers);
    for (size_t r = 0; r < readers; ++r) {
        stretches[r].First = maps.size() * r / readers;
        stretches[r].End = maps.size() * (r + 1) / readers;
    }
    RunJobs(readers, threads, [&](size_t r) { DrawStretch(mapFile, maps, atlas, picture, stretches[r]); });
    for (const Stretch& stretch : stretches) {
        if (!stretch.Opened) return false;
        atlas.Maps += stretch.Drawn;
    }
    return true;
}

// The picture's image data deflated band by band, a band for each row of the
// grid, as the pieces of one zlib stream; false when zlib failed.
bool DeflateBands(const AtlasResult& atlas, const Picture& picture, unsigned threads,
                  std::vector<std::vector<uint8_t>>& stream) {
    const size_t bands = size_t{atlas.LastRow} - atlas.FirstRow + 1;
    std::vector<DeflatedPiece> pieces(bands);
    std::atomic<bool> failed{false};
    RunJobs(bands, threads, [&](size_t band) {
        const size_t from = band * (AtlasMapHeight + 1) * picture.Stride;
        const size_t to = band + 1 == bands ? picture.Bytes.size() : from + (AtlasMapHeight + 1) * picture.Stride;
        if (!DeflatePiece(picture.Bytes.data() + from, to - from, band + 1 == bands, pieces[band])) failed = true;
    });
    if (failed) return false;
    stream.clear();
    stream.push_back(ZlibStreamHead());
    for (DeflatedPiece& piece : pieces) stream.push_back(std::move(piece.Bytes));
    stream.push_back(ZlibStreamTail(pieces));
    return true;
}

}  // namespace

uint32_t AtlasX(const AtlasResult& atlas, uint16_t column) {
    return uint32_t(column - atlas.FirstColumn) * (AtlasMapWidth + 1) + 1;
}

uint32_t AtlasY(const AtlasResult& atlas, uint16_t row) {
    return uint32_t(row - atlas.FirstRow) * (AtlasMapHeight + 1) + 1;
}

bool WriteAtlas(const std::string& mapFile, const std::list<MapIndexEntry>& index, const std::string& pngPath,
                AtlasResult& atlas, std::string& reason, unsigned threads) {
    const std::vector<MapIndexEntry> maps = MapsInFileOrder(index);
    if (maps.empty()) {
        reason = "the world has no maps on the grid";
        return false;
    }
    atlas = FrameOf(maps);
    if (threads == 0) threads = ThreadsToUse(MostThreads);
    // Palette index 0 is black: places without a map stay black.
    Picture picture(atlas);
    FrameGrid(atlas, picture);
    if (!DrawMaps(mapFile, maps, atlas, picture, threads)) {
        reason = "VMAP.DAT cannot be read";
        return false;
    }
    std::vector<std::vector<uint8_t>> stream;
    if (!DeflateBands(atlas, picture, threads, stream)) {
        reason = "could not be written whole";
        return false;
    }
    return WriteDeflatedPng(pngPath, PngLayout{atlas.Width, atlas.Height, AtlasPalette(), true}, stream, reason);
}
