#pragma once
// BIOS keyboard service and the PC speaker.
#include <cstdint>

namespace platform {

// Interrupt 16h function 10h: waits for a key and returns scan code * 256 + character.
// The screen is presented before the wait.
uint16_t BiosReadKey();
// Function 11h: is a key waiting?
bool BiosKeyReady();

// The speaker: a tone of a frequency for a duration (the terminal bell stands in).
void SpeakerTone(unsigned hertz, unsigned milliseconds);

// The BIOS value a US keyboard gives for a plain ASCII character (0 when none).
uint16_t BiosKeyForAscii(uint8_t character);

}  // namespace platform
