// Code page 437 glyphs and the way back from Unicode.
#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace {

TEST(Cp437, KnownGlyphs) {
    struct Case {
        uint8_t Byte;
        char32_t Glyph;
    };
    const Case cases[] = {{0, U' '},       {1, U'\u263A'},   {2, U'\u263B'},   {27, U'\u2190'},
                          {32, U' '},      {65, U'A'},       {127, U'\u2302'}, {128, U'\u00C7'},
                          {155, U'\u00A2'}, {176, U'\u2591'}, {179, U'\u2502'}, {196, U'\u2500'},
                          {205, U'\u2550'}, {219, U'\u2588'}, {220, U'\u2584'}, {223, U'\u2580'},
                          {224, U'\u03B1'}, {254, U'\u25A0'}, {255, U'\u00A0'}};
    // The byte is cast to int for the message because a uint8_t would be printed as a character.
    for (const Case& c : cases) EXPECT_EQ(platform::Cp437ToUnicode(c.Byte), c.Glyph) << int(c.Byte);
}

TEST(Cp437, EveryByteHasAPrintableGlyph) {
    for (int b = 1; b < 256; ++b) {
        char32_t g = platform::Cp437ToUnicode(static_cast<uint8_t>(b));
        EXPECT_GE(g, U' ') << b;
        EXPECT_NE(g, U'\x7F') << b;
        // Bytes below 32 are left out of the round trip. From 32 on, each byte must come back from
        // its glyph, which also proves that no two of these bytes share one.
        if (b >= 32) {
            EXPECT_EQ(platform::UnicodeToCp437(g), b) << b;
        }
    }
}

TEST(Cp437, UnknownUnicodeHasNoByte) {
    // -1 cannot be mistaken for a byte, since bytes run from 0 to 255.
    EXPECT_EQ(platform::UnicodeToCp437(U'\u4E2D'), -1);
    EXPECT_EQ(platform::UnicodeToCp437(U'\u00E9'), 130);
}

TEST(Cp437, Utf8OfBoxCharacters) {
    // Both bytes are above 0x7F and negative where char is signed, so they must be taken as
    // unsigned to find their glyphs.
    EXPECT_EQ(platform::Cp437ToUtf8("\xC9\xCD"), "\u2554\u2550");
}

}  // namespace
