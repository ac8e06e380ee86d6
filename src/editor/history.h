#pragma once
// Undo and redo in the map and template editor. Each command is recorded as
// the difference it made: for every cell it touched, the fields that changed
// (character, attribute, item, special, hard flag, hot spot) before and after,
// and the cursor where the command was given. A typed character costs a
// dozen bytes; a command costs in proportion to the cells it changed.
#include <cstddef>
#include <cstdint>

#include "editor/savechanges.h"
#include "mapstore/mapfile.h"

// Where a cell's character and attribute are read (CellLooks). The editor's
// commands change the screen itself; the marking modes draw marks over it and
// keep each cell's own look in their snapshot, so their commands change only
// the grids and read the look from there.
//
// The editor opens a change before it waits for each key, and the modes
// before each of their own commands, so that while a change is open its
// starting state is the map as the author sees it, whatever box or mark the
// screen shows at that moment.

// A new map or the template is on the screen: the history starts empty.
void ClearHistory();
// Before a command: remembers the state of every cell of the rectangle and the
// cursor. looks: nullptr reads the screen.
void BeginChange(const EditRect& rect, uint8_t cursorColumn, uint8_t cursorRow,
                 const CellLooks* looks = nullptr);
// After it: records what it changed (nothing when it changed nothing) and
// empties the redo list when it changed something. True when it did.
bool EndChange();
// Puts the last change back, or does it again; false (nothing done) when
// there is none. The cursor goes to where the command was given.
bool UndoChange(uint8_t& cursorColumn, uint8_t& cursorRow);
bool RedoChange(uint8_t& cursorColumn, uint8_t& cursorRow);

// Drops the open change without recording it (an undo or redo is no change).
void CancelChange();
bool HistoryOpen();
// The looks of the cells as the open change found them; the screen's when no
// change is open.
void CleanLooks(CellLooks& looks);
// The looks of the map area as the screen shows it now.
void LooksOfScreen(CellLooks& looks);

bool CanUndo();
bool CanRedo();
// Memory the two lists hold, in bytes.
size_t HistoryBytes();
