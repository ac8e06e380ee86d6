#pragma once
// IGM files: pieces of maps collected for use outside the world, each
// extraction appended behind a header with the file's title.
#include <cstdint>
#include <string>

inline constexpr uint32_t IgmHeaderBytes = 82;  // title (61) and world name (21)
inline constexpr uint32_t IgmEntryBytes = 7;
inline constexpr int IgmMostHotSpots = 255;     // the entry counts them in one byte

// Appends the block (c1, r1)-(c2, r2) of the current map (characters and
// colours from the screen, the rest from the grids) to the file, asking for a
// title first when the file has none. A block with more hot spots than the
// entry can count is refused before anything is written; a write that fails
// leaves the file as it was. Says on the message line what happened and waits
// for a key. True when the block was appended.
bool ExtractToIgm(const std::string& fileName, uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2);
