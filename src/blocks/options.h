#pragma once
// The block mode of the map editor: mark a rectangle, then one key chooses
// what to do with it.
#include <cstdint>
#include <string>

#include "editor/keys.h"

// Marks a block of the map window L, T, R, B starting at the cursor (which does
// not move) and offers copy, fill, erase, move into the clipboard and
// extraction. f and b are the editor's drawing colours, charSet the set that
// F1..F10 draw.
void BlockOptions(uint8_t cursorColumn, uint8_t cursorRow, uint8_t f, uint8_t b, uint8_t L,
                  uint8_t T, uint8_t R, uint8_t B, uint8_t charSet);

// Alt+B in the map or the template editor: the block mode at the editor's
// cursor, colours and character set over the editing rectangle.
inline constexpr uint16_t KeyAltB = 0x3000;
void OpenBlockMode(bool isTemplate, EditorState& state, const EditRect& rect);

// The name typed for an IGM file as it is used: ".IGM" added when it has no
// extension, upper-cased.
std::string IgmFileName(const std::string& typed);
