/*
 * Turns map cells into pixels at two scales. The full picture copies font glyphs in a cell's two
 * colours; the shrunk one blends those colours by how much ink the character has, averages two
 * neighbouring cells and stores a palette index. The shrunk path runs on tables built at first
 * use, each from the one before: blended colours, nearest levels, then indexes. Palette and
 * indexes must keep the same colour order.
 */
#include "commands/mappicture.h"

#include <cstddef>
#include <cstdlib>

namespace {

// Out of 8: how much of its cell a character's ink covers.
uint8_t InkEighths(uint8_t c) {
    // 0 leaves the pure background and 8 the pure foreground; ordinary characters all count as 3.
    switch (c) {
        case 0: case ' ': case 255: return 0;
        case 176: return 2;
        case 177: return 4;
        case 178: return 6;
        case 219: return 8;
        case 220: case 221: case 222: case 223: return 4;
        default: return 3;
    }
}

// The weights add up to 8, so the result stays between the two colours; the 4 rounds to nearest.
// With fg 170, bg 0 and 3 eighths: 514 / 8 gives 64.
uint8_t Mix(uint8_t fg, uint8_t bg, unsigned eighths) {
    return static_cast<uint8_t>((fg * eighths + bg * (8 - eighths) + 4) / 8);
}

}  // namespace

std::vector<uint8_t> DrawMapPicture(const MapRecord& map, const ConsoleFont& font) {
    std::vector<uint8_t> picture(size_t{MapPictureWidth} * MapPictureHeight * 3);
    for (uint32_t column = 0; column < 80; ++column) {
        for (uint32_t row = 0; row < 20; ++row) {
            const MapCell& cell = map.Cells[column][row];
            const Rgb fg = ForegroundOf(cell.Attr);
            const Rgb bg = BackgroundOf(cell.Attr);
            const auto& glyph = font.Glyphs[cell.Char];
            for (uint32_t line = 0; line < 16; ++line) {
                uint8_t* p = picture.data() + ((row * 16 + line) * size_t{MapPictureWidth} + column * 8) * 3;
                for (uint32_t bit = 0; bit < 8; ++bit, p += 3) {
                    // The highest bit is the leftmost pixel.
                    const Rgb& c = (glyph[line] & (0x80 >> bit)) ? fg : bg;
                    p[0] = c.R, p[1] = c.G, p[2] = c.B;
                }
            }
        }
    }
    return picture;
}

Rgb CellColourFromAfar(const MapCell& cell) {
    const Rgb fg = ForegroundOf(cell.Attr);
    const Rgb bg = BackgroundOf(cell.Attr);
    const unsigned ink = InkEighths(cell.Char);
    return {Mix(fg.R, bg.R, ink), Mix(fg.G, bg.G, ink), Mix(fg.B, bg.B, ink)};
}

namespace {

// A cell's character and attribute as they lie in the record, read as one
// number: a cell is looked up by the two bytes at once.
size_t CellKey(uint8_t c, uint8_t attr) { return size_t{attr} << 8 | c; }
// Relies on the character being a cell's first byte and the attribute its second.
size_t CellKey(const uint8_t* cell) { return CellKey(cell[0], cell[1]); }

// Every character and attribute's colour from afar, worked out once: the atlas
// looks up 23 million cells in a full world.
struct FarColours {
    FarColours() {
        for (int c = 0; c < 256; ++c)
            for (int a = 0; a < 256; ++a)
                Table[CellKey(uint8_t(c), uint8_t(a))] = CellColourFromAfar(MapCell{uint8_t(c), uint8_t(a), 0, 0, 0});
    }
    std::vector<Rgb> Table = std::vector<Rgb>(256 * 256);
};

const Rgb* FarColourTable() {
    static const FarColours colours;
    return colours.Table.data();
}

}  // namespace

// Blue changes fastest, then green, then red, giving 216 colours. AtlasColourIndex counts in this
// same order, so changing one without the other gives wrong colours.
std::vector<Rgb> AtlasPalette() {
    std::vector<Rgb> palette;
    for (uint8_t r : AtlasLevels)
        for (uint8_t g : AtlasLevels)
            for (uint8_t b : AtlasLevels) palette.push_back({r, g, b});
    return palette;
}

namespace {

struct LevelTable {
    LevelTable() {
        for (int v = 0; v < 256; ++v) {
            size_t best = 0;
            for (size_t i = 1; i < AtlasLevels.size(); ++i) {
                // Strictly less, so a tie keeps the lower level: 64 is 21 away from both 0x2B and
                // 0x55 and gets 0x2B.
                if (std::abs(v - AtlasLevels[i]) < std::abs(v - AtlasLevels[best])) best = i;
            }
            Nearest[size_t(v)] = static_cast<uint8_t>(best);
        }
    }
    std::array<uint8_t, 256> Nearest{};
};

const std::array<uint8_t, 256>& NearestLevels() {
    static const LevelTable table;
    return table.Nearest;
}

}  // namespace

uint8_t AtlasColourIndex(const Rgb& c) {
    const auto& level = NearestLevels();
    constexpr size_t n = AtlasLevels.size();
    // Reads the three levels as digits in base 6: (0xAA, 0x55, 0x00) has levels 4, 2, 0 and gives
    // (4 * 6 + 2) * 6 + 0 = 156. The largest, 215, fits a byte.
    return static_cast<uint8_t>((level[c.R] * n + level[c.G]) * n + level[c.B]);
}

namespace {

// The palette index of each character and attribute seen from afar.
const uint8_t* FarIndexTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(256 * 256);
        const Rgb* colours = FarColourTable();
        for (size_t i = 0; i < t.size(); ++i) t[i] = AtlasColourIndex(colours[i]);
        return t;
    }();
    return table.data();
}

}  // namespace

// Nothing is checked here: the record must hold all its cells, and the picture must have room for
// 40 pixels across and 20 rows down from (x, y).
void DrawShrunkMap(const uint8_t* record, uint8_t* picture, size_t stride, uint32_t x, uint32_t y) {
    const Rgb* colours = FarColourTable();
    const uint8_t* indexes = FarIndexTable();
    const auto& level = NearestLevels();
    constexpr size_t n = AtlasLevels.size();
    constexpr size_t ColumnBytes = 20 * sizeof(MapCell);
    const uint8_t* cells = record + offsetof(MapRecord, Cells);
    // Column pair by column pair, as the record holds the cells.
    for (uint32_t px = 0; px < AtlasMapWidth; ++px, cells += 2 * ColumnBytes) {
        uint8_t* p = picture + y * stride + x + px;
        for (uint32_t row = 0; row < AtlasMapHeight; ++row, p += stride) {
            const size_t a = CellKey(cells + row * sizeof(MapCell));
            const size_t b = CellKey(cells + ColumnBytes + row * sizeof(MapCell));
            if (a == b) {
                *p = indexes[a];  // the common case: two cells alike
                continue;
            }
            // The colours are averaged, not their indexes, which have no meaningful middle.
            // Channels 170 and 0 give 85, which is level 2 exactly.
            const Rgb& ca = colours[a];
            const Rgb& cb = colours[b];
            *p = static_cast<uint8_t>((level[(ca.R + cb.R + 1) / 2] * n + level[(ca.G + cb.G + 1) / 2]) * n +
                                      level[(ca.B + cb.B + 1) / 2]);
        }
    }
}
