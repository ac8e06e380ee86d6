// Tessamir: the world editor, on the terminal it is started from.
#include <cstdio>
#include <exception>
#include <new>

#include "platform/frontend.h"
#include "platform/process.h"
#include "platform/terminal/terminal.h"
#include "platform/video.h"
#include "shell/startup.h"

int main() {
    if (!platform::RunningOnTerminal()) {
        std::fputs("tessamir: needs a terminal on standard input and output\n", stderr);
        return 1;
    }
    auto frontEnd = platform::MakeTerminalFrontEnd();
    if (!frontEnd) return 1;
    platform::InstallFrontEnd(frontEnd.get());
    platform::ResetVideo(frontEnd->InitialVideoMode());
    try {
        RunProgram();
    } catch (const std::bad_alloc&) {
        platform::RunError(platform::FaultOutOfMemory);
    } catch (...) {
        platform::RunError(platform::FaultInternalError);
    }
}
