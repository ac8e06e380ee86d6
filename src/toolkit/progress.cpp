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
// The title line runs from column 14 and keeps clear of the frame at column 69.
constexpr size_t TitleCells = 52;
constexpr char CutMark = static_cast<char>(0xAF);

// A title too wide for the window (a deep world directory) would run over the
// frame and wrap onto the screen outside the saved region; it loses its end.
std::string FitTitle(std::string_view title) {
    if (VisibleWidth(title) <= TitleCells) return std::string(title);
    return std::string(title.substr(0, TitleCells - 1)) + CutMark;
}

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
    WriteColouredInRow(FitTitle(title) + "..", 68);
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
