#pragma once
// Putting items and specials on a map: the placement mode, the item picker,
// the look at what lies on the map and the filling of a map with one special.
#include <cstdint>

#include "editor/savechanges.h"

struct ItemSlotPlace {
    uint8_t Column;
    uint8_t Row;
};
// Where the picker shows item n (1..240): 24 a row on rows 4, 6, ... 22.
ItemSlotPlace ItemSlot(uint16_t number);

// The full-screen picker, in which items are also created, edited and deleted
// (ITEMS.DAT is written at once). The chosen item's number, or 0.
uint16_t SelectItem();
// Places items and specials cell by cell or by block in the map window
// (left, top, right, bottom) until Esc; the cursor keeps where it was left.
void ItemMode(uint8_t& column, uint8_t& row, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// Shows the window's items and specials until Enter.
void ShowItemsOnMap(uint8_t column, uint8_t row, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// Gives every map cell that is neither hard nor hot the special type chosen.
void FillSpecials();

// The map editor's Alt+P, Alt+O and Alt+N; false for any other key.
bool HandleItemKey(uint16_t key, uint8_t& column, uint8_t& row, const EditRect& rect);
