// tessamir.dat: the bytes are the position file of the open world. The
// position is loaded, the aerial view is opened on it and walked, and the
// position the author chose is written and read back.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "mapstore/aerial.h"
#include "mapstore/mapfile.h"
#include "shell/config.h"
#include "shell/worldfile.h"

using namespace fuzzing;

namespace {

// Reads in the machine's byte order and without a bounds check, so the caller must make sure that
// two bytes exist at this place.
uint16_t Word(const Bytes& bytes, size_t at) {
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void CheckLoaded(const FuzzPc& pc, const Bytes& input) {
    const Bytes file = ReadBytes(pc.World() / "tessamir.dat");
    // Six bytes hold three words: column, row and item. The && below stops at `whole`, so Word
    // never reads past a shorter input. Bytes after the sixth do not matter for the position.
    const bool whole = input.size() >= 6;
    const bool onGrid = whole && Word(input, 0) >= 1 && Word(input, 0) <= 240 && Word(input, 2) >= 1 &&
                        Word(input, 2) <= 60;
    if (onGrid) {
        Require(CurCol == Word(input, 0) && CurRow == Word(input, 2) && CurItem == Word(input, 4),
                "a whole position file on the grid is taken as it is");
        Require(file == input, "a whole position file is not rewritten on loading");
    } else if (whole) {
        // For example, column 241 with row 5 gives 120 and 30: one bad coordinate replaces both.
        // The rewritten file is exactly six bytes, so anything longer is cut.
        Require(CurCol == 120 && CurRow == 30 && CurItem == Word(input, 4),
                "a position off the grid gives the middle of the grid and keeps the item");
        Require(file == Bytes({120, 0, 30, 0, static_cast<uint8_t>(input[4]), static_cast<uint8_t>(input[5])}),
                "the corrected position is written at once");
    } else {
        Require(CurCol == 120 && CurRow == 30 && CurItem == 1, "a short position file gives the middle of the grid");
        Require(file == Bytes({120, 0, 30, 0, 1, 0}), "the default position is written at once");
    }
}

// The limits follow from an 80 by 20 window on a grid of 240 by 60: 60 - 20 + 1 = 41 and 240 - 80
// + 1 = 161. At the far corner, 41 + 20 - 1 gives row 60.
void CheckView(const AerialViewState& view) {
    Require(view.TopRow >= 1 && view.TopRow <= 41 && view.LeftColumn >= 1 && view.LeftColumn <= 161 &&
                view.CursorRow >= 1 && view.CursorRow <= 20 && view.CursorColumn >= 1 && view.CursorColumn <= 80,
            "the aerial view stays on the grid and its cursor on the screen");
    Require(CurRow == view.TopRow + view.CursorRow - 1 && CurCol == view.LeftColumn + view.CursorColumn - 1,
            "the aerial view's cursor is the current position");
}

void WalkAerialView(FuzzPc& pc) {
    CreateDefaultWorld();
    AerialViewState view;
    pc.OnEachWait([&] { CheckView(view); });
    pc.QueueKeys({KeyUp, KeyLeft, KeyDown, KeyRight, KeyRight, KeyDown, KeyEnter});
    Require(AerialView(1, 1, 80, 20, view), "Enter chooses the position");
    // The hook holds a reference to the local view, so it must be cleared before this function
    // returns.
    pc.OnEachWait({});
    Require(CurRow >= 1 && CurRow <= 60 && CurCol >= 1 && CurCol <= 240, "the chosen position lies on the grid");
}

void CheckRoundTrip() {
    const uint16_t row = CurRow, column = CurCol, item = CurItem;
    Require(SavePosition(), "the position file is written");
    // Zeros replace the position so that a LoadPosition that did nothing would be noticed. The
    // saved position must lie on the grid, or loading would correct it; the aerial view walk that
    // runs before this has checked that.
    CurRow = CurCol = CurItem = 0;
    LoadPosition();
    Require(CurRow == row && CurCol == column && CurItem == item, "the position written reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPc pc;
    const Bytes input(data, data + size);
    WriteBytes(pc.World() / "tessamir.dat", input);
    RunProgram("load", [&] {
        LoadPosition();
        CheckLoaded(pc, input);
    });
    RunProgram("aerial view", [&] { WalkAerialView(pc); });
    RunProgram("write and read back", CheckRoundTrip);
    return 0;
}
