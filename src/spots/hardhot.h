#pragma once
// Hards+Hots mode: marking walls and typing hot-spot commands over the map,
// the overview of a map's spots and the prompt for one cell's command.
// Coordinates are screen columns and rows; left, top, right and bottom are the
// map window.
#include <cstdint>

// A blinking red "*" on every hot cell of the window, a red "X" on every other
// hard one; true when at least one mark was drawn.
bool DrawSpots(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);

// Shows the marks until the author presses Enter, then puts the map back.
void ShowSpots(uint8_t column, uint8_t row, uint8_t left, uint8_t top, uint8_t right,
               uint8_t bottom);

// Edits the command of the cell's hot spot on row 23; an empty command removes
// the hot spot, Esc keeps the old one. The cell's hardness is left alone.
void EditHotSpot(uint8_t column, uint8_t row);

// The mode itself, until Esc. The cursor keeps where it was when the mode is
// left; the screen is put back as it was on entry, the grid changes stay.
void HardHotMode(uint8_t& column, uint8_t& row, uint8_t left, uint8_t top, uint8_t right,
                 uint8_t bottom);
