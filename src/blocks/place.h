#pragma once
// The floating copy of a block: moved over the map, flipped, stamped and put
// down, with everything its cells hold.
#include <cstdint>

#include "blocks/blockcells.h"
#include "toolkit/screen.h"

// A copy floating over the map: its picture (the caller's, changed in place by
// flips), the grid entries of its cells, and where it stands.
struct FloatingBlock {
    ScreenRegion& Picture;
    BlockData Data;
    uint8_t C1 = 1, R1 = 1, C2 = 1, R2 = 1;
};

// The partner of a line-drawing character in a left-right flip (or an upside
// down one); every other character is its own.
uint8_t MirrorCharacter(uint8_t character, bool upsideDown);

// Flips the floating copy left-right, or upside down, with its grid entries;
// with mirrorCharacters the line pieces are turned so frames stay joined.
// Draws the copy where it stands.
void FlipBlock(FloatingBlock& block, bool upsideDown, bool mirrorCharacters);

// The copy of the block (c1, r1)-(c2, r2) floats over the map window L, T, R, B
// until Enter puts it down or Esc drops it; s stamps it and keeps it floating.
// The source block is never changed.
void PlaceBlock(ScreenRegion& picture, uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2, uint8_t L,
                uint8_t T, uint8_t R, uint8_t B);
