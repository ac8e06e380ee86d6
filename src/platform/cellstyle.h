#pragma once
// How a cell of the PC's text screen looks on a terminal: its glyph, its
// colours in the terminal's numbering, and the attributes a terminal without
// colour uses instead; and how the BIOS cursor shapes are shown.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// What the terminal can show. Full is 256 colours or more.
enum class ColourDepth { None, Eight, Sixteen, Full };

struct CellLook {
    char32_t Glyph = U' ';
    int Foreground = -1;  // the terminal's colour number; -1 without colour
    int Background = -1;
    int ForegroundVga = 7;  // the PC colours behind them (0-15; background 0-7 when blinking)
    int BackgroundVga = 0;
    bool Bold = false;
    bool Blink = false;
    bool Underline = false;
    bool Reverse = false;
};

// The depth to draw in: the description's number of colours, and what the
// terminal says of itself in the environment (`environment` reads a
// variable; nullptr when it is not set).
ColourDepth ChooseColourDepth(int describedColours, const std::function<const char*(const char*)>& environment);

// `blink` is the adapter's switch: bit 7 blinks (else it brightens the background).
CellLook LookOfCell(uint8_t character, uint8_t attribute, ColourDepth depth, bool blink);

// The terminal colour number that shows a VGA colour (0-15) at a depth. At 256
// colours these are the palette entries nearest the VGA colours, which terminal
// themes leave alone; at 16 and 8 the ANSI colours of the same name.
int TerminalColour(int vgaColour, ColourDepth depth);

// Colour pair numbers: one per foreground and background. Pair 0 shows the
// terminal theme's colours; only eight-colour terminals use it, for white on black.
int ColourPairOf(int foregroundVga, int backgroundVga, ColourDepth depth);
// Pairs needed (the highest number + 1), with or without bright backgrounds.
int ColourPairCount(ColourDepth depth, bool brightBackgrounds);

enum class CursorLook { Hidden, Underline, HalfBlock, Block };

// The shape a cursor of scan lines first-last has on the adapter of the mode
// (8 lines a character in colour modes, 14 on the monochrome adapter).
CursorLook CursorLookOf(uint8_t firstLine, uint8_t lastLine, uint8_t videoMode);

// How a terminal lets its cursor shape be chosen.
enum class CursorControl { None, Decscusr, LinuxConsole };

// The bytes that give a visible cursor its shape ("" for Hidden or None).
std::string CursorShapeSequence(CursorLook look, CursorControl control);
// The bytes that give the terminal its own cursor back at the end.
std::string CursorResetSequence(CursorControl control);

}  // namespace platform
