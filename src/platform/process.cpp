#include "platform/process.h"

#include <cstdlib>

#include "platform/frontend.h"

namespace platform {

ExitRoutineType ExitProc = nullptr;

void Halt(int exitCode) {
    // Each routine may install the one it replaced; run the chain to its end.
    while (ExitProc != nullptr) {
        ExitRoutineType routine = ExitProc;
        ExitProc = nullptr;
        routine(exitCode);
    }
    ActiveFrontEnd().Finish(exitCode, CurrentScreenState());
    std::abort();  // a front end's Finish never returns
}

int ExecProgram(const std::string& program, const std::string& argument, bool keepChildScreen) {
    PresentScreen();
    return ActiveFrontEnd().RunChild(program, argument, keepChildScreen);
}

void TakeScreenBack() { ActiveFrontEnd().TakeScreenBack(); }

}  // namespace platform
