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

// A few threads bring most of the gain; more would crowd a machine that has
// other work to do.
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

// A band of the picture for each row of the grid, deflated as a piece of the
// image data by the thread that draws its last map, while the others read on.
class Bands {
public:
    Bands(const AtlasResult& atlas, const std::vector<MapIndexEntry>& maps)
        : FirstRow(atlas.FirstRow), Waiting(size_t{atlas.LastRow} - atlas.FirstRow + 1), Pieces(Waiting.size()) {
        for (const MapIndexEntry& entry : maps) ++Waiting[Of(entry.Number)];
    }
    size_t Count() const { return Pieces.size(); }
    size_t Of(uint16_t number) const { return size_t{RowOf(number)} - FirstRow; }
    // True for the call that takes the band's last map.
    bool MapDone(size_t band) { return Waiting[band].fetch_sub(1) == 1; }
    bool Empty(size_t band) const { return Waiting[band].load() == 0; }
    void Deflate(const Picture& picture, size_t band) {
        const size_t rows = AtlasMapHeight + 1;  // the map's and the grid line above it
        const bool last = band + 1 == Count();
        const size_t from = band * rows * picture.Stride;
        const size_t to = last ? picture.Bytes.size() : from + rows * picture.Stride;
        if (!DeflatePiece(picture.Bytes.data() + from, to - from, last, Pieces[band])) Failed = true;
    }
    // The image data, the pieces in order, framed as one zlib stream; false
    // when zlib failed on a piece.
    bool TakeStream(std::vector<std::vector<uint8_t>>& stream) {
        if (Failed) return false;
        stream.clear();
        stream.push_back(ZlibStreamHead());
        for (DeflatedPiece& piece : Pieces) stream.push_back(std::move(piece.Bytes));
        stream.push_back(ZlibStreamTail(Pieces));
        return true;
    }

private:
    uint16_t FirstRow;
    std::vector<std::atomic<uint32_t>> Waiting;  // maps not yet drawn
    std::vector<DeflatedPiece> Pieces;
    std::atomic<bool> Failed{false};
};

// A stretch of the maps in file order, read through a window of its own: no
// two stretches draw the same pixel. A small window, so that little is read
// ahead past the stretch's end.
struct Stretch {
    size_t First = 0, End = 0;
    bool Opened = false;
    uint32_t Drawn = 0;
};
constexpr uint32_t StretchWindow = 64u << 10;

struct AtlasWork {
    const std::string& MapFile;
    const std::vector<MapIndexEntry>& Maps;
    const AtlasResult& Atlas;
    Picture& Canvas;
    Bands& Pieces;
};

void DrawStretch(AtlasWork& work, Stretch& stretch) {
    MapFileReader file(StretchWindow);
    stretch.Opened = file.Open(work.MapFile) == platform::DosOk;
    if (!stretch.Opened) return;
    for (size_t m = stretch.First; m < stretch.End; ++m) {
        const MapIndexEntry& entry = work.Maps[m];
        const uint8_t* record = entry.Offset >= 0 ? file.Peek(uint64_t(entry.Offset), MapRecordBytes) : nullptr;
        if (record != nullptr) {  // no record: the place stays black
            DrawShrunkMap(record, work.Canvas.Row(0), work.Canvas.Stride, AtlasX(work.Atlas, ColumnOf(entry.Number)),
                          AtlasY(work.Atlas, RowOf(entry.Number)));
            ++stretch.Drawn;
        }
        const size_t band = work.Pieces.Of(entry.Number);
        if (work.Pieces.MapDone(band)) work.Pieces.Deflate(work.Canvas, band);
    }
}

// Reads and draws every map and deflates every band; false when the map file
// could not be opened.
bool DrawAndDeflate(AtlasWork& work, unsigned threads, uint32_t& drawn) {
    // Bands that hold no map at all wait for no reader.
    std::vector<size_t> empty;
    for (size_t band = 0; band < work.Pieces.Count(); ++band) {
        if (work.Pieces.Empty(band)) empty.push_back(band);
    }
    // More stretches than threads: a thread that the machine slows down
    // holds up no more than a small share.
    const size_t count = std::clamp<size_t>(work.Maps.size() / LeastMapsForAReader, 1, size_t{threads} * 4);
    std::vector<Stretch> stretches(count);
    for (size_t r = 0; r < count; ++r) {
        stretches[r].First = work.Maps.size() * r / count;
        stretches[r].End = work.Maps.size() * (r + 1) / count;
    }
    RunJobs(count + empty.size(), threads, [&](size_t job) {
        if (job < count) {
            DrawStretch(work, stretches[job]);
        } else {
            work.Pieces.Deflate(work.Canvas, empty[job - count]);
        }
    });
    drawn = 0;
    for (const Stretch& stretch : stretches) {
        if (!stretch.Opened) return false;
        drawn += stretch.Drawn;
    }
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
    Bands bands(atlas, maps);
    AtlasWork work{mapFile, maps, atlas, picture, bands};
    if (!DrawAndDeflate(work, threads, atlas.Maps)) {
        reason = "VMAP.DAT cannot be read";
        return false;
    }
    std::vector<std::vector<uint8_t>> stream;
    if (!bands.TakeStream(stream)) {
        reason = "could not be written whole";
        return false;
    }
    return WriteDeflatedPng(pngPath, PngLayout{atlas.Width, atlas.Height, AtlasPalette(), true}, stream, reason);
}
