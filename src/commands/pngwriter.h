#pragma once
// RGB pictures written as PNG files through libpng.
#include <cstdint>
#include <functional>
#include <string>

#include <vector>

#include "commands/vgacolours.h"

// Fills one row of width RGB triples, or of width palette indexes.
using PngRowSource = std::function<void(uint32_t row, uint8_t* pixels)>;

struct PngLayout {
    uint32_t Width = 0, Height = 0;
    std::vector<Rgb> Palette;  // empty for RGB pixels
    bool Fast = false;         // trades size for time
};

// Writes the picture row by row; false, with the reason, when the file could
// not be written whole (a partial file is removed).
bool WritePng(const std::string& path, const PngLayout& layout, const PngRowSource& rows, std::string& reason);

// Writes a picture whose rows, each behind its filter byte, are already
// deflated: the pieces of that zlib stream in order. The same reasons as
// WritePng.
bool WriteDeflatedPng(const std::string& path, const PngLayout& layout,
                      const std::vector<std::vector<uint8_t>>& stream, std::string& reason);
