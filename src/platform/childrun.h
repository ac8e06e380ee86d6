#pragma once
// Starting a child program without a shell and waiting for it to end.
#include <cstdint>
#include <string>

namespace platform {

// The DOS error code for a failed start with the system's error number
// (2 file not found, 3 path not found, 5 access denied, 8 not enough memory,
// 11 invalid format).
int DosErrorForStart(int systemError, const std::string& program);

// Runs the program with exactly one argument on the terminal the process has
// and waits for it. The program is looked up in PATH only when its name holds
// no '/'. Returns 0 once it has run (whatever its exit status), or the DOS
// error code when it could not be started.
int SpawnAndWait(const std::string& program, const std::string& argument);

// The memory still free for a child to load in, in KB.
uint32_t FreeMemoryKb();

// The text editor the environment names (VISUAL, else EDITOR) as a path to a
// program that exists and may be run: a name without '/' is looked up in PATH.
// A value that names no such program is passed over; empty when none does.
// The value is a program, never a command line: nothing in it is interpreted.
std::string EnvironmentEditor();

}  // namespace platform
