// How cells and cursor shapes look on terminals of each colour depth.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cellstyle.h"

namespace {

using platform::CellLook;
using platform::ColourDepth;
using platform::CursorControl;
using platform::CursorLook;
using platform::LookOfCell;

// The table is indexed by VGA colour number, 0 to 15. Each expected entry is 16 or higher, which
// keeps clear of the first sixteen palette entries, the ones terminal themes commonly redefine.
TEST(CellLook, FullColourUsesThePaletteEntriesNearestTheVgaColours) {
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(platform::TerminalColour(colour, ColourDepth::Full), expected[colour]) << colour;
    }
    // Attribute 0x1E splits into background 1 (high digit) and foreground 14 (low digit), so the
    // table above gives 19 and 227. Byte 0xDB is the full block of code page 437. Bold stays off
    // because bright colours have palette entries of their own at this depth.
    const CellLook look = LookOfCell(0xDB, 0x1E, ColourDepth::Full, true);
    EXPECT_EQ(look.Glyph, U'\u2588');
    EXPECT_EQ(look.Foreground, 227);  // yellow
    EXPECT_EQ(look.Background, 19);   // blue
    EXPECT_FALSE(look.Bold);
    EXPECT_FALSE(look.Blink);
}

TEST(CellLook, SixteenAndEightColoursUseTheAnsiColoursOfTheSameName) {
    // VGA numbers count blue as 1 and red as 4, ANSI numbers the other way round, so the two bits
    // must be swapped. In 0x4E the foreground 14 is 8 + 6; 6 (red and green) becomes ANSI 3, and
    // the brightness adds 8 to make 11. Background 4 becomes 1.
    const CellLook sixteen = LookOfCell('A', 0x4E, ColourDepth::Sixteen, true);
    EXPECT_EQ(sixteen.Foreground, 11);  // bright yellow
    EXPECT_EQ(sixteen.Background, 1);   // red
    EXPECT_FALSE(sixteen.Bold);
    // With eight colours there is no entry 11, so the same foreground drops to 3 and bold carries
    // the brightness. ForegroundVga loses the bright bit too, 14 becoming 6, which keeps it within
    // the 0 to 7 that an eight-colour pair can take.
    const CellLook eight = LookOfCell('A', 0x4E, ColourDepth::Eight, true);
    EXPECT_EQ(eight.Foreground, 3);
    EXPECT_EQ(eight.Background, 1);
    EXPECT_TRUE(eight.Bold);  // brightness as bold
    EXPECT_EQ(eight.ForegroundVga, 6);
}

TEST(CellLook, BitSevenBlinksOrBrightensTheBackground) {
    // 0x9F is bit 7, background 1 and foreground 15. The last argument decides what bit 7 means:
    // true makes it blink and leaves background 1, false adds 8 to the background and gives 9.
    const CellLook blinking = LookOfCell('x', 0x9F, ColourDepth::Full, true);
    EXPECT_TRUE(blinking.Blink);
    EXPECT_EQ(blinking.BackgroundVga, 1);
    const CellLook bright = LookOfCell('x', 0x9F, ColourDepth::Full, false);
    EXPECT_FALSE(bright.Blink);
    EXPECT_EQ(bright.BackgroundVga, 9);
    EXPECT_EQ(bright.Background, 63);
    // Eight colours have no bright backgrounds, so 9 falls back to 1 even when bit 7 is not used
    // for blinking.
    EXPECT_EQ(LookOfCell('x', 0x9F, ColourDepth::Eight, false).BackgroundVga, 1);
}

TEST(CellLook, MonochromeAttributes) {
    struct Case {
        uint8_t Attribute;
        bool Bold, Underline, Reverse, Blink;
        char32_t Glyph;
    };
    // In these rows black and blue backgrounds stay normal, while 2, 3, 4 and 7 are shown
    // reversed. Blue as foreground underlines on black or light grey (0x01, 0x71) but not on blue,
    // where 0x19 is only bold. Attribute 0x00 would be invisible on an adapter, so its character
    // is replaced by a space.
    const Case cases[] = {
        {0x07, false, false, false, false, U'A'}, {0x0F, true, false, false, false, U'A'},
        {0x01, false, true, false, false, U'A'},  {0x09, true, true, false, false, U'A'},
        {0x70, false, false, true, false, U'A'},  {0x00, false, false, false, false, U' '},
        {0x87, false, false, false, true, U'A'},  {0x1F, true, false, false, false, U'A'},
        // Colour attributes: what differs in background or in blue stays apart.
        {0x4F, true, false, true, false, U'A'},   {0x17, false, false, false, false, U'A'},
        {0x30, false, false, true, false, U'A'},  {0x71, false, true, true, false, U'A'},
        {0x19, true, false, false, false, U'A'},  {0x2A, true, false, true, false, U'A'},
        {0x0E, true, false, false, false, U'A'},  {0x04, false, false, false, false, U'A'},
    };
    for (const Case& c : cases) {
        const CellLook look = LookOfCell('A', c.Attribute, ColourDepth::None, true);
        EXPECT_EQ(look.Bold, c.Bold) << int(c.Attribute);
        EXPECT_EQ(look.Underline, c.Underline) << int(c.Attribute);
        EXPECT_EQ(look.Reverse, c.Reverse) << int(c.Attribute);
        EXPECT_EQ(look.Blink, c.Blink) << int(c.Attribute);
        EXPECT_EQ(look.Glyph, c.Glyph) << int(c.Attribute);
        EXPECT_EQ(look.Foreground, -1);
    }
}

// The pairs a program tells apart only by colour look different without it:
// a highlighted item and the others, a status line and the map beneath.
TEST(CellLook, MonochromeKeepsHighlightsApart) {
    // 0x1F and 0x4F are both bold and differ only by reverse; 0x01 and 0x07 differ only by
    // underline. The sum 0x1F + 0x10 is 0x2F, bright white on green.
    const std::pair<uint8_t, uint8_t> pairs[] = {{0x1F, 0x4F}, {0x1E, 0x4E}, {0x0F, 0x4F}, {0x07, 0x70},
                                                 {0x1F, 0x3F}, {0x0F, 0x1F + 0x10}, {0x01, 0x07}};
    for (const auto& [one, other] : pairs) {
        const CellLook a = LookOfCell('A', one, ColourDepth::None, true);
        const CellLook b = LookOfCell('A', other, ColourDepth::None, true);
        // Blink is left out of the comparison because none of the pairs sets bit 7, so it could
        // not tell them apart.
        const bool same = a.Bold == b.Bold && a.Reverse == b.Reverse && a.Underline == b.Underline;
        EXPECT_FALSE(same) << std::hex << int(one) << " and " << int(other) << " look alike";
    }
}

TEST(ColourDepthChoice, DescriptionAndTheTerminalsOwnWord) {
    struct Case {
        const char* Name;
        int Described;
        std::vector<std::pair<std::string, std::string>> Environment;
        ColourDepth Wanted;
    };
    // A described 8 or 16 is raised to full colour by a variable that is set and not empty. Below
    // 8 no variable counts: -1 and 2 both end without colour, even with COLORTERM or TMUX present.
    const std::vector<Case> cases = {
        {"256 described", 256, {}, ColourDepth::Full},
        {"plain xterm, nothing said", 8, {}, ColourDepth::Eight},
        {"plain xterm in a real xterm", 8, {{"XTERM_VERSION", "XTerm(390)"}}, ColourDepth::Full},
        {"VTE", 8, {{"VTE_VERSION", "7600"}}, ColourDepth::Full},
        {"konsole", 8, {{"KONSOLE_VERSION", "230800"}}, ColourDepth::Full},
        {"a terminal program", 8, {{"TERM_PROGRAM", "tmux"}}, ColourDepth::Full},
        {"direct colour", 8, {{"COLORTERM", "truecolor"}}, ColourDepth::Full},
        {"a tmux session", 8, {{"TMUX", "/tmp/tmux-0/default,1,0"}}, ColourDepth::Full},
        {"an empty variable says nothing", 8, {{"XTERM_VERSION", ""}}, ColourDepth::Eight},
        {"16 described", 16, {}, ColourDepth::Sixteen},
        {"16 described in VTE", 16, {{"VTE_VERSION", "7600"}}, ColourDepth::Full},
        {"no colour stays without, in tmux too", -1, {{"TMUX", "x"}, {"XTERM_VERSION", "1"}}, ColourDepth::None},
        {"two colours", 2, {{"COLORTERM", "truecolor"}}, ColourDepth::None},
    };
    for (const Case& c : cases) {
        // Stands in for getenv, with a null pointer for a variable that is not set. The loop must
        // bind by reference: the returned pointer then belongs to the string held in the case, not
        // to a copy that dies with the iteration.
        auto environment = [&c](const char* name) -> const char* {
            for (const auto& [key, value] : c.Environment) {
                if (key == name) return value.c_str();
            }
            return nullptr;
        };
        EXPECT_EQ(platform::ChooseColourDepth(c.Described, environment), c.Wanted) << c.Name;
    }
}

TEST(CellLook, ControlBytesShowAsGlyphsNeverAsControls) {
    for (int character = 0; character < 256; ++character) {
        const char32_t glyph = LookOfCell(static_cast<uint8_t>(character), 0x07, ColourDepth::Full, true).Glyph;
        // A terminal would obey a control code instead of drawing it. Both ranges are shut out:
        // below the space, and 0x7F to 0x9F, which holds DEL and the C1 controls.
        EXPECT_GE(glyph, U' ') << character;
        EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << character;
    }
}

TEST(ColourPairs, OnePerColourCombination) {
    for (ColourDepth depth : {ColourDepth::Eight, ColourDepth::Sixteen, ColourDepth::Full}) {
        const int foregrounds = depth == ColourDepth::Eight ? 8 : 16;
        const int backgrounds = depth == ColourDepth::Eight ? 8 : 16;
        std::set<int> pairs;
        for (int bg = 0; bg < backgrounds; ++bg) {
            for (int fg = 0; fg < foregrounds; ++fg) {
                const int pair = platform::ColourPairOf(fg, bg, depth);
                EXPECT_LT(pair, platform::ColourPairCount(depth, true));
                pairs.insert(pair);
            }
        }
        // The set drops duplicates, so reaching the full product, 64 or 256, proves that no two
        // combinations share a pair.
        EXPECT_EQ(static_cast<int>(pairs.size()), foregrounds * backgrounds);
    }
    // The theme's default pair only where there are too few pairs to avoid it.
    EXPECT_EQ(platform::ColourPairOf(7, 0, ColourDepth::Eight), 0);
    // Curses reserves pair 0 for the terminal's default colours. At full depth no combination may
    // land on it, or that cell would follow the theme.
    for (int bg = 0; bg < 16; ++bg) {
        for (int fg = 0; fg < 16; ++fg) EXPECT_GT(platform::ColourPairOf(fg, bg, ColourDepth::Full), 0);
    }
    // Bright white on light grey is the highest combination without a bright background, and must
    // still fit the count asked for with false.
    EXPECT_LE(platform::ColourPairOf(15, 7, ColourDepth::Full), platform::ColourPairCount(ColourDepth::Full, false) - 1);
}

TEST(CursorShapes, TheAdaptersShapesAreToldApart) {
    struct Case {
        uint8_t Shape, Mode;
        CursorLook Look;
    };
    const Case cases[] = {
        {0x76, 3, CursorLook::Underline}, {0x74, 3, CursorLook::HalfBlock}, {0x71, 3, CursorLook::Block},
        {0x01, 3, CursorLook::Hidden},    {0xCB, 7, CursorLook::Underline}, {0xC6, 7, CursorLook::HalfBlock},
        {0xC1, 7, CursorLook::Block},     {0x01, 7, CursorLook::Hidden},    {0x67, 3, CursorLook::Hidden},
    };
    for (const Case& c : cases) {
        const auto first = static_cast<uint8_t>(c.Shape & 0x0F);
        const auto last = static_cast<uint8_t>(c.Shape >> 4);
        EXPECT_EQ(platform::CursorLookOf(first, last, c.Mode), c.Look) << std::hex << int(c.Shape);
    }
    EXPECT_EQ(platform::CursorLookOf(0x26, 7, 3), CursorLook::Hidden);  // the BIOS's "cursor off" bit
}

TEST(CursorShapes, Sequences) {
    EXPECT_EQ(platform::CursorShapeSequence(CursorLook::Underline, CursorControl::Decscusr), "\x1b[3 q");
    // DECSCUSR has no half block, so the blinking bar, 5, takes its place; the Linux console does
    // have one, its shape 4.
    EXPECT_EQ(platform::CursorShapeSequence(CursorLook::HalfBlock, CursorControl::Decscusr), "\x1b[5 q");
    EXPECT_EQ(platform::CursorShapeSequence(CursorLook::Block, CursorControl::Decscusr), "\x1b[1 q");
    EXPECT_EQ(platform::CursorShapeSequence(CursorLook::HalfBlock, CursorControl::LinuxConsole), "\x1b[?4c");
    // Hidden is not a shape that can be requested, so the result is an empty string, as it is for
    // a terminal without cursor control.
    EXPECT_EQ(platform::CursorShapeSequence(CursorLook::Hidden, CursorControl::Decscusr), "");
    EXPECT_EQ(platform::CursorShapeSequence(CursorLook::Block, CursorControl::None), "");
    EXPECT_EQ(platform::CursorResetSequence(CursorControl::Decscusr), "\x1b[0 q");
}

}  // namespace
