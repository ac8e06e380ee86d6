/*
 * Keeps one text-mode adapter in memory: its cells, its mode, its cursor and a 256-byte BIOS data
 * area. Callers draw by writing straight into the buffer that VideoMemory or ActiveVideo gives
 * them, while the BIOS functions blank and scroll the same cells. The mode decides which segment
 * number reaches the shown buffer, and a mode change also rewrites the cursor shape and the
 * equipment word in the BIOS data. ResetVideo starts all of this afresh.
 */
#include "platform/video.h"

#include <array>
#include <cstring>

namespace platform {
namespace {

struct VideoAdapter {
    std::array<uint8_t, VideoBytes> Shown{};
    std::array<uint8_t, VideoBytes> Absent{};  // the segment no adapter answers
    std::array<uint8_t, 256> BiosData{};       // 0400h-04FFh
    uint8_t Mode = 3;
    bool Blink = true;
    int CursorColumn = 1;
    int CursorRow = 1;
};

VideoAdapter Adapter;

void BlankCells(uint8_t* cells, uint8_t attribute) {
    for (int i = 0; i < VideoBytes; i += 2) {
        cells[i] = ' ';
        cells[i + 1] = attribute;
    }
}

// Two bytes a cell, character then attribute: column 79 of row 24 is at (24 * 80 + 79) * 2 = 3998,
// the last cell of the 4000 bytes. Nothing is checked here, so callers pass clipped positions.
uint8_t* CellAt(int column0, int row0) {
    return Adapter.Shown.data() + (row0 * ScreenColumns + column0) * 2;
}

struct ClippedRect {
    int Left, Top, Right, Bottom;
    bool Empty() const { return Left > Right || Top > Bottom; }
};

// Left and top need no limit: they cannot be negative, and a left of 80 lies beyond the clipped
// right of 79, which makes the rectangle empty.
ClippedRect Clip(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    ClippedRect r{left, top, right, bottom};
    if (r.Right > ScreenColumns - 1) r.Right = ScreenColumns - 1;
    if (r.Bottom > ScreenRows - 1) r.Bottom = ScreenRows - 1;
    return r;
}

void BlankRow(const ClippedRect& r, int row, uint8_t attribute) {
    for (int c = r.Left; c <= r.Right; ++c) {
        uint8_t* cell = CellAt(c, row);
        cell[0] = ' ';
        cell[1] = attribute;
    }
}

void CopyRow(const ClippedRect& r, int fromRow, int toRow) {
    std::memmove(CellAt(r.Left, toRow), CellAt(r.Left, fromRow),
                 static_cast<size_t>(r.Right - r.Left + 1) * 2);
}

// Replaces bits 4 and 5 of the equipment word, the initial video mode, and keeps the others: both
// set for mode 7, only bit 5 for any other mode. The word is stored low byte first.
void SetEquipmentForMode(uint8_t mode) {
    uint16_t word = static_cast<uint16_t>(Adapter.BiosData[0x10] | Adapter.BiosData[0x11] << 8);
    word = static_cast<uint16_t>(word & ~0x30);
    word = static_cast<uint16_t>(word | (mode == 7 ? 0x30 : 0x20));
    Adapter.BiosData[0x10] = static_cast<uint8_t>(word & 0xFF);
    Adapter.BiosData[0x11] = static_cast<uint8_t>(word >> 8);
}

}  // namespace

// Both segments lead to fixed arrays. A pointer fetched before a switch to or from mode 7 does not
// follow its segment number, so ask again after one.
uint8_t* VideoMemory(uint16_t segment) {
    return segment == ActiveVideoSegment() ? Adapter.Shown.data() : Adapter.Absent.data();
}

uint16_t ActiveVideoSegment() { return Adapter.Mode == 7 ? MonoSegment : ColourSegment; }

uint8_t* ActiveVideo() { return Adapter.Shown.data(); }

uint8_t BiosGetVideoMode() { return Adapter.Mode; }

// The absent segment and the blink setting stay as they are; only ResetVideo renews those.
void BiosSetVideoMode(uint8_t mode) {
    Adapter.Mode = mode;
    BlankCells(Adapter.Shown.data(), 0x07);
    Adapter.CursorColumn = 1;
    Adapter.CursorRow = 1;
    if (mode == 7) {
        BiosSetCursorShape(11, 12);
    } else {
        BiosSetCursorShape(6, 7);
    }
    SetEquipmentForMode(mode);
}

void BiosSetCursorShape(uint8_t first, uint8_t last) {
    Adapter.BiosData[CursorFirstLineAddress - 0x400] = first;
    Adapter.BiosData[CursorLastLineAddress - 0x400] = last;
}

void BiosSetBlink(bool on) { Adapter.Blink = on; }
bool BiosBlinkEnabled() { return Adapter.Blink; }

void BiosScrollUp(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute) {
    ClippedRect r = Clip(left, top, right, bottom);
    if (r.Empty()) return;
    // From the top down, so that each row is read before it is overwritten. A rectangle of one row
    // skips the loop and is just blanked.
    for (int row = r.Top; row < r.Bottom; ++row) CopyRow(r, row + 1, row);
    BlankRow(r, r.Bottom, attribute);
}

void BiosScrollDown(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute) {
    ClippedRect r = Clip(left, top, right, bottom);
    if (r.Empty()) return;
    // From the bottom up, for the same reason: the other order would repeat the top row all the
    // way down.
    for (int row = r.Bottom; row > r.Top; --row) CopyRow(r, row - 1, row);
    BlankRow(r, r.Top, attribute);
}

void SetHardwareCursor(int column, int row) {
    Adapter.CursorColumn = column;
    Adapter.CursorRow = row;
}
int HardwareCursorColumn() { return Adapter.CursorColumn; }
int HardwareCursorRow() { return Adapter.CursorRow; }

uint8_t PeekBiosData(uint16_t address) {
    if (address < 0x400 || address > 0x4FF) return 0;
    return Adapter.BiosData[address - 0x400];
}

void PokeBiosData(uint16_t address, uint8_t value) {
    if (address < 0x400 || address > 0x4FF) return;
    Adapter.BiosData[address - 0x400] = value;
}

uint16_t EquipmentWord() {
    return static_cast<uint16_t>(PeekBiosData(EquipmentWordAddress) |
                                 PeekBiosData(EquipmentWordAddress + 1) << 8);
}

void ResetVideo(uint8_t mode) {
    // This zeroes the cells too, so both buffers are blanked afterwards, the shown one by the mode
    // set.
    Adapter = VideoAdapter{};
    BlankCells(Adapter.Absent.data(), 0x07);
    BiosSetVideoMode(mode);
}

}  // namespace platform
