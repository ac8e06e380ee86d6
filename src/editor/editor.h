#pragma once
// The map editor's loop and the displays other modes share.
#include <cstdint>
#include <string>

// Edits the map (or, isTemplate, the world's template) within the rectangle
// until the author leaves with Esc.
void EditLoop(bool isTemplate, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
// Puts CurMap on the screen and into the working grids and shows the status line.
void DrawMap();
// Screen columns of row 21 at which the map line's chance and random KRE
// begin; 0 when the line shows none.
struct MapLineFields {
    uint8_t Chance = 0;
    uint8_t RandomKre = 0;
};
// The map line, row 21 from column 7.
MapLineFields ShowMapStatus(const std::string& name, const std::string& randomKre,
                            const std::string& chanceText, bool full);

// The grids, the cursor arrows and the current mode back to their start (tests).
void ResetEditorState();
