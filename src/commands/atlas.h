#pragma once
// The whole world from above: every map in its place on the 240 x 60 grid,
// shrunk (see AtlasScale), within the rectangle of grid positions that hold
// maps, with a one-pixel grid between them. VMAP.DAT is read once in file
// order, in a few stretches side by side, each through a window of its own;
// only the picture is held.
#include <cstdint>
#include <list>
#include <string>

#include "shell/worldfile.h"

struct AtlasResult {
    uint32_t Maps = 0;
    uint16_t FirstRow = 0, LastRow = 0, FirstColumn = 0, LastColumn = 0;
    uint32_t Width = 0, Height = 0;
};

inline constexpr uint8_t AtlasGridGrey = 0x55;

// Pixel position of grid position (row, column) in the atlas.
uint32_t AtlasX(const AtlasResult& atlas, uint16_t column);
uint32_t AtlasY(const AtlasResult& atlas, uint16_t row);

// Reads, draws and deflates on up to `threads` threads (0: as many as are
// worth it on this machine); the picture is the same for any number.
bool WriteAtlas(const std::string& mapFile, const std::list<MapIndexEntry>& index, const std::string& pngPath,
                AtlasResult& result, std::string& reason, unsigned threads = 0);
