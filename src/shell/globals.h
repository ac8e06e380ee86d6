#pragma once
// Puts every global of the program back to its state before start-up, and the
// emulated PC to a freshly set video mode (tests run many scenarios in one process).
#include <cstdint>

void ResetProgramState(uint8_t videoMode = 3);
