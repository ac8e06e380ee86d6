/*
 * Offers BIOS-style keyboard and speaker calls on top of the installed front end, and translates
 * ASCII characters into key words with the scan code in the high byte and the character in the low
 * byte. Reading, polling and tones go straight to the front end, so one must be installed first.
 * The translation uses only the constant table and needs none.
 */
#include "platform/keyboard.h"

#include <array>

#include "platform/frontend.h"

namespace platform {

uint16_t BiosReadKey() {
    FrontEnd& fe = ActiveFrontEnd();
    // The screen is shown only when the read is about to block; keys already waiting are taken
    // without a redraw between them.
    if (!fe.KeyReady()) PresentScreen();
    return fe.WaitKey();
}

bool BiosKeyReady() { return ActiveFrontEnd().KeyReady(); }

void SpeakerTone(unsigned hertz, unsigned milliseconds) {
    ActiveFrontEnd().Tone(hertz, milliseconds);
}

namespace {

// Scan codes of the US layout for the printable ASCII characters 32-126.
constexpr std::array<uint8_t, 95> PrintableScanCodes = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

// Ctrl+A..Ctrl+Z give characters 1-26 with the letter's scan code.
uint16_t ControlKey(uint8_t character) {
    // These cases must come before the letter range, since 8, 9, 10 and 13 also lie within 1-26:
    // without them Backspace would come out as 0x2308, the scan code of H.
    switch (character) {
    case 8: return 0x0E08;    // Backspace
    case 9: return 0x0F09;    // Tab
    case 13: return 0x1C0D;   // Enter
    case 27: return 0x011B;   // Esc
    case 10: return 0x1C0A;   // Ctrl+Enter
    case 28: return 0x2B1C;   // Ctrl+backslash
    case 29: return 0x1B1D;   // Ctrl+]
    case 30: return 0x071E;   // Ctrl+^
    case 31: return 0x0C1F;   // Ctrl+_
    default: break;
    }
    if (character >= 1 && character <= 26) {
        // Character 3 gives index 97 + 3 - 1 - 32 = 67, the entry of 'c' (0x2E), and so the key
        // 0x2E03.
        uint8_t scan = PrintableScanCodes['a' + character - 1 - 32];
        return static_cast<uint16_t>(scan << 8 | character);
    }
    // Reached for 0 and for 128-255; 0 tells the caller that no key produces the character.
    return 0;
}

}  // namespace

uint16_t BiosKeyForAscii(uint8_t character) {
    if (character >= 32 && character <= 126) {
        // Shifted and plain characters share a scan code and differ in the low byte: 'A' gives
        // 0x1E41, 'a' 0x1E61.
        return static_cast<uint16_t>(PrintableScanCodes[character - 32] << 8 | character);
    }
    if (character == 127) return 0x0E7F;  // Ctrl+Backspace
    return ControlKey(character);
}

}  // namespace platform
