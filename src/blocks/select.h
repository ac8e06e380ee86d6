#pragma once
// Marking a rectangle of the map area: the one way every block operation and
// the choice of the map window let the author pick a rectangle.
#include <cstdint>

// The author moves to the upper-left corner and presses Space, stretches the
// rectangle towards the lower right and presses Space again. True with
// L <= c1 <= c2 <= R and T <= r1 <= r2 <= B; false on Esc, with the corners as
// they were on entry. The screen and the cursor shape are left as they were.
bool SelectBlock(uint8_t& c1, uint8_t& r1, uint8_t& c2, uint8_t& r2, uint8_t L, uint8_t T,
                 uint8_t R, uint8_t B);
