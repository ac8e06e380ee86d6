/*
 * Draws on the text screen by writing character and attribute bytes into video memory, and wraps
 * the BIOS calls for scrolling, cursor, sound and keys. Coordinates count from 1, and box, text
 * and region drawing goes through CellAt, which has no cell for a place off the screen.
 * InitToolkit must run first, since it picks the segment CellAt uses and the cursor shapes for the
 * display. New characters take their colour from CurColour, which the console output shares, so a
 * caller that changes it for a while has to put it back. A ScreenRegion keeps a copy of a
 * rectangle, so that something drawn over it can be taken away again.
 */
#include "toolkit/screen.h"

#include <cstring>
#include <new>

#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/video.h"

uint8_t VideoMode = 3;
uint16_t VideoSegment = platform::ColourSegment;
uint16_t HiddenCursor = 0x01;
uint16_t UnderlineCursor = 0x76;
uint16_t HalfBlockCursor = 0x74;
uint16_t BlockCursor = 0x71;
// The scan code of an extended key after ReadKeyChar has returned its leading 0; the value 0 means
// that none is waiting.
uint8_t PendingScan = 0;

const uint8_t FrameStyles[6][6] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC0},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xC8},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xBE, 0xD4},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBD, 0xD3},
    {0xFE, 0xC4, 0xFE, 0xB3, 0xFE, 0xFE},
};

namespace {

// Indexes the columns of FrameStyles, so the order here and in the table must stay the same.
enum FramePart { TopLeft, Horizontal, TopRight, Vertical, BottomRight, BottomLeft };

bool OnScreen(int x, int y) {
    return x >= 1 && x <= platform::ScreenColumns && y >= 1 && y <= platform::ScreenRows;
}

// The cell's two bytes, or nullptr outside the screen (writes there are dropped).
uint8_t* CellAt(int x, int y) {
    if (!OnScreen(x, y)) return nullptr;
    // Two bytes per cell, row after row: with 80 columns, column 3 of row 2 lies at (1 * 80 + 2) *
    // 2 = 164.
    return platform::VideoMemory(VideoSegment) + ((y - 1) * platform::ScreenColumns + (x - 1)) * 2;
}

// The counters are int so that a bound of 255 still ends the loop; a uint8_t would wrap to 0 and
// never pass it. Reversed corners visit no cell.
template <typename CellAction>
void ForEachCell(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, CellAction action) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (uint8_t* cell = CellAt(x, y)) action(cell);
        }
    }
}

// The caller owns the block and must put it under a unique_ptr. A request for 0 bytes still gets
// one byte.
uint8_t* AllocateCells(size_t bytes) {
    auto* block = new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes];
    if (block == nullptr) platform::RunError(platform::FaultOutOfMemory);
    return block;
}

// Needs a style from 0 to 5, x1 < x2 and y1 < y2, which DrawBox checks. Style 5 brings its own
// colours, 0x09 for the corners and 0x01 for the rest, and leaves CurColour at 0x01, so a caller
// must set its colour again afterwards.
void DrawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style) {
    const uint8_t* f = FrameStyles[style];
    if (style == 5) CurColour = 0x09;
    PutChar(x1, y1, f[TopLeft]);
    PutChar(x1, y2, f[BottomLeft]);
    PutChar(x2, y2, f[BottomRight]);
    PutChar(x2, y1, f[TopRight]);
    if (style == 5) CurColour = 0x01;
    // The sides start one cell in, to leave the corners alone: a box from row 9 to row 14 gets
    // side pieces in rows 10 to 13.
    for (int y = y1 + 1; y < y2; ++y) PutChar(x1, static_cast<uint8_t>(y), f[Vertical]);
    for (int y = y1 + 1; y < y2; ++y) PutChar(x2, static_cast<uint8_t>(y), f[Vertical]);
    for (int x = x1 + 1; x < x2; ++x) {
        PutChar(static_cast<uint8_t>(x), y1, f[Horizontal]);
        PutChar(static_cast<uint8_t>(x), y2, f[Horizontal]);
    }
    // A frame two cells wide or high has no inside; the bounds then come out reversed and FillBox
    // draws nothing.
    if (style == 5) {
        FillBox(static_cast<uint8_t>(x1 + 1), static_cast<uint8_t>(y1 + 1),
                static_cast<uint8_t>(x2 - 1), static_cast<uint8_t>(y2 - 1), ' ');
    }
}

}  // namespace

void InitToolkit() {
    VideoMode = platform::BiosGetVideoMode();
    // Modes 2, 3 and 7 are the text modes of 80 columns; CellAt's arithmetic would not fit another
    // layout.
    if (VideoMode != 2 && VideoMode != 3 && VideoMode != 7) platform::Halt(0);
    if (VideoMode == 7) {
        VideoSegment = platform::MonoSegment;
        UnderlineCursor = 0xCB;
        HalfBlockCursor = 0xC6;
        BlockCursor = 0xC1;
    } else {
        VideoSegment = platform::ColourSegment;
        UnderlineCursor = 0x76;
        HalfBlockCursor = 0x74;
        BlockCursor = 0x71;
    }
    HiddenCursor = 0x01;
    PendingScan = 0;
    ClearBreakFlag();
}

void PutChar(uint8_t x, uint8_t y, uint8_t character) {
    if (uint8_t* cell = CellAt(x, y)) {
        cell[0] = character;
        cell[1] = CurColour;
    }
}

void PutAttr(uint8_t x, uint8_t y, uint8_t attribute) {
    if (uint8_t* cell = CellAt(x, y)) cell[1] = attribute;
}

// A place off the screen reads as a blank, and ReadAttr gives 0x07 for it, so SaveRegion can copy
// a rectangle that reaches over the edge.
uint8_t ReadChar(uint8_t x, uint8_t y) {
    const uint8_t* cell = CellAt(x, y);
    return cell != nullptr ? cell[0] : ' ';
}

uint8_t ReadAttr(uint8_t x, uint8_t y) {
    const uint8_t* cell = CellAt(x, y);
    return cell != nullptr ? cell[1] : 0x07;
}

// Text does not wrap: starting at column 70, the twelfth character falls on column 81 and is
// dropped. Colour codes are not interpreted here; WriteColoured does that.
void WriteAt(uint8_t x, uint8_t y, std::string_view text) {
    if (text.size() > 80) text = text.substr(0, 80);
    int column = x;
    for (char ch : text) PutChar(static_cast<uint8_t>(column++), y, static_cast<uint8_t>(ch));
}

void DrawBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style) {
    // FrameStyles has six rows, so a higher style would read behind the table.
    if (style > 5) return;
    const uint8_t* f = FrameStyles[style];
    // Equal columns or rows give a plain line without corners, and a single cell gets the vertical
    // piece. Reversed corners draw nothing.
    if (x1 == x2) {
        for (int y = y1; y <= y2; ++y) PutChar(x1, static_cast<uint8_t>(y), f[Vertical]);
    } else if (y1 == y2) {
        for (int x = x1; x <= x2; ++x) PutChar(static_cast<uint8_t>(x), y1, f[Horizontal]);
    } else if (x1 < x2 && y1 < y2) {
        DrawFrame(x1, y1, x2, y2, style);
    }
}

void FillBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t character) {
    const uint8_t attribute = CurColour;
    ForEachCell(x1, y1, x2, y2, [&](uint8_t* cell) {
        cell[0] = character;
        cell[1] = attribute;
    });
}

// Changes attributes only, so the text under the shade stays readable.
void ShadeBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    ForEachCell(x1, y1, x2, y2, [](uint8_t* cell) { cell[1] = DimAttr(cell[1]); });
}

void PaintBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attribute) {
    ForEachCell(x1, y1, x2, y2, [&](uint8_t* cell) { cell[1] = attribute; });
}

void ScrollBoxUp(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attribute) {
    // The BIOS counts from 0, and a coordinate of 0 would turn into 255 when 1 is taken off.
    if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2) return;
    platform::BiosScrollUp(static_cast<uint8_t>(x1 - 1), static_cast<uint8_t>(y1 - 1),
                           static_cast<uint8_t>(x2 - 1), static_cast<uint8_t>(y2 - 1), attribute);
}

void ScrollBoxDown(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attribute) {
    if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2) return;
    platform::BiosScrollDown(static_cast<uint8_t>(x1 - 1), static_cast<uint8_t>(y1 - 1),
                             static_cast<uint8_t>(x2 - 1), static_cast<uint8_t>(y2 - 1), attribute);
}

// Keeps the three low colour bits, dropping background, brightness and blink: 0x1E becomes 0x06.
// Black would be invisible on the black background, so 0x10 and 0x08 become 0x07.
uint8_t DimAttr(uint8_t attribute) {
    auto dim = static_cast<uint8_t>(attribute & 0x07);
    return dim == 0 ? 0x07 : dim;
}

void SaveRegion(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, ScreenRegion& region) {
    // The old contents go first, so reversed corners leave the region empty and not with its
    // earlier picture.
    FreeRegion(region);
    if (x2 < x1 || y2 < y1) return;
    region.Height = static_cast<uint8_t>(y2 - y1 + 1);
    region.Width = static_cast<uint8_t>(x2 - x1 + 1);
    const size_t rowBytes = static_cast<size_t>(region.Width) * 2;
    region.Cells.reset(AllocateCells(rowBytes * region.Height));
    for (int row = 0; row < region.Height; ++row) {
        uint8_t* out = region.Cells.get() + row * rowBytes;
        for (int col = 0; col < region.Width; ++col) {
            out[col * 2] = ReadChar(static_cast<uint8_t>(x1 + col), static_cast<uint8_t>(y1 + row));
            out[col * 2 + 1] = ReadAttr(static_cast<uint8_t>(x1 + col), static_cast<uint8_t>(y1 + row));
        }
    }
}

// The region may go back to another place than it was saved from, as only its size is stored. An
// empty region has height 0 and draws nothing.
void RestoreRegion(uint8_t x, uint8_t y, const ScreenRegion& region) {
    for (int r = y; r < y + region.Height; ++r) {
        RestoreRegionRow(region, x, y, static_cast<uint8_t>(r), x,
                         static_cast<uint8_t>(x + region.Width - 1));
    }
}

// Puts back columns xa to xb of screen row y from a region whose top left corner stands at (x0,
// y0). Columns outside the region are skipped, so a caller can uncover just part of a row.
void RestoreRegionRow(const ScreenRegion& region, uint8_t x0, uint8_t y0, uint8_t y, uint8_t xa,
                      uint8_t xb) {
    if (xb < xa || region.Cells == nullptr || y < y0 || y - y0 >= region.Height) return;
    const uint8_t* rowCells = region.Cells.get() + (y - y0) * region.Width * 2;
    for (int x = xa; x <= xb; ++x) {
        int col = x - x0;
        if (col < 0 || col >= region.Width) continue;
        if (uint8_t* cell = CellAt(x, y)) {
            cell[0] = rowCells[col * 2];
            cell[1] = rowCells[col * 2 + 1];
        }
    }
}

void FreeRegion(ScreenRegion& region) {
    region.Cells.reset();
    region.Height = 0;
    region.Width = 0;
}

int WriteRegion(platform::DosFile& file, const ScreenRegion& region) {
    // Height comes before width, the order in which ReadRegion takes them. An empty region is
    // these two bytes alone, and its null Cells are not touched.
    const uint8_t size[2] = {region.Height, region.Width};
    int result = platform::DosWrite(file, size, 2);
    const uint32_t bytes = static_cast<uint32_t>(region.Height) * region.Width * 2;
    if (result == platform::DosOk && bytes > 0) {
        result = platform::DosWrite(file, region.Cells.get(), bytes);
    }
    return result;
}

int ReadRegion(platform::DosFile& file, ScreenRegion& region) {
    FreeRegion(region);
    uint8_t size[2] = {0, 0};
    int result = platform::DosReadExact(file, size, 2);
    if (result != platform::DosOk) return result;
    // Needs 32 bits: 255 * 255 * 2 is 130050, more than a uint16_t holds.
    const uint32_t bytes = static_cast<uint32_t>(size[0]) * size[1] * 2;
    // The cells are read into a block of their own and the region is filled in last, so a short
    // read cannot leave a size without its cells.
    std::unique_ptr<uint8_t[]> cells(AllocateCells(bytes));
    result = platform::DosReadExact(file, cells.get(), bytes);
    if (result != platform::DosOk) return result;
    region.Height = size[0];
    region.Width = size[1];
    region.Cells = std::move(cells);
    return platform::DosOk;
}

uint16_t GetCursorShape() {
    return static_cast<uint16_t>(platform::PeekBiosData(platform::CursorFirstLineAddress) +
                                 16 * platform::PeekBiosData(platform::CursorLastLineAddress));
}

void SetCursorShape(uint16_t shape) {
    platform::BiosSetCursorShape(static_cast<uint8_t>(shape % 16), static_cast<uint8_t>(shape / 16));
}

void SetBlink(bool on) { platform::BiosSetBlink(on); }

void ResetTextMode() { platform::BiosSetVideoMode(VideoMode); }

void Beep(unsigned hertz, unsigned milliseconds) { platform::SpeakerTone(hertz, milliseconds); }

void RingBell() { platform::ConWriteChar(7); }

// An extended key takes two calls: F1 arrives as 0x3B00, so the first call returns 0 and the next
// one 0x3B without waiting for a key.
uint8_t ReadKeyChar() {
    if (PendingScan != 0) {
        uint8_t scan = PendingScan;
        PendingScan = 0;
        return scan;
    }
    uint16_t key = platform::BiosReadKey();
    auto character = static_cast<uint8_t>(key & 0xFF);
    if (character == 0) PendingScan = static_cast<uint8_t>(key >> 8);
    return character;
}

// Returns character and scan code in one value, and neither looks at PendingScan nor changes it.
uint16_t ReadKeyCode() { return platform::BiosReadKey(); }

void WaitForAnyKey() {
    if (ReadKeyChar() == 0) ReadKeyChar();
}

void ClearBreakFlag() { platform::PokeBiosData(platform::CtrlBreakFlagAddress, 0); }

// Repeats the initial values of the variables above, so a changed default has to be changed in
// both places. CurColour and the break flag are left as they are.
void ResetToolkitState() {
    VideoMode = 3;
    VideoSegment = platform::ColourSegment;
    HiddenCursor = 0x01;
    UnderlineCursor = 0x76;
    HalfBlockCursor = 0x74;
    BlockCursor = 0x71;
    PendingScan = 0;
}
