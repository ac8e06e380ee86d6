#pragma once
// The look of the map window's cells when a marking mode is entered
// (Hards+Hots, items and specials): a mark taken off a cell puts back the
// cell's own character and attribute from here.
#include <cstdint>

#include "editor/savechanges.h"
#include "mapstore/mapfile.h"

struct CellSnapshot {
    MapCell Cells[80][20];  // column by column, as in MapRecord
};

// Characters and attributes of the rectangle from the screen, the other bytes
// from the working grids (as a save collects them).
void TakeCellSnapshot(CellSnapshot& snapshot, const EditRect& rect);
// Writes the snapshot's character and attribute of a map cell back to the screen.
void RestoreSnapshotLook(const CellSnapshot& snapshot, uint8_t column, uint8_t row);
