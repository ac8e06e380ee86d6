#pragma once
// The full-screen dialog in which the author sets up one item.
#include <cstdint>

#include "items/itemfile.h"

inline constexpr int SymbolRows = 15;
inline constexpr int SymbolColumns = 10;
// The characters the dialog offers as a grid.
extern const uint8_t SymbolTable[SymbolRows][SymbolColumns];
extern const char* const ColourNames[16];

// Edits the record in four sections, then asks for its command. True when the
// author completed the dialog (the record then holds every edited field);
// false after Esc, with the record unchanged. Leaves CurMode at 8.
bool EditItem(ItemRecord& record);
// The record becomes DefaultItem and is edited; when the author completes it
// the count grows by one, and the caller writes it as item number count.
bool NewItem(uint16_t& count, ItemRecord& record);
