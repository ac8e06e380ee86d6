#pragma once
// The front end for people: the PC's screen and keyboard on a terminal.
#include <cstdio>
#include <memory>

#include "platform/frontend.h"

namespace platform {

// True when standard input and output are both terminals.
bool RunningOnTerminal();

// Where the front end works. The defaults are the process's own terminal
// as $TERM describes it; a tool may name another type or other files.
struct TerminalOptions {
    const char* TerminalType = nullptr;  // nullptr: $TERM
    std::FILE* Output = nullptr;         // nullptr: standard output
    std::FILE* Input = nullptr;          // nullptr: standard input
    bool CatchSignals = true;            // hang-up, terminate, interrupt, resize
};

// nullptr (after a message on standard error) when the terminal cannot be used.
std::unique_ptr<FrontEnd> MakeTerminalFrontEnd(const TerminalOptions& options = {});

}  // namespace platform
