#pragma once
// The text video buffer, the BIOS video service and the BIOS data area.
#include <cstdint>

namespace platform {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr int VideoBytes = ScreenColumns * ScreenRows * 2;
inline constexpr uint16_t ColourSegment = 0xB800;
inline constexpr uint16_t MonoSegment = 0xB000;

// Absolute addresses in the BIOS data area that the program reads or writes.
inline constexpr uint16_t EquipmentWordAddress = 0x0410;
inline constexpr uint16_t CursorLastLineAddress = 0x0460;
inline constexpr uint16_t CursorFirstLineAddress = 0x0461;
inline constexpr uint16_t CtrlBreakFlagAddress = 0x0471;

// The 4000-byte buffer at a segment. Only the active adapter's segment is shown;
// the other one is memory that no screen displays, as on a single-adapter PC.
uint8_t* VideoMemory(uint16_t segment);
uint16_t ActiveVideoSegment();
uint8_t* ActiveVideo();

// BIOS video service.
uint8_t BiosGetVideoMode();                       // function 0Fh
void BiosSetVideoMode(uint8_t mode);              // function 00h: clears the screen
void BiosSetCursorShape(uint8_t first, uint8_t last);  // function 01h
void BiosSetBlink(bool on);                       // function 1003h
bool BiosBlinkEnabled();
// Functions 06h and 07h with one line; corners are 0-based and clipped to the screen.
void BiosScrollUp(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);
void BiosScrollDown(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);

// Hardware cursor position (1-based), moved by the console library.
void SetHardwareCursor(int column, int row);
int HardwareCursorColumn();
int HardwareCursorRow();

// BIOS data area, absolute addresses 0400h-04FFh; other addresses read 0.
uint8_t PeekBiosData(uint16_t address);
void PokeBiosData(uint16_t address, uint8_t value);
uint16_t EquipmentWord();

// Brings the emulated adapter to its power-on state for the given mode.
void ResetVideo(uint8_t mode);

}  // namespace platform
