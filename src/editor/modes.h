#pragma once
// The editor's modes: the number of the current one and their status texts.
#include <cstdint>

inline constexpr int ModeCount = 9;
// 0 Edit Map, 1 Edit Template, 2 Hards+Hots, 3 Block, 4 H+H Block, 5 Aerial View,
// 6 Block Fill, 7 Items And Speci, 8 Edit Items.
extern uint8_t CurMode;
extern const char* const ModeNames[ModeCount];
