// Key decoding: what terminals send, and the BIOS values the program receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keydecoder.h"

namespace {

using platform::DecodeKeys;
using platform::KeyDecoder;

// One row of a decoding table: the bytes as a terminal sends them and the complete list of key
// values they must give, in order. An empty Keys list means the bytes give no key at all. A value
// holds the scan code in its high byte and the character in its low byte: "s" gives 0x1F73, scan
// code 1Fh and 73h for 's'.
struct KeyCase {
    const char* Name;
    // Built from literals, so a zero byte would end the string early; none of the tables holds
    // one.
    std::string Bytes;
    std::vector<uint16_t> Keys;
};

// Each row is decoded in a call of its own with its whole input, so bytes still incomplete at the
// end must be settled there: a lone Esc comes out as the Esc key. Whole lists are compared, so a
// surplus key or a wrong order fails too. EXPECT lets the remaining rows run, and the name tells
// which one failed.
void ExpectDecoded(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        EXPECT_EQ(DecodeKeys(c.Bytes), c.Keys) << c.Name;
    }
}

TEST(KeyDecoding, PlainAndControlCharacters) {
    // Shift changes only the low byte: "s" and "S" share scan code 1Fh. With Ctrl the low byte is
    // the control code itself, as 0Eh in Ctrl+N's 0x310E. DEL and ^H must both give the one
    // Backspace value, since terminals differ in which they send.
    ExpectDecoded({
        {"s", "s", {0x1F73}},
        {"S", "S", {0x1F53}},
        {"3", "3", {0x0433}},
        {"Space", " ", {0x3920}},
        {"Enter", "\r", {0x1C0D}},
        {"Tab", "\t", {0x0F09}},
        {"Backspace as DEL", "\x7f", {0x0E08}},
        {"Backspace as ^H", "\x08", {0x0E08}},
        {"Ctrl+N", "\x0e", {0x310E}},
        {"Ctrl+P", "\x10", {0x1910}},
        {"Ctrl+C", "\x03", {0x2E03}},
        {"Ctrl+S", "\x13", {0x1F13}},
        {"Ctrl+Q", "\x11", {0x1011}},
        {"Ctrl+Z", "\x1a", {0x2C1A}},
        {"typed text", "ab", {0x1E61, 0x3062}},
    });
}

TEST(KeyDecoding, EscAndAltKeys) {
    // Alt keeps the letter's scan code and clears the character: 'b' is 0x3062, Alt+B is 0x3000.
    // Esc before a control character stays a key of its own. The literals are split because a hex
    // escape takes in all hex digits that follow: "\x1bb" would be one escape, not Esc and 'b'.
    ExpectDecoded({
        {"lone Esc", "\x1b", {0x011B}},
        {"two Escs", "\x1b\x1b", {0x011B, 0x011B}},
        {"Alt+B", "\x1b" "b", {0x3000}},
        {"Alt+Shift+B", "\x1b" "B", {0x3000}},
        {"Alt+Q", "\x1bq", {0x1000}},
        {"Alt+C", "\x1b" "c", {0x2E00}},
        {"Alt+1", "\x1b" "1", {0x7800}},
        {"Alt+=", "\x1b=", {0x8300}},
        {"Esc then Backspace", "\x1b\x7f", {0x011B, 0x0E08}},
        {"Esc then Enter", "\x1b\r", {0x011B, 0x1C0D}},
        {"Esc then Ctrl+C", "\x1b\x03", {0x011B, 0x2E03}},
        {"Alt+[ with nothing after", "\x1b[", {0x1A00}},
        {"Alt+O with nothing after", "\x1bO", {0x1800}},
    });
}

TEST(KeyDecoding, FunctionKeys) {
    // The number after the semicolon is the modifier: 2 for Shift, 3 for Alt, 5 for Ctrl. F1 to
    // F10 with a modifier form runs of ten scan codes: Shift from 54h to 5Dh, Ctrl from 5Eh to
    // 67h, Alt from 68h to 71h. F11 and F12 lie outside these runs, so they need values of their
    // own.
    ExpectDecoded({
        {"F1", "\x1bOP", {0x3B00}},
        {"F2", "\x1bOQ", {0x3C00}},
        {"F3", "\x1bOR", {0x3D00}},
        {"F4", "\x1bOS", {0x3E00}},
        {"F5", "\x1b[15~", {0x3F00}},
        {"F6", "\x1b[17~", {0x4000}},
        {"F7", "\x1b[18~", {0x4100}},
        {"F8", "\x1b[19~", {0x4200}},
        {"F9", "\x1b[20~", {0x4300}},
        {"F10", "\x1b[21~", {0x4400}},
        {"F11", "\x1b[23~", {0x8500}},
        {"F12", "\x1b[24~", {0x8600}},
        {"F1 of the VT220 kind", "\x1b[11~", {0x3B00}},
        {"F1 of the Linux console", "\x1b[[A", {0x3B00}},
        {"F5 of the Linux console", "\x1b[[E", {0x3F00}},
        {"Shift+F1", "\x1b[1;2P", {0x5400}},
        {"Shift+F4", "\x1b[1;2S", {0x5700}},
        {"Shift+F5", "\x1b[15;2~", {0x5800}},
        {"Shift+F10", "\x1b[21;2~", {0x5D00}},
        {"Shift+F1 with SS3 modifier", "\x1bO2P", {0x5400}},
        {"Shift+F3 of the Linux console", "\x1b[25~", {0x5600}},
        {"Shift+F10 of the Linux console", "\x1b[34~", {0x5D00}},
        {"Ctrl+F1", "\x1b[1;5P", {0x5E00}},
        {"Ctrl+F10", "\x1b[21;5~", {0x6700}},
        {"Alt+F1", "\x1b[1;3P", {0x6800}},
        {"Alt+F10", "\x1b[21;3~", {0x7100}},
        {"Shift+F11", "\x1b[23;2~", {0x8700}},
        {"Ctrl+F12", "\x1b[24;5~", {0x8A00}},
        {"rxvt Ctrl+F2", "\x1b[12^", {0x5F00}},
    });
}

TEST(KeyDecoding, CursorAndEditingKeysArriveAsTheKeypadsKeys) {
    // Several spellings must meet in one value, because the program knows only the PC's key.
    // Shift+Up gives plain Up's value, while Shift+Tab has its own, 0x0F00 against Tab's 0x0F09.
    ExpectDecoded({
        {"Up", "\x1b[A", {0x4800}},
        {"Up, application mode", "\x1bOA", {0x4800}},
        {"Down", "\x1b[B", {0x5000}},
        {"Right", "\x1b[C", {0x4D00}},
        {"Left", "\x1bOD", {0x4B00}},
        {"Home", "\x1b[H", {0x4700}},
        {"Home, application mode", "\x1bOH", {0x4700}},
        {"Home of tmux and screen", "\x1b[1~", {0x4700}},
        {"Home of rxvt", "\x1b[7~", {0x4700}},
        {"End", "\x1b[F", {0x4F00}},
        {"End of tmux and screen", "\x1b[4~", {0x4F00}},
        {"End of rxvt", "\x1b[8~", {0x4F00}},
        {"PgUp", "\x1b[5~", {0x4900}},
        {"PgDn", "\x1b[6~", {0x5100}},
        {"Ins", "\x1b[2~", {0x5200}},
        {"Del", "\x1b[3~", {0x5300}},
        {"Shift+Tab", "\x1b[Z", {0x0F00}},
        {"Shift+Up", "\x1b[1;2A", {0x4800}},
        {"keypad centre", "\x1b[E", {0x4C00}},
        {"keypad Enter", "\x1bOM", {0x1C0D}},
    });
}

// In application keypad mode the keypad's keys arrive as "ESC O" and a letter;
// on the PC they carry the scan codes of the cursor keys they share a key with.
TEST(KeyDecoding, ApplicationKeypadKeysCarryTheKeypadsScanCodes) {
    // In this table the letter after "ESC O" is the key's character plus 40h: 'w' is 77h, less 40h
    // is 37h, the digit '7'. With Home's scan code 47h that makes 0x4737, whereas Home itself has
    // a zero low byte.
    ExpectDecoded({
        {"keypad 7", "\x1bOw", {0x4737}},
        {"keypad 8", "\x1bOx", {0x4838}},
        {"keypad 9", "\x1bOy", {0x4939}},
        {"keypad 4", "\x1bOt", {0x4B34}},
        {"keypad 5", "\x1bOu", {0x4C35}},
        {"keypad 6", "\x1bOv", {0x4D36}},
        {"keypad 1", "\x1bOq", {0x4F31}},
        {"keypad 2", "\x1bOr", {0x5032}},
        {"keypad 3", "\x1bOs", {0x5133}},
        {"keypad 0", "\x1bOp", {0x5230}},
        {"keypad point", "\x1bOn", {0x532E}},
        {"keypad star", "\x1bOj", {0x372A}},
        {"keypad minus", "\x1bOm", {0x4A2D}},
        {"keypad plus", "\x1bOk", {0x4E2B}},
        {"keypad slash", "\x1bOo", {0x352F}},
    });
}

TEST(KeyDecoding, ModifiedCursorKeys) {
    // The modifier number is one more than the sum of Shift 1, Alt 2 and Ctrl 4, so 7 is Alt with
    // Ctrl, and Alt wins. The old form has the modifier as its only number. A doubled Esc before a
    // cursor sequence means Alt, though two Escs with nothing after them are two Esc keys.
    ExpectDecoded({
        {"Ctrl+Left", "\x1b[1;5D", {0x7300}},
        {"Ctrl+Right", "\x1b[1;5C", {0x7400}},
        {"Ctrl+Up", "\x1b[1;5A", {0x8D00}},
        {"Ctrl+Down", "\x1b[1;5B", {0x9100}},
        {"Ctrl+Home", "\x1b[1;5H", {0x7700}},
        {"Ctrl+End", "\x1b[1;5F", {0x7500}},
        {"Ctrl+PgUp", "\x1b[5;5~", {0x8400}},
        {"Ctrl+PgDn", "\x1b[6;5~", {0x7600}},
        {"Alt+Left", "\x1b[1;3D", {0x9B00}},
        {"Alt+Right", "\x1b[1;3C", {0x9D00}},
        {"Ctrl+Alt+Left counts as Alt", "\x1b[1;7D", {0x9B00}},
        {"rxvt Ctrl+Left", "\x1bOd", {0x7300}},
        {"rxvt Ctrl+Home", "\x1b[7^", {0x7700}},
        {"rxvt Alt+Left", "\x1b\x1b[D", {0x9B00}},
        {"rxvt Alt+Right", "\x1b\x1bOC", {0x9D00}},
        {"old form Ctrl+Left", "\x1b[5D", {0x7300}},
    });
}

// Keys reported in full: xterm's "ESC [ 27 ; modifiers ; character ~" and
// the "ESC [ character ; modifiers u" form of newer terminals.
TEST(KeyDecoding, KeysReportedWithTheirModifiers) {
    // The two forms put their numbers in opposite order: "27;5;110~" has the modifier before the
    // character, "110;5u" after it. Both mean 'n' with Ctrl and must equal the plain control
    // byte's 0x310E. A leading 27 is the Esc key only in the u form.
    ExpectDecoded({
        {"Ctrl+N", "\x1b[27;5;110~", {0x310E}},
        {"Alt+U", "\x1b[27;3;117~", {0x1600}},
        {"Shift+Tab", "\x1b[27;2;9~", {0x0F00}},
        {"Ctrl+N, u form", "\x1b[110;5u", {0x310E}},
        {"Ctrl+P, u form", "\x1b[112;5u", {0x1910}},
        {"Alt+G, u form", "\x1b[103;3u", {0x2200}},
        {"Alt+Y, u form", "\x1b[121;3u", {0x1500}},
        {"Alt+1, u form", "\x1b[49;3u", {0x7800}},
        {"Esc, u form", "\x1b[27u", {0x011B}},
        {"Enter, u form", "\x1b[13u", {0x1C0D}},
        {"Backspace, u form", "\x1b[127u", {0x0E08}},
        {"Shift+Tab, u form", "\x1b[9;2u", {0x0F00}},
        {"a key beyond ASCII, u form", "\x1b[57399u" "a", {0x1E61}},
    });
}

// With eight-bit controls a terminal sends 9Bh for "ESC [" and 8Fh for "ESC O",
// raw or as UTF-8; the sequence is a key, never typed text.
TEST(KeyDecoding, EightBitControlsIntroduceSequences) {
    ExpectDecoded({
        {"Up after 9Bh", "\x9b" "A", {0x4800}},
        {"Ctrl+Left after 9Bh", "\x9b" "1;5D", {0x7300}},
        {"F1 after 8Fh", "\x8f" "P", {0x3B00}},
        {"Up after UTF-8 9Bh", "\xc2\x9b" "A", {0x4800}},
        {"F2 after UTF-8 8Fh", "\xc2\x8f" "Q", {0x3C00}},
        {"unknown after 9Bh", "\x9b" "99~" "a", {0x1E61}},
    });
}

TEST(KeyDecoding, TypedNonAsciiCharactersBecomeCodePage437) {
    // These keys have scan code 0 and the code page 437 byte as character: C3 A9 is U+00E9, which
    // is 82h there. A character without a place in the code page gives no key. When a character
    // breaks off, only its own bytes are lost: after E2h the 'a' is still typed.
    ExpectDecoded({
        {"e acute", "\xc3\xa9", {0x0082}},
        {"light shade", "\xe2\x96\x91", {0x00B0}},
        {"pound sign", "\xc2\xa3", {0x009C}},
        {"no such character", "\xe2\x82\xac", {}},
        {"a four-byte character", "\xf0\x9f\x98\x80", {}},
        {"a stray continuation byte", "\x80" "a", {0x1E61}},
        {"a cut-off character", "\xe2\x96", {}},
        {"a broken character", "\xe2" "a", {0x1E61}},
        {"Alt with a non-ASCII character gives the character", "\x1b\xc3\xa9", {0x0082}},
    });
}

TEST(KeyDecoding, UnknownSequencesAreDroppedWhole) {
    // An unknown sequence has to be consumed up to its final byte, or its digits would arrive as
    // typed text: "ESC [ 99 ~ x" gives only the x. A control character cannot belong to a
    // sequence, so it ends the unfinished one and still counts as a key.
    ExpectDecoded({
        {"unknown key number", "\x1b[99~", {}},
        {"unknown key number, then a key", "\x1b[99~x", {0x2D78}},
        {"unknown final", "\x1b[1;5X", {}},
        {"a terminal's report", "\x1b[?1;2c" "a", {0x1E61}},
        {"a mouse button released", "\x1b[<0;12;3m", {}},
        {"sub-parameters", "\x1b[1:5A", {}},
        {"intermediate byte", "\x1b[1 q", {}},
        {"unknown SS3 key", "\x1bO~", {}},
        {"cut off", "\x1b[1;5", {}},
        {"cut off by a control character", "\x1b[1;\r", {0x1C0D}},
        {"too long", "\x1b[" + std::string(60, '1') + "~", {}},
        {"two keys in one read", "\x1b[A\x1b[B", {0x4800, 0x5000}},
    });
}

// One read may end anywhere inside a sequence. Next then gives nothing and HasPartial reports the
// bytes kept, so the caller can tell waiting from having no input. The two halves join to "ESC [
// 1;5D", Ctrl+Left.
TEST(KeyDecoder, WaitsForTheRestOfASequence) {
    KeyDecoder decoder;
    decoder.Feed("\x1b[1;");
    EXPECT_FALSE(decoder.Next());
    EXPECT_TRUE(decoder.HasPartial());
    decoder.Feed("5D");
    EXPECT_EQ(decoder.Next(), 0x7300);
    EXPECT_FALSE(decoder.HasPartial());
}

TEST(KeyDecoder, LoneEscIsTheEscKeyOnlyWhenTheInputGoesQuiet) {
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    EXPECT_FALSE(decoder.Next());
    // Next cannot decide here, as Esc may begin a sequence or an Alt key. Expire ends the wait and
    // settles the bytes that are held.
    EXPECT_EQ(decoder.Expire(), 0x011B);
    EXPECT_FALSE(decoder.HasPartial());
    decoder.Feed("\x1b");
    EXPECT_FALSE(decoder.Next());
    decoder.Feed("x");
    EXPECT_EQ(decoder.Next(), 0x2D00);  // Alt+X
}

TEST(KeyDecoder, CutOffSequenceIsDroppedWhenQuietAndLaterKeysSurvive) {
    KeyDecoder decoder;
    decoder.Feed("\x1b[15");
    EXPECT_FALSE(decoder.Next());
    // Expire gives no key for an unfinished sequence but must still empty the decoder. Otherwise
    // the 'q' below would be taken as the final byte of "ESC [ 15" and be lost.
    EXPECT_FALSE(decoder.Expire());
    EXPECT_FALSE(decoder.HasPartial());
    decoder.Feed("q");
    EXPECT_EQ(decoder.Next(), 0x1071);
}

TEST(KeyDecoder, OverlongSequenceIsDroppedToItsEndAcrossReads) {
    KeyDecoder decoder;
    decoder.Feed("\x1b[" + std::string(40, '1'));
    EXPECT_FALSE(decoder.Next());
    // The decoder must remember that it is dropping a sequence although the start came in an
    // earlier read. Without that, "1;2~" would be taken for typed characters; only the 'a' after
    // the final byte is a key.
    decoder.Feed("1;2~a");
    EXPECT_EQ(decoder.Next(), 0x1E61);
    EXPECT_FALSE(decoder.HasPartial());
}

TEST(KeyDecoder, WaitsForTheRestOfACharacter) {
    KeyDecoder decoder;
    decoder.Feed("\xe2\x96");
    EXPECT_FALSE(decoder.Next());
    // The third byte completes U+2588, the full block, which is DBh in code page 437.
    decoder.Feed("\x88");
    EXPECT_EQ(decoder.Next(), 0x00DB);
}

TEST(KeyDecoder, SequencesOfTheTerminalDescriptionWin) {
    KeyDecoder decoder;
    decoder.AddSequence("\x1bZZ", 0x3B00);
    // The built-in meaning of these bytes is F1, 0x3B00; giving them another value shows that the
    // described sequence is preferred.
    decoder.AddSequence("\x1b[11~", 0x4400);
    decoder.Feed("\x1bZ");
    EXPECT_FALSE(decoder.Next());  // could still become the described key
    decoder.Feed("Z\x1b[11~");
    EXPECT_EQ(decoder.Next(), 0x3B00);
    EXPECT_EQ(decoder.Next(), 0x4400);
    decoder.Feed("\x1bZ");
    EXPECT_EQ(decoder.Expire(), 0x2C00);  // quiet: Alt+Z after all
}

TEST(KeyDecoder, IgnoresDescribedSequencesThatAreNotEscapeSequences) {
    KeyDecoder decoder;
    // DEL must remain Backspace even if it is described as another key, here with the value of
    // Del.
    decoder.AddSequence("\x7f", 0x5300);
    decoder.Feed("\x7f");
    EXPECT_EQ(decoder.Next(), 0x0E08);
}

}  // namespace
