/*
 * Keeps the mode number, 0 at start, and status texts in mode order.
 */
#include "editor/modes.h"

uint8_t CurMode = 0;

const char* const ModeNames[ModeCount] = {
    "Edit Map",   "Edit Template", "Hards+Hots mode", "Block mode",      "H+H Block mode",
    "Aerial View", "Block Fill",   "Items And Speci", "Edit Items",
};
