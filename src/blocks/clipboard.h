#pragma once
// The clipboard file: one block carried between maps and worlds, read back by
// the editor's paste key.
#include <cstdint>
#include <vector>

#include "toolkit/screen.h"

// The file's bytes for the block (c1, r1)-(c2, r2) with its picture: height,
// width, the picture's cells row by row, then one 26-byte cell record per cell
// (item, special, hard, hot spot) in the same order.
std::vector<uint8_t> ClipboardBytes(const ScreenRegion& picture, uint8_t c1, uint8_t r1,
                                    uint8_t c2, uint8_t r2);

// Replaces the clipboard file whole with the block; when the write fails the
// earlier clipboard is as it was. The DOS result.
int MoveToClipboard(const ScreenRegion& picture, uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2);
