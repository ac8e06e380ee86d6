/*
 * Builds the title screen as text-mode cells. BuildTitleImage writes a six-byte header, then goes
 * through 50 rows of 80 cells; in the top left 25 by 21 it has BrushFor turn each symbol of the
 * drawing into a character and colour, and the rest stay blank.
 */
#include <array>
#include <cstdint>

#include "shell/startup.h"

namespace {

// The drawing of rows 1-25, columns 1-21: towers under a night sky over a field.
constexpr const char* TitleArt[25] = {
    "  .     .      .    .",
    "   n n n     .    .  ",
    "   #####   .     .   ",
    "   #o#o#      .      ",
    " . #####  n n n    . ",
    "    ###   #####      ",
    "    #o#   #o#o#  .   ",
    "    ###   #####      ",
    "  . ###    ###    .  ",
    "   n###n   #o#       ",
    "   #####   ###   n n ",
    "   ##o##   ###   ### ",
    "   #####  n###n  #o# ",
    "   #####  #####  ### ",
    "   ##u##  ##o##  ### ",
    "  ]#####  #####  ### ",
    " ++#####++##u##++###+",
    "+++++++++++++++++++++",
    "ooooooooooooooooooooo",
    "+o+o+o+o+o+o+o+o+o+o+",
    "uuuuuuuuuuuuuuuuuuuuu",
    ". . . . . . . . . . .",
    " + + + + + + + + + + ",
    "nnnnnnnnnnnnnnnnnnnnn",
    "#####################",
};

struct Brush {
    uint8_t Character;
    uint8_t Attribute;
};

constexpr Brush BrushFor(char symbol, int row) {
    // Rows count from 0 here. The same symbol changes colour at row 17: '#' is 0x07 in the towers
    // and 0x02 in the field.
    const bool ground = row >= 17;
    switch (symbol) {
    case '#': return {219, static_cast<uint8_t>(ground ? 0x02 : 0x07)};
    case 'o': return {178, static_cast<uint8_t>(ground ? 0x02 : 0x0E)};
    case '+': return {177, 0x02};
    case '.': return {176, static_cast<uint8_t>(ground ? 0x0A : 0x09)};
    case 'n': return {220, static_cast<uint8_t>(ground ? 0x0A : 0x08)};
    case 'u': return {223, static_cast<uint8_t>(ground ? 0x0A : 0x06)};
    case ']': return {222, 0x08};
    default: return {' ', 0x07};
    }
}

constexpr std::array<uint8_t, TitleImageBytes> BuildTitleImage() {
    std::array<uint8_t, TitleImageBytes> image{};
    image[0] = 80;
    image[2] = 50;
    // 8000 is 0x1F40, stored low byte first as 0x40, 0x1F.
    image[4] = 8000 & 0xFF;
    image[5] = 8000 >> 8;
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 80; ++col) {
            Brush b{' ', 0x07};
            if (row < 25 && col < 21) b = BrushFor(TitleArt[row][col], row);
            // Two bytes a cell: row 1, column 0 lands at 166, and the last cell fills 8004 and
            // 8005, the end of the array.
            const int at = 6 + (row * 80 + col) * 2;
            image[at] = b.Character;
            image[at + 1] = b.Attribute;
        }
    }
    return image;
}

}  // namespace

// const alone would keep the name inside this file; the extern declaration in startup.h gives it
// external linkage, so that include must stay.
const std::array<uint8_t, TitleImageBytes> TitleImage = BuildTitleImage();
