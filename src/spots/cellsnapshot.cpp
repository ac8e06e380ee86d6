/*
 * Copies the map's cells and redraws single ones from that copy.
 */
#include "spots/cellsnapshot.h"

#include "editor/grids.h"
#include "toolkit/screen.h"

// Must run before marks are drawn, because the looks come from the screen.
void TakeCellSnapshot(CellSnapshot& snapshot, const EditRect& rect) {
    CollectMap(snapshot.Cells, rect);
}

void RestoreSnapshotLook(const CellSnapshot& snapshot, uint8_t column, uint8_t row) {
    if (!IsMapCell(column, row)) return;
    const MapCell& cell = snapshot.Cells[column - 1][row - 1];
    const uint8_t saved = CurColour;
    CurColour = cell.Attr;
    PutChar(column, row, cell.Char);
    CurColour = saved;
}
