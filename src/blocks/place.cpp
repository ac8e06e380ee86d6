/*
 * Floats a copy of a block over the map window and acts on one key or click at a time until it is
 * placed or dropped. PlaceBlock runs the loop and ActOnKey picks the move, flip, stamp or ending.
 * The copy exists twice, as a picture for the screen and as grid entries, and both must flip
 * together. The map's grids are written by PutBlockData, on a stamp or on Enter. What the copy
 * covers comes back from the saved strips.
 */
#include "blocks/place.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "blocks/strips.h"
#include "editor/history.h"
#include "editor/status.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "toolkit/keycodes.h"

namespace {

// Each pair of strings pairs its characters position by position, both ways.
constexpr std::string_view HorizontalMirrorLeft = "\xB4\xB5\xB6\xB7\xB8\xB9\xBB\xBC\xBD\xBE\xBF\xC0\xDD";
constexpr std::string_view HorizontalMirrorRight = "\xC3\xC6\xC7\xD6\xD5\xCC\xC9\xC8\xD3\xD4\xDA\xD9\xDE";
constexpr std::string_view VerticalMirrorTop = "\xB7\xB8\xBB\xBF\xC0\xC1\xC8\xCA\xCF\xD0\xD3\xD4\xDF";
constexpr std::string_view VerticalMirrorBottom = "\xBD\xBE\xBC\xD9\xDA\xC2\xC9\xCB\xD1\xD2\xD6\xD5\xDC";
// Partner uses an index found in one string on the other, so a pair must stay equally long and in
// step.
static_assert(HorizontalMirrorLeft.size() == 13 && HorizontalMirrorRight.size() == 13);
static_assert(VerticalMirrorTop.size() == 13 && VerticalMirrorBottom.size() == 13);

// ActOnKey compares all 16 bits, scan code high and character low: 0x2D78 is scan code 0x2D with
// character 0x78.
constexpr uint16_t KeyFlipAcross = 0x2D78;        // x
constexpr uint16_t KeyFlipAcrossMirror = 0x2F76;  // v
constexpr uint16_t KeyFlipOver = 0x1579;          // y
constexpr uint16_t KeyFlipOverMirror = 0x1177;    // w
constexpr uint16_t KeyStamp = 0x1F73;             // s

// No character stands in both strings of a pair, so a second flip undoes the first: 0xB4 becomes
// 0xC3, and 0xC3 becomes 0xB4.
uint8_t Partner(uint8_t character, std::string_view first, std::string_view second) {
    const char c = static_cast<char>(character);
    size_t at = first.find(c);
    if (at != std::string_view::npos) return static_cast<uint8_t>(second[at]);
    at = second.find(c);
    if (at != std::string_view::npos) return static_cast<uint8_t>(first[at]);
    return character;
}

void SwapCells(BlockData& data, int i1, int j1, int i2, int j2) {
    std::swap(data.At(i1, j1), data.At(i2, j2));
}

// The loops stop halfway, since a full pass would swap everything back. With h = 5, rows 1 and 5,
// then 2 and 4, change places and row 3 stays.
void FlipData(BlockData& data, bool upsideDown) {
    const int h = data.Height;
    const int w = data.Width;
    if (upsideDown) {
        for (int i = 1; i <= h / 2; ++i) {
            for (int j = 1; j <= w; ++j) SwapCells(data, i, j, h - i + 1, j);
        }
    } else {
        for (int i = 1; i <= h; ++i) {
            for (int j = 1; j <= w / 2; ++j) SwapCells(data, i, j, i, w - j + 1);
        }
    }
}

void FlipPicture(ScreenRegion& picture, bool upsideDown, bool mirrorCharacters) {
    const int h = picture.Height;
    const int w = picture.Width;
    if (h == 0 || w == 0 || picture.Cells == nullptr) return;
    const size_t bytes = static_cast<size_t>(h) * w * 2;
    // Flipping in place would overwrite cells still to be read, so the result is built aside.
    auto flipped = std::make_unique<uint8_t[]>(bytes);
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            const int fromRow = upsideDown ? h - 1 - i : i;
            const int fromColumn = upsideDown ? j : w - 1 - j;
            // Two bytes a cell, counted from 0. In a left-right flip with w = 4, row 1 column 0 is
            // read from column 3: offset (1 * 4 + 3) * 2 = 14 goes to offset 8.
            const uint8_t* from = picture.Cells.get() + (fromRow * w + fromColumn) * 2;
            uint8_t* to = flipped.get() + (i * w + j) * 2;
            to[0] = mirrorCharacters ? MirrorCharacter(from[0], upsideDown) : from[0];
            to[1] = from[1];
        }
    }
    std::memcpy(picture.Cells.get(), flipped.get(), bytes);
}

void DrawCopy(const FloatingBlock& block) { RestoreRegion(block.C1, block.R1, block.Picture); }

struct Window {
    uint8_t L, T, R, B;
};

// One step or jump of the floating copy; false when the key is no movement.
bool MoveCopy(uint8_t scan, FloatingBlock& block, MapAreaStrips& background, const Window& win) {
    const uint8_t w = block.Picture.Width;
    const uint8_t h = block.Picture.Height;
    switch (scan) {
    case ScanUp:
        // At the edge the key still counts as a movement, so ActOnKey looks at it no further.
        if (block.R1 <= win.T) return true;
        // A step up uncovers just the bottom row, which is put back while R2 still names it.
        background.PutRowBack(block.R2);
        --block.R1;
        --block.R2;
        break;
    case ScanDown:
        if (block.R2 >= win.B) return true;
        background.PutRowBack(block.R1);
        ++block.R1;
        ++block.R2;
        break;
    case ScanLeft:
        if (block.C1 <= win.L) return true;
        background.PutColumnBack(block.C2);
        --block.C1;
        --block.C2;
        break;
    case ScanRight:
        if (block.C2 >= win.R) return true;
        background.PutColumnBack(block.C1);
        ++block.C1;
        ++block.C2;
        break;
    case ScanHome:
        // A jump can uncover several rows or columns, so the whole area goes back before the copy
        // is drawn anew.
        background.PutAllBack();
        block.C1 = win.L;
        block.C2 = static_cast<uint8_t>(win.L + w - 1);
        break;
    case ScanEnd:
        background.PutAllBack();
        block.C2 = win.R;
        // Counted back from the right edge: R = 80 and w = 5 give C1 = 76. This stays inside the
        // window if the copy is no wider than it.
        block.C1 = static_cast<uint8_t>(win.R - w + 1);
        break;
    case ScanPgUp:
        background.PutAllBack();
        block.R1 = win.T;
        block.R2 = static_cast<uint8_t>(win.T + h - 1);
        break;
    case ScanPgDn:
        background.PutAllBack();
        block.R2 = win.B;
        block.R1 = static_cast<uint8_t>(win.B - h + 1);
        break;
    default: return false;
    }
    DrawCopy(block);
    return true;
}

// A click in the window puts the copy's top-left cell there, or as near as
// the whole copy still fits inside; it is a jump, so the map area goes back
// first. Any other mouse event, or a click outside the window, is no move.
void MoveCopyToClick(FloatingBlock& block, MapAreaStrips& background, const Window& win) {
    const platform::MouseEvent& mouse = platform::LastMouseEvent();
    if (!mouse.IsPlainClick() || mouse.Column < win.L || mouse.Column > win.R || mouse.Row < win.T ||
        mouse.Row > win.B) {
        return;
    }
    const int w = block.Picture.Width;
    const int h = block.Picture.Height;
    // The outer maximum has the last word, so a copy wider than the window starts at L. With L =
    // 1, R = 80 and w = 10, a click in column 78 gives 71.
    const int c1 = std::max<int>(std::min(mouse.Column, win.R - w + 1), win.L);
    const int r1 = std::max<int>(std::min(mouse.Row, win.B - h + 1), win.T);
    if (c1 == block.C1 && r1 == block.R1) return;
    background.PutAllBack();
    block.C1 = static_cast<uint8_t>(c1);
    block.R1 = static_cast<uint8_t>(r1);
    block.C2 = static_cast<uint8_t>(c1 + w - 1);
    block.R2 = static_cast<uint8_t>(r1 + h - 1);
    DrawCopy(block);
}

// The copy at its present place becomes part of the background, on the
// screen and in the grids, and keeps floating.
void Stamp(FloatingBlock& block, MapAreaStrips& background) {
    // The copy is already on the screen, so saving the area afresh takes it into the background
    // and later moves leave it standing.
    background.Release();
    background.Save();
    PutBlockData(block.Data, block.C1, block.R1);
}

enum class Outcome { Floating, Placed, Dropped };

// The saved map area (80 x 20 cells, row by row) as looks, column by column.
void LooksOfMapArea(const ScreenRegion& area, CellLooks& looks) {
    if (area.Cells == nullptr || area.Width != 80 || area.Height != 20) return LooksOfScreen(looks);
    for (int row = 1; row <= 20; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // Column 3, row 2 lies at ((2 - 1) * 80 + 2) * 2 = 164 and goes to looks[2][1].
            const uint8_t* cell = area.Cells.get() + ((row - 1) * 80 + (column - 1)) * 2;
            looks[column - 1][row - 1].Char = cell[0];
            looks[column - 1][row - 1].Attr = cell[1];
        }
    }
}

Outcome ActOnKey(uint16_t key, FloatingBlock& block, MapAreaStrips& background, const Window& win) {
    if (key == platform::MouseKey) {
        MoveCopyToClick(block, background, win);
        return Outcome::Floating;
    }
    if (MoveCopy(static_cast<uint8_t>(key >> 8), block, background, win)) return Outcome::Floating;
    switch (key) {
    case KeyFlipAcross: FlipBlock(block, false, false); break;
    case KeyFlipAcrossMirror: FlipBlock(block, false, true); break;
    case KeyFlipOver: FlipBlock(block, true, false); break;
    case KeyFlipOverMirror: FlipBlock(block, true, true); break;
    case KeyStamp: Stamp(block, background); break;
    default:
        if ((key & 0xFF) == CharEnter) {
            // The picture is already on the screen, so just the grid entries are left to write.
            PutBlockData(block.Data, block.C1, block.R1);
            return Outcome::Placed;
        }
        if ((key & 0xFF) == CharEsc) {
            // The grids hold nothing of the floating copy, so restoring the screen is enough.
            // Earlier stamps stay, being part of the background.
            background.PutAllBack();
            return Outcome::Dropped;
        }
    }
    return Outcome::Floating;
}

}  // namespace

// A character can have a different partner in each direction: 0xC0 becomes 0xD9 left-right but
// 0xDA upside down.
uint8_t MirrorCharacter(uint8_t character, bool upsideDown) {
    return upsideDown ? Partner(character, VerticalMirrorTop, VerticalMirrorBottom)
                      : Partner(character, HorizontalMirrorLeft, HorizontalMirrorRight);
}

// Size and place do not change, so the redraw covers the old picture and no background has to be
// put back.
void FlipBlock(FloatingBlock& block, bool upsideDown, bool mirrorCharacters) {
    FlipData(block.Data, upsideDown);
    FlipPicture(block.Picture, upsideDown, mirrorCharacters);
    DrawCopy(block);
}

void PlaceBlock(ScreenRegion& picture, uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2, uint8_t L,
                uint8_t T, uint8_t R, uint8_t B) {
    if (picture.Cells == nullptr || picture.Width != c2 - c1 + 1 || picture.Height != r2 - r1 + 1) return;
    FloatingBlock block{picture, CopyBlockData(c1, r1, c2, r2), c1, r1, c2, r2};
    // Drawn before the save, so the background holds the block's picture at its source instead of
    // what stood on the screen there.
    DrawCopy(block);
    MapAreaStrips background;
    background.Save();
    ShowPrompt("Select position:  (S)tamp  (ENTER)=Place  Flip Block (X/V), (Y/W)");
    const Window win{L, T, R, B};
    Outcome outcome = Outcome::Floating;
    // Each key is a change of its own (a stamp or the placing is one to undo).
    // Under the floating copy the cells look as the saved background shows them.
    CellLooks ground;
    while (outcome == Outcome::Floating) {
        LooksOfMapArea(background.WholeArea(), ground);
        // BeginChange gets the looks from before the key; the same array is refilled after it,
        // ahead of EndChange.
        BeginChange(EditRect{L, T, R, B}, block.C1, block.R1, &ground);
        platform::ConGotoXY(block.C1, block.R1);
        outcome = ActOnKey(ReadKeyCode(), block, background, win);
        if (outcome == Outcome::Placed) {
            // Once placed, the copy on the screen is map. While it floats it hides cells, so the
            // looks then come from the background, which a stamp has renewed.
            LooksOfScreen(ground);
        } else {
            LooksOfMapArea(background.WholeArea(), ground);
        }
        EndChange();
    }
    background.Release();
}
