// Tessamir: the world editor, on the terminal it is started from, and its
// subcommands, which never touch the terminal.
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "commands/cli.h"
#include "platform/frontend.h"
#include "platform/process.h"
#include "platform/terminal/terminal.h"
#include "platform/video.h"
#include "shell/startup.h"

// Arguments that StartsEditor declines go to RunCommandLine, whose result is the exit status,
// before any terminal check. Otherwise the front end is made and installed, the video reset to its
// initial mode, and RunProgram run; its normal return exits with 0.
int main(int argc, char** argv) {
    // Drops the program name; with argc 0 both ends are argv, so the list is empty instead of
    // starting past its end.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!StartsEditor(args)) {
        try {
            return RunCommandLine(args, std::cout, std::cerr);
        } catch (const std::bad_alloc&) {
            std::fputs("tessamir: out of memory\n", stderr);
            return 1;
        }
    }
    if (!platform::RunningOnTerminal()) {
        std::fputs("tessamir: needs a terminal on standard input and output\n", stderr);
        return 1;
    }
    // Declared outside the try, so the installed pointer stays valid in the handlers too.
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
