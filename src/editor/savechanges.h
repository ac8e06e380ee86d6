#pragma once
// Change detection and the "Save Changes" prompt, run whenever the editor
// leaves a map or the template.
#include <cstdint>
#include <string>

#include "mapstore/mapfile.h"
#include "shell/worldfile.h"

// The editing rectangle, screen columns 1..80 and rows 1..20.
struct EditRect {
    uint8_t X1 = 1, Y1 = 1, X2 = 80, Y2 = 20;
};

// Compares what the editor holds with what is stored and, after the prompt,
// writes it. False only when the author chose to save and the save failed:
// then the stored state in memory is as before the call (and the screen and
// grids keep the edits), so the caller must stay on the map.
bool SaveChanges(bool isTemplate, const EditRect& rect, const std::string& name,
                 const std::string& randomKre, uint16_t chance);
// The characters and attributes of the map cells, column by column, where the
// screen does not show them (it may hold a box or marks).
using CellLooks = MapCell[80][20];

// looks: where the cells' characters and attributes are read; nullptr, the screen.
bool IsUnchanged(bool isTemplate, const EditRect& rect, const std::string& name,
                 const std::string& randomKre, uint16_t chance, const CellLooks* looks = nullptr);
// Characters and attributes from the screen inside the rectangle; item, special
// and hard bytes from the grids for all 80 x 20 cells.
void CollectMap(MapCell (&cells)[80][20], const EditRect& rect);
// Every screen cell of rows 1..20 into the template.
void CollectTemplate(TemplateCell (&cells)[80][20]);

// The rectangle with every corner brought into the map area, and the corners
// put in order: a map window read from a file may hold anything.
EditRect MakeEditRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
