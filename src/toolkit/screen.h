#pragma once
// Screen primitives, saved screen regions, cursor shapes and the keyboard.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/console.h"
#include "platform/dosfile.h"

// The one current attribute, shared with the console text output.
inline uint8_t& CurColour = platform::CurColour;

extern uint8_t VideoMode;
extern uint16_t VideoSegment;
extern uint16_t HiddenCursor;
extern uint16_t UnderlineCursor;
extern uint16_t HalfBlockCursor;
extern uint16_t BlockCursor;
extern uint8_t PendingScan;

// Six frame styles: top-left, horizontal, top-right, vertical, bottom-right, bottom-left.
extern const uint8_t FrameStyles[6][6];

struct ScreenRegion {
    uint8_t Height = 0;
    uint8_t Width = 0;
    std::unique_ptr<uint8_t[]> Cells;  // Height * Width cells, character then attribute
};

// Detects the video mode (ends the program for anything but 2, 3 and 7), chooses
// the video segment and cursor shapes and clears the keyboard state.
void InitToolkit();

void PutChar(uint8_t x, uint8_t y, uint8_t character);
void PutAttr(uint8_t x, uint8_t y, uint8_t attribute);
uint8_t ReadChar(uint8_t x, uint8_t y);
uint8_t ReadAttr(uint8_t x, uint8_t y);
void WriteAt(uint8_t x, uint8_t y, std::string_view text);
void DrawBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style);
void FillBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t character);
void ShadeBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void PaintBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attribute);
void ScrollBoxUp(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attribute);
void ScrollBoxDown(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attribute);
uint8_t DimAttr(uint8_t attribute);

void SaveRegion(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, ScreenRegion& region);
void RestoreRegion(uint8_t x, uint8_t y, const ScreenRegion& region);
void RestoreRegionRow(const ScreenRegion& region, uint8_t x0, uint8_t y0, uint8_t y, uint8_t xa,
                      uint8_t xb);
void FreeRegion(ScreenRegion& region);
// Writes the region record at the file's position; the result of the write.
int WriteRegion(platform::DosFile& file, const ScreenRegion& region);
// Reads a region record into an empty region. A record that cannot be read
// whole leaves the region empty and gives the read's error.
int ReadRegion(platform::DosFile& file, ScreenRegion& region);

uint16_t GetCursorShape();
void SetCursorShape(uint16_t shape);
void SetBlink(bool on);
void ResetTextMode();
void Beep(unsigned hertz, unsigned milliseconds);
// The bell a refused key gets: character 7 written to the screen.
void RingBell();

uint8_t ReadKeyChar();
uint16_t ReadKeyCode();
// Waits for any key and takes it whole: an extended key's scan code is not
// left waiting to be taken for a typed character by the next read.
void WaitForAnyKey();
void ClearBreakFlag();

// Back to the state before InitToolkit (tests).
void ResetToolkitState();
