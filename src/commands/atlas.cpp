#include "commands/atlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/mappicture.h"
#include "commands/pngwriter.h"
#include "mapstore/maplayout.h"
#include "platform/dosfile.h"

namespace {

constexpr uint16_t GridRows = 60, GridColumns = 240;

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

void FrameGrid(const AtlasResult& atlas, std::vector<uint8_t>& picture) {
    const size_t stride = atlas.Width;
    const uint8_t grey = AtlasColourIndex({AtlasGridGrey, AtlasGridGrey, AtlasGridGrey});
    for (uint16_t row = atlas.FirstRow; row <= atlas.LastRow + 1; ++row) {
        const uint32_t y = AtlasY(atlas, row) - 1;
        std::memset(picture.data() + y * stride, grey, stride);
    }
    for (uint32_t y = 0; y < atlas.Height; ++y) {
        for (uint16_t column = atlas.FirstColumn; column <= atlas.LastColumn + 1; ++column) {
            picture[y * stride + AtlasX(atlas, column) - 1] = grey;
        }
    }
}

}  // namespace

uint32_t AtlasX(const AtlasResult& atlas, uint16_t column) {
    return uint32_t(column - atlas.FirstColumn) * (AtlasMapWidth + 1) + 1;
}

uint32_t AtlasY(const AtlasResult& atlas, uint16_t row) {
    return uint32_t(row - atlas.FirstRow) * (AtlasMapHeight + 1) + 1;
}

bool WriteAtlas(const std::string& mapFile, const std::list<MapIndexEntry>& index, const std::string& pngPath,
                AtlasResult& atlas, std::string& reason) {
    const std::vector<MapIndexEntry> maps = MapsInFileOrder(index);
    if (maps.empty()) {
        reason = "the world has no maps on the grid";
        return false;
    }
    atlas = AtlasResult{};
    atlas.FirstRow = GridRows, atlas.FirstColumn = GridColumns;
    for (const MapIndexEntry& entry : maps) {
        atlas.FirstRow = std::min(atlas.FirstRow, RowOf(entry.Number));
        atlas.LastRow = std::max(atlas.LastRow, RowOf(entry.Number));
        atlas.FirstColumn = std::min(atlas.FirstColumn, ColumnOf(entry.Number));
        atlas.LastColumn = std::max(atlas.LastColumn, ColumnOf(entry.Number));
    }
    atlas.Width = AtlasX(atlas, static_cast<uint16_t>(atlas.LastColumn + 1));
    atlas.Height = AtlasY(atlas, static_cast<uint16_t>(atlas.LastRow + 1));
    MapFileReader file;
    if (file.Open(mapFile) != platform::DosOk) {
        reason = "VMAP.DAT cannot be read";
        return false;
    }
    // Palette index 0 is black: places without a map stay black.
    std::vector<uint8_t> picture(size_t{atlas.Width} * atlas.Height);
    FrameGrid(atlas, picture);
    for (const MapIndexEntry& entry : maps) {
        const uint8_t* record = entry.Offset >= 0 ? file.Peek(uint64_t(entry.Offset), MapRecordBytes) : nullptr;
        if (record == nullptr) continue;  // no record: the place stays black
        DrawShrunkMap(record, picture.data(), atlas.Width, AtlasX(atlas, ColumnOf(entry.Number)),
                      AtlasY(atlas, RowOf(entry.Number)));
        ++atlas.Maps;
    }
    const size_t stride = atlas.Width;
    const PngLayout layout{atlas.Width, atlas.Height, AtlasPalette(), true};
    return WritePng(pngPath, layout,
                    [&](uint32_t y, uint8_t* row) { std::memcpy(row, picture.data() + y * stride, stride); }, reason);
}
