#pragma once
// A map drawn as pixels: whole with a console font, or shrunk for the atlas.
#include <array>
#include <cstdint>
#include <vector>

#include "commands/consolefont.h"
#include "commands/vgacolours.h"
#include "mapstore/mapfile.h"

inline constexpr uint32_t MapPictureWidth = 80 * 8;
inline constexpr uint32_t MapPictureHeight = 20 * 16;

// RGB rows of the whole map, 640 x 320.
std::vector<uint8_t> DrawMapPicture(const MapRecord& map, const ConsoleFont& font);

// In the atlas a pixel stands for two cells side by side (a 16 x 16 square of
// the whole picture): a map is 40 x 20 pixels, one sixteenth of its size.
inline constexpr uint32_t AtlasScale = 16;
inline constexpr uint32_t AtlasMapWidth = MapPictureWidth / AtlasScale;
inline constexpr uint32_t AtlasMapHeight = MapPictureHeight / AtlasScale;

// The colour a cell shows from afar: its background, its foreground, or a mix
// as much of the foreground as the character covers.
Rgb CellColourFromAfar(const MapCell& cell);

// The atlas is a picture of palette colours, a third of the size of one in
// RGB: six levels a channel, among them the four the VGA colours are made of,
// so that those come out exact and mixes to the nearest level.
inline constexpr std::array<uint8_t, 6> AtlasLevels{0x00, 0x2B, 0x55, 0x80, 0xAA, 0xFF};
std::vector<Rgb> AtlasPalette();
uint8_t AtlasColourIndex(const Rgb& colour);

// Draws the shrunk map, from its record as stored, into the picture of palette
// indexes at (x, y), rows `stride` bytes apart.
void DrawShrunkMap(const uint8_t* record, uint8_t* picture, size_t stride, uint32_t x, uint32_t y);
