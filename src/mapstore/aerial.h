#pragma once
// The aerial view of the world's grid of 60 x 240 map positions, and map removal.
#include <cstdint>

// Kept by the world menu between calls, so that the view continues where the
// author left it with Esc.
struct AerialViewState {
    bool IsSetUp = false;       // false: place and draw the view anew
    uint16_t TopRow = 1;        // grid row on screen row 1, 1..41
    uint16_t LeftColumn = 1;    // grid column on screen column 1, 1..161
    uint8_t CursorColumn = 1;   // screen column of the cursor, 1..80
    uint8_t CursorRow = 1;      // screen row of the cursor, 1..20
};

// True when the author chose a position with Enter (CurRow, CurCol name it);
// false on Esc.
bool AerialView(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, AerialViewState& state);
// Places the view and its cursor around CurRow, CurCol and clears the screen.
void SetUpAerialView(AerialViewState& state);
// Marks every indexed map that falls into the screen rectangle c1, r1 - c2, r2
// of the view, and the banner.
void DrawAerial(uint16_t topRow, uint16_t leftColumn, uint8_t c1, uint8_t r1, uint8_t c2,
                uint8_t r2);
void ShowLocLabel();
// Removes the map at CurRow, CurCol from VMAP.DAT and the index. False when the
// files could not be rewritten: the world is then as it was, and the author was told.
bool RemoveMap();

// The attribute of a map's mark for its marker; false for a marker without a colour.
bool MarkerColour(uint8_t marker, uint8_t& attribute);
