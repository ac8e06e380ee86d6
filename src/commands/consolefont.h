#pragma once
// An 8 x 16 console font for drawing maps, taken from the PSF console fonts
// (version 1 or 2, gzip-compressed or not) that the system ships.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ConsoleFont {
    // Row bits of each code page 437 character, the leftmost pixel in bit 7.
    std::array<std::array<uint8_t, 16>, 256> Glyphs{};
    std::array<bool, 256> Has{};
    std::string Path;  // the font the glyphs come from, or most of them
    int Missing = 0;   // characters no font had a glyph for (drawn as a box)
};

// The folders searched, and the package that fills them.
std::vector<std::string> DefaultFontFolders();
extern const char* const FontPackage;

// Reads one font file; false, with the reason, when it is no 8 x 16 PSF font.
bool LoadConsoleFont(const std::string& path, ConsoleFont& font, std::string& reason);

// The 8 x 16 font in the folders that looks most like the VGA's own, with the
// characters it lacks taken from the other fonts there. False, with a message naming the package to install, when none.
bool FindConsoleFont(const std::vector<std::string>& folders, ConsoleFont& font, std::string& message);
