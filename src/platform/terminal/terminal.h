#pragma once
// The front end for people: the PC's screen and keyboard on a terminal.
#include <memory>

#include "platform/frontend.h"

namespace platform {

// True when standard input and output are both terminals.
bool RunningOnTerminal();
std::unique_ptr<FrontEnd> MakeTerminalFrontEnd();

}  // namespace platform
