#include "platform/cellstyle.h"

#include <array>
#include <functional>

#include "platform/cp437.h"

namespace platform {
namespace {

// xterm's 256-colour palette entries nearest the VGA colours.
constexpr std::array<int, 16> NearestOf256 = {16, 19, 34, 37, 124, 127, 130, 248,
                                              240, 63, 83, 87, 203, 207, 227, 231};
// VGA numbers blue first, ANSI numbers red first.
constexpr std::array<int, 8> AnsiOfVga = {0, 4, 2, 6, 1, 5, 3, 7};

// A terminal without colour: the monochrome adapter's underline, reverse,
// invisible, bright and blinking, so that its own attributes (07h, 0Fh, 01h,
// 70h) look as on the PC, widened to colour attributes so that what they set
// apart stays apart: every background but black and blue is reverse video
// (a red highlight over blue items), a blue foreground on another background
// is underlined, bright foregrounds are bold.
CellLook MonochromeLook(uint8_t character, uint8_t attribute, bool blink) {
    CellLook look;
    look.Glyph = Cp437ToUnicode(character);
    const int foreground = attribute & 0x07;
    const int background = (attribute >> 4) & 0x07;
    if (foreground == 0 && background == 0) {
        look.Glyph = U' ';  // black on black shows nothing
        return look;
    }
    look.Reverse = background >= 2;
    look.Underline = foreground == 1 && background != 1;
    look.Bold = (attribute & 0x08) != 0;
    look.Blink = blink && (attribute & 0x80) != 0;
    return look;
}

bool Present(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

// Terminals that draw 256 colours whatever their description says (often
// plain "xterm", with 8) announce themselves in the environment.
ColourDepth ChooseColourDepth(int describedColours, const std::function<const char*(const char*)>& environment) {
    if (describedColours >= 256) return ColourDepth::Full;
    if (describedColours >= 8) {
        for (const char* sign : {"COLORTERM", "XTERM_VERSION", "VTE_VERSION", "KONSOLE_VERSION", "TERM_PROGRAM",
                                 "TMUX", "KITTY_WINDOW_ID"}) {
            if (Present(environment(sign))) return ColourDepth::Full;
        }
    }
    if (describedColours >= 16) return ColourDepth::Sixteen;
    if (describedColours >= 8) return ColourDepth::Eight;
    return ColourDepth::None;
}

int TerminalColour(int vgaColour, ColourDepth depth) {
    vgaColour &= 0x0F;
    switch (depth) {
    case ColourDepth::Full: return NearestOf256[static_cast<size_t>(vgaColour)];
    case ColourDepth::Sixteen: return AnsiOfVga[static_cast<size_t>(vgaColour & 7)] + (vgaColour & 8);
    case ColourDepth::Eight: return AnsiOfVga[static_cast<size_t>(vgaColour & 7)];
    case ColourDepth::None: break;
    }
    return -1;
}

CellLook LookOfCell(uint8_t character, uint8_t attribute, ColourDepth depth, bool blink) {
    if (depth == ColourDepth::None) return MonochromeLook(character, attribute, blink);
    CellLook look;
    look.Glyph = Cp437ToUnicode(character);
    int foreground = attribute & 0x0F;
    int background = blink ? (attribute >> 4) & 0x07 : (attribute >> 4) & 0x0F;
    look.Blink = blink && (attribute & 0x80) != 0;
    if (depth == ColourDepth::Eight) {
        look.Bold = (foreground & 8) != 0;  // bright colours are bold ones on eight-colour terminals
        foreground &= 7;
        background &= 7;
    }
    look.ForegroundVga = foreground;
    look.BackgroundVga = background;
    look.Foreground = TerminalColour(foreground, depth);
    look.Background = TerminalColour(background, depth);
    return look;
}

int ColourPairOf(int foregroundVga, int backgroundVga, ColourDepth depth) {
    // Eight colours come with as few as 64 pairs: white on black takes the
    // default pair 0. Elsewhere pair 0 (the theme's own colours) is never used.
    if (depth == ColourDepth::Eight) return (backgroundVga * 8 + foregroundVga) ^ 7;
    return 1 + backgroundVga * 16 + foregroundVga;
}

int ColourPairCount(ColourDepth depth, bool brightBackgrounds) {
    switch (depth) {
    case ColourDepth::None: return 0;
    case ColourDepth::Eight: return 64;
    default: return 1 + (brightBackgrounds ? 256 : 128);
    }
}

CursorLook CursorLookOf(uint8_t firstLine, uint8_t lastLine, uint8_t videoMode) {
    const int height = videoMode == 7 ? 14 : 8;
    // Bit 5 of the first line switches the cursor off, as does a start below the end.
    if ((firstLine & 0x20) != 0 || firstLine > lastLine) return CursorLook::Hidden;
    const int first = firstLine & 0x1F;
    const int last = lastLine & 0x1F;
    const int covered = (last >= height ? height - 1 : last) - first + 1;
    if (covered <= 0) return CursorLook::Hidden;
    if (covered * 10 <= height * 3) return CursorLook::Underline;
    if (covered * 100 <= height * 65) return CursorLook::HalfBlock;
    return CursorLook::Block;
}

std::string CursorShapeSequence(CursorLook look, CursorControl control) {
    if (look == CursorLook::Hidden) return "";
    if (control == CursorControl::LinuxConsole) {
        switch (look) {
        case CursorLook::Underline: return "\x1b[?2c";
        case CursorLook::HalfBlock: return "\x1b[?4c";
        default: return "\x1b[?6c";
        }
    }
    if (control == CursorControl::Decscusr) {
        // Blinking, as the PC's cursor; a terminal's nearest to half a cell is the bar.
        switch (look) {
        case CursorLook::Underline: return "\x1b[3 q";
        case CursorLook::HalfBlock: return "\x1b[5 q";
        default: return "\x1b[1 q";
        }
    }
    return "";
}

std::string CursorResetSequence(CursorControl control) {
    switch (control) {
    case CursorControl::LinuxConsole: return "\x1b[?0c";
    case CursorControl::Decscusr: return "\x1b[0 q";
    case CursorControl::None: break;
    }
    return "";
}

}  // namespace platform
