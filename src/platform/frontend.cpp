/*
 * Keeps the one front end that the platform services reach, and gathers video buffer, cursor and
 * BIOS state into the snapshot it shows. InstallFrontEnd must come before PresentScreen, because
 * ActiveFrontEnd aborts the process while none is installed.
 */
#include "platform/frontend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/video.h"

namespace platform {
namespace {
FrontEnd* Installed = nullptr;
}

// Ownership stays with the caller, so the object must outlive its use here; null uninstalls it.
void InstallFrontEnd(FrontEnd* frontEnd) { Installed = frontEnd; }

bool HasFrontEnd() { return Installed != nullptr; }

FrontEnd& ActiveFrontEnd() {
    if (Installed == nullptr) {
        std::fputs("tessamir: no front end installed\n", stderr);
        std::abort();
    }
    return *Installed;
}

ScreenState CurrentScreenState() {
    ScreenState s;
    s.Cells = ActiveVideo();
    s.CursorColumn = HardwareCursorColumn();
    s.CursorRow = HardwareCursorRow();
    s.CursorFirstLine = PeekBiosData(CursorFirstLineAddress);
    s.CursorLastLine = PeekBiosData(CursorLastLineAddress);
    s.Blink = BiosBlinkEnabled();
    s.VideoMode = BiosGetVideoMode();
    return s;
}

void PresentScreen() { ActiveFrontEnd().Present(CurrentScreenState()); }

}  // namespace platform
