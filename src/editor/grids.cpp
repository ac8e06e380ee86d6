/*
 * Keeps four parallel grids of what a map cell holds beside its look. Emptying, copying and
 * resetting go through all four together, so a moved cell keeps its item, special, hard and hot
 * spot entries in step.
 */
#include "editor/grids.h"

CellGrid<uint8_t> ItemGrid;
CellGrid<uint8_t> SpecialGrid;
CellGrid<uint8_t> HardGrid;
CellGrid<HotSpot> HotSpotGrid;

void EmptyGridCell(int column, int row) {
    ItemGrid(column, row) = 0;
    SpecialGrid(column, row) = 0;
    HardGrid(column, row) = 0;
    HotSpotGrid(column, row) = HotSpot{};
}

void CopyGridCell(int toColumn, int toRow, int fromColumn, int fromRow) {
    ItemGrid(toColumn, toRow) = ItemGrid(fromColumn, fromRow);
    SpecialGrid(toColumn, toRow) = SpecialGrid(fromColumn, fromRow);
    HardGrid(toColumn, toRow) = HardGrid(fromColumn, fromRow);
    HotSpotGrid(toColumn, toRow) = HotSpotGrid(fromColumn, fromRow);
}

bool IsHotCell(int column, int row) { return !HotSpotGrid(column, row).Command.Empty(); }

void ResetGrids() {
    ItemGrid = {};
    SpecialGrid = {};
    HardGrid = {};
    HotSpotGrid = {};
}
