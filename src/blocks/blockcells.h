#pragma once
// What a block carries beside its picture: the grid entries of each cell, in
// the order the clipboard file keeps them.
#include <cstdint>
#include <vector>

#include "spots/hotspots.h"

#pragma pack(push, 1)
// One cell's item, special and hard bytes and its hot spot, as the clipboard
// file holds them.
struct BlockCell {
    uint8_t Item = 0;
    uint8_t Special = 0;
    uint8_t Hard = 0;
    HotSpot Spot;
};
#pragma pack(pop)
static_assert(sizeof(BlockCell) == 26);

// The block's cells, row by row from the top, left to right.
struct BlockData {
    uint8_t Height = 0;
    uint8_t Width = 0;
    std::vector<BlockCell> Cells;

    // Cell (i, j), i = 1..Height from the top, j = 1..Width from the left.
    BlockCell& At(int i, int j) { return Cells[static_cast<size_t>((i - 1) * Width + (j - 1))]; }
};

// The grid entries of the cells (c1..c2, r1..r2).
BlockData CopyBlockData(uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2);
// Writes the block's grid entries with its top-left cell at (column, row);
// cells that would fall off the map area are left out.
void PutBlockData(const BlockData& block, uint8_t column, uint8_t row);
