#pragma once
// Start-up, the main loop and the exit routine.
#include <array>
#include <cstdint>

#include "platform/process.h"

extern bool RedrawTitle;
extern bool WelcomePending;
extern uint16_t StartCursorShape;
extern platform::ExitRoutineType PreviousExitRoutine;

// Columns, rows, data bytes (little-endian 16-bit each), then 50 rows of 80 cells.
inline constexpr size_t TitleImageBytes = 6 + 8000;
extern const std::array<uint8_t, TitleImageBytes> TitleImage;

// The first line of the closing banner and the address after "Updates:".
extern const char* const ProgramBanner;
extern const char* const UpdatesAddress;

void StartUp();
[[noreturn]] void MainLoop();
[[noreturn]] void RunProgram();

void ShowTitleScreen();
void ShowWelcome();
void ExitRoutine(int exitCode);

void ResetStartupState();
