#pragma once
// Ending the program: a chain of exit routines, then the front end's finish.
#include <string>

namespace platform {

using ExitRoutineType = void (*)(int exitCode);

// The exit routine in force. Halt runs it (and whatever it re-installs) once.
extern ExitRoutineType ExitProc;

// Ends the program with the exit code, through the chain of exit routines.
[[noreturn]] void Halt(int exitCode);

// Runs a program with one argument while the screen is handed to it; returns 0,
// or the DOS error code when it could not be started. With keepChildScreen,
// what the child left stays in view after a run, with the program's console
// output following it, until TakeScreenBack.
int ExecProgram(const std::string& program, const std::string& argument,
                bool keepChildScreen = false);
void TakeScreenBack();

}  // namespace platform

namespace platform {

// Fatal faults: the exit codes of a program that cannot go on.
enum FatalFault : int {
    FaultOutOfMemory = 203,     // the heap is exhausted
    FaultInternalError = 217,   // an unexpected internal failure
};

// Ends the program through the exit routines with a fatal fault's number.
[[noreturn]] inline void RunError(int fault) { Halt(fault); }

}  // namespace platform
