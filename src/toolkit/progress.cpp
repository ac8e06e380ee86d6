#include "toolkit/progress.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/frontend.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

struct ProgressWindow {
    ScreenRegion Region;
    uint8_t BarLength = 0;
    uint8_t SavedColour = 0;
    int SavedColumn = 1;
    int SavedRow = 1;
    uint16_t SavedShape = 0;
};

ProgressWindow Progress;

constexpr uint8_t BarCells = 50;

}  // namespace

void OpenProgress(std::string_view title) {
    Progress.BarLength = 0;
    SaveRegion(12, 9, 69, 15, Progress.Region);
    Progress.SavedColour = CurColour;
    Progress.SavedColumn = platform::ConWhereX();
    Progress.SavedRow = platform::ConWhereY();
    Progress.SavedShape = GetCursorShape();
    SetCursorShape(HiddenCursor);
    CurColour = 0x19;
    DrawBox(12, 9, 69, 15, 2);
    FillBox(13, 10, 68, 14, ' ');
    platform::ConGotoXY(14, 11);
    CurColour = 0x1B;
    WriteColoured(std::string(title) + "..");
    platform::ConGotoXY(14, 13);
    CurColour = 0x19;
    platform::ConWrite(std::string(BarCells, static_cast<char>(0xB0)));
    platform::ConGotoXY(14, 13);
    CurColour = 0x1F;
}

void ShowProgress(int32_t done, int32_t total) {
    if (total == 0) return;
    // The product is taken in 64 bits so that counts near the 32-bit limit
    // still give the right share; callers keep done within total.
    int64_t share = static_cast<int64_t>(done) * BarCells / total;
    if (share < 0) share = 0;
    if (share > BarCells) share = BarCells;
    const auto n = static_cast<uint8_t>(share);
    if (n > Progress.BarLength) {
        platform::ConWrite(std::string(n - Progress.BarLength, static_cast<char>(0xDB)));
    }
    Progress.BarLength = std::max(Progress.BarLength, n);
    platform::ConGotoXY(65, 13);
    platform::ConWrite(IntToText(n * 2) + "%");
    platform::ConGotoXY(Progress.BarLength + 14, 13);
    platform::PresentScreen();
}

void CloseProgress() {
    RestoreRegion(12, 9, Progress.Region);
    FreeRegion(Progress.Region);
    SetCursorShape(Progress.SavedShape);
    platform::ConGotoXY(Progress.SavedColumn, Progress.SavedRow);
    CurColour = Progress.SavedColour;
}

void ResetProgressState() {
    FreeRegion(Progress.Region);
    Progress = ProgressWindow{};
}
