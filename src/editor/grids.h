#pragma once
// The working grids: what a map cell holds beside its character and colour,
// and the hot spots, kept per cell while a map is edited (the screen holds
// the characters and colours themselves).
#include <cstdint>

#include "spots/hotspots.h"

inline constexpr int MapColumns = 80;
inline constexpr int MapRows = 20;

// One element per map cell, addressed by screen column 1..80 and row 1..20.
template <typename T>
struct CellGrid {
    T Cells[MapColumns][MapRows] = {};

    T& operator()(int column, int row) { return Cells[column - 1][row - 1]; }
    const T& operator()(int column, int row) const { return Cells[column - 1][row - 1]; }
};

extern CellGrid<uint8_t> ItemGrid;
extern CellGrid<uint8_t> SpecialGrid;
extern CellGrid<uint8_t> HardGrid;
// A cell is hot when its record's Command is not empty; an empty record is 23 zero bytes.
extern CellGrid<HotSpot> HotSpotGrid;

// True for a map cell's coordinates.
inline bool IsMapCell(int column, int row) {
    return column >= 1 && column <= MapColumns && row >= 1 && row <= MapRows;
}

// The four grid entries of a cell: bytes 0 and an empty hot spot.
void EmptyGridCell(int column, int row);
// The four grid entries of one cell take those of another.
void CopyGridCell(int toColumn, int toRow, int fromColumn, int fromRow);
bool IsHotCell(int column, int row);

void ResetGrids();
