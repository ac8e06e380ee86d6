// tessamir.hlp: the bytes are the help file in the start directory. The help
// of every mode is opened over a patterned screen and paged through. Outside
// its box the screen stays as it was while the help shows, it asks for no
// more keys than the pages the file can hold, and it puts back the screen,
// the cursor and its shape.
#include <cstddef>
#include <cstdint>

#include "editor/modes.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "shell/help.h"
#include "toolkit/screen.h"

using namespace fuzzing;

namespace {

// The box covers the rows from the top down to its bottom frame; below it the
// screen must be as it was.
void CheckOutsideBox(const Bytes& before) {
    int bottom = 3;
    while (bottom < 25 && CharAt(1, bottom) == CharAt(1, 2)) ++bottom;
    for (int row = bottom + 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
            Require(CharAt(column, row) == before[at] && AttrAt(column, row) == before[at + 1],
                    "the help leaves the screen below its box alone");
        }
    }
}

void ShowHelpOfMode(FuzzPc& pc, uint8_t mode, size_t fileSize) {
    CurMode = mode;
    FillPattern();
    SetCursorShape(0x0607);
    platform::ConGotoXY(7, 9);
    const Bytes before = ScreenCells();
    const int waitsBefore = pc.Waits();
    pc.OnEachWait([&] { CheckOutsideBox(before); });
    ShowHelp();
    pc.OnEachWait({});
    // A page takes 21 line feeds; then one key more closes the help.
    const auto waits = static_cast<size_t>(pc.Waits() - waitsBefore);
    Require(waits <= fileSize / 21 + 1, "the help asks for one key a page and one to close");
    Require(ScreenCells() == before, "the screen is put back after the help");
    Require(GetCursorShape() == 0x0607, "the cursor shape is put back after the help");
    Require(platform::ConWhereX() == 7 && platform::ConWhereY() == 9, "the cursor is put back after the help");
    Require(platform::ConWindowLeft() == 1 && platform::ConWindowTop() == 1 && platform::ConWindowRight() == 80 &&
                platform::ConWindowBottom() == 25,
            "the console has the whole screen again after the help");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPc pc;
    WriteBytes("tessamir.hlp", data, size);
    pc.SetFallbackKey(KeyEnter, 1 << 14);
    RunProgram("help", [&] {
        for (uint8_t mode = 0; mode < HelpTopicCount; ++mode) ShowHelpOfMode(pc, mode, size);
    });
    return 0;
}
