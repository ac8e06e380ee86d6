#pragma once
// RGB pictures written as PNG files through libpng.
#include <cstdint>
#include <functional>
#include <string>

// Fills one row of width RGB triples.
using PngRowSource = std::function<void(uint32_t row, uint8_t* rgb)>;

// Writes the picture row by row; false, with the reason, when the file could
// not be written whole (a partial file is removed). fast trades size for time.
bool WritePng(const std::string& path, uint32_t width, uint32_t height, const PngRowSource& rows, bool fast,
              std::string& reason);
