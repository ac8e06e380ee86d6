/*
 * Copies the grid entries of a map rectangle into a block and writes such a block back at another
 * place. Both directions walk row by row from the top, left to right, so a record's position alone
 * tells which cell it belongs to.
 */
#include "blocks/blockcells.h"

#include "editor/grids.h"

BlockData CopyBlockData(uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2) {
    BlockData block;
    // Corners in reverse order give a block of height and width 0, which writes nothing when put
    // back.
    if (c2 < c1 || r2 < r1) return block;
    block.Height = static_cast<uint8_t>(r2 - r1 + 1);
    block.Width = static_cast<uint8_t>(c2 - c1 + 1);
    block.Cells.reserve(static_cast<size_t>(block.Height) * block.Width);
    for (int row = r1; row <= r2; ++row) {
        for (int column = c1; column <= c2; ++column) {
            BlockCell cell;
            // A cell off the map still gets a blank record; leaving it out would shift all later
            // ones.
            if (IsMapCell(column, row)) {
                cell.Item = ItemGrid(column, row);
                cell.Special = SpecialGrid(column, row);
                cell.Hard = HardGrid(column, row);
                cell.Spot = HotSpotGrid(column, row);
            }
            block.Cells.push_back(cell);
        }
    }
    return block;
}

void PutBlockData(const BlockData& block, uint8_t column, uint8_t row) {
    size_t k = 0;
    for (int i = 0; i < block.Height; ++i) {
        for (int j = 0; j < block.Width; ++j, ++k) {
            const int c = column + j;
            const int r = row + i;
            // The index advances for skipped cells too: with width 3 and the last column off the
            // map, record 2 is passed over and the next row starts at record 3.
            if (!IsMapCell(c, r) || k >= block.Cells.size()) continue;
            const BlockCell& cell = block.Cells[k];
            ItemGrid(c, r) = cell.Item;
            SpecialGrid(c, r) = cell.Special;
            HardGrid(c, r) = cell.Hard;
            HotSpotGrid(c, r) = cell.Spot;
        }
    }
}
