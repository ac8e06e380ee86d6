#pragma once
// A map as a self-contained web page: the 80 x 20 cells in the VGA colours,
// each an 8 x 16 pixel box holding its glyph in UTF-8.
#include <string>

#include "mapstore/mapfile.h"

inline constexpr int HtmlCellWidth = 8;
inline constexpr int HtmlCellHeight = 16;

std::string MakeMapPage(const MapRecord& map);
