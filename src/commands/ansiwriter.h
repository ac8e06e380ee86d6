#pragma once
// A map as ANSI art: its 80 x 20 cells as code page 437 bytes with colour
// sequences, the way the art editors of the BBS scene write them, and a SAUCE
// record that names the map, its size, the font and the blink mode.
#include <cstdint>
#include <string>
#include <vector>

#include "mapstore/mapfile.h"

inline constexpr size_t SauceBytes = 128;

struct AnsiArt {
    std::vector<uint8_t> Bytes;      // the whole file
    uint32_t ReplacedControls = 0;   // cells whose character a terminal would act on
};

// date is "CCYYMMDD".
AnsiArt MakeAnsiArt(const MapRecord& map, const std::string& date);

// The colour sequence that sets the attribute, with a reset first so that it
// does not depend on what came before.
std::string AnsiColourSequence(uint8_t attr);

// Today's date as SAUCE records it.
std::string SauceDateToday();
