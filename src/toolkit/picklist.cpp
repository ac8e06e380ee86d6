#include "toolkit/picklist.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"
#include "toolkit/keycodes.h"

std::array<std::string, MaxPickItems + 1> PickItems;
uint8_t PickCount = 1;

namespace {

constexpr size_t MaxItemLength = 50;
constexpr uint8_t FrameColour = 0x19;
constexpr uint8_t NormalColour = 0x1F;
constexpr uint8_t HighlightColour = 0x4F;
constexpr uint8_t SeparatorLine = 0xC4;
constexpr uint8_t FrameSide = 0xB3;

// The list reads characters: Up and Down arrive as 0 and then these scan
// codes, which are also the letters H and P.
constexpr uint8_t KeyUp = 72;
constexpr uint8_t KeyDown = 80;

struct PickFrame {
    uint8_t X1, Y1, X2, Y2;
    uint8_t Inner() const { return static_cast<uint8_t>(X2 - X1 - 1); }
};

// A count outside 1..20 would put the frame off the screen and the items out of
// the array; the list then shows what it can hold.
uint8_t ItemsInUse() { return std::clamp<uint8_t>(PickCount, 1, MaxPickItems); }

PickFrame ComputeFrame(uint8_t count) {
    size_t longest = 0;
    for (int i = 1; i <= count; ++i) {
        longest = std::max(longest, std::min(PickItems[i].size(), MaxItemLength));
    }
    const auto l = static_cast<uint8_t>(longest);
    PickFrame frame{};
    frame.X1 = static_cast<uint8_t>(40 - l / 2);
    frame.Y1 = static_cast<uint8_t>(11 - count / 2);
    frame.X2 = static_cast<uint8_t>(frame.X1 + l + 3);
    frame.Y2 = static_cast<uint8_t>(frame.Y1 + count + 1);
    return frame;
}

// Items may come from world files. The text is written inside its own row, so
// that a stray carriage return or line feed in it cannot write outside the list;
// the frame's right side is put back afterwards because a line feed scrolls
// (and so blanks) that one-row window.
void DrawItem(const PickFrame& frame, int item, bool highlighted) {
    const auto row = static_cast<uint8_t>(frame.Y1 + item);
    platform::ConWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::ConGotoXY(frame.X1 + 1, row);
    const std::string& text = PickItems[item];
    if (!highlighted && text.empty()) {
        CurColour = NormalColour;
        WriteColouredInRow("`9" + RepeatChar(SeparatorLine, frame.Inner()), frame.X2);
    } else {
        CurColour = highlighted ? HighlightColour : NormalColour;
        WriteColouredInRow(" " + PadRight(text, static_cast<uint8_t>(frame.Inner() - 1)), frame.X2);
    }
    const uint8_t colour = CurColour;
    CurColour = FrameColour;
    PutChar(frame.X2, row, FrameSide);
    CurColour = colour;
}

// One step up or down with wrap-around, then on over separators. The steps are
// bounded so that a list made only of separators cannot hang.
uint8_t StepUp(uint8_t current, uint8_t count) {
    for (int steps = 0; steps < count; ++steps) {
        current = current > 1 ? static_cast<uint8_t>(current - 1) : count;
        if (!PickItems[current].empty()) break;
    }
    return current;
}

uint8_t StepDown(uint8_t current, uint8_t count) {
    for (int steps = 0; steps < count; ++steps) {
        current = current < count ? static_cast<uint8_t>(current + 1) : uint8_t{1};
        if (!PickItems[current].empty()) break;
    }
    return current;
}

// The item a click fell on, or 0 (outside the items, or on a separator).
uint8_t ItemClicked(const PickFrame& frame, uint8_t count, const platform::MouseEvent& mouse) {
    if (!mouse.IsPlainClick() || mouse.Column <= frame.X1 || mouse.Column >= frame.X2) return 0;
    const int item = mouse.Row - frame.Y1;
    if (item < 1 || item > count || PickItems[static_cast<size_t>(item)].empty()) return 0;
    return static_cast<uint8_t>(item);
}

uint8_t ChooseItem(const PickFrame& frame, uint8_t count) {
    uint8_t current = 1;
    bool extended = false;  // the last character was 0: this one is a scan code
    for (;;) {
        DrawItem(frame, current, true);
        const uint8_t key = platform::ConReadKey();
        const bool mouse = extended && key == platform::MouseScan;
        extended = key == 0 && !extended;
        if (mouse) {
            // The wheel moves as the arrows do; a click on an item chooses it.
            const platform::MouseEvent& event = platform::LastMouseEvent();
            const uint8_t clicked = ItemClicked(frame, count, event);
            DrawItem(frame, current, false);
            if (event.Action == platform::MouseAction::WheelUp) current = StepUp(current, count);
            if (event.Action == platform::MouseAction::WheelDown) current = StepDown(current, count);
            if (clicked != 0) {
                DrawItem(frame, clicked, true);
                return clicked;
            }
            continue;
        }
        if (key == CharEnter) return current;
        if (key == CharEsc) return count;
        if (key == KeyUp || key == KeyDown) {
            DrawItem(frame, current, false);
            current = key == KeyUp ? StepUp(current, count) : StepDown(current, count);
        }
    }
}

}  // namespace

uint8_t RunPickList() {
    const platform::ConsoleView caller = platform::SaveConsoleView();
    const uint16_t shape = GetCursorShape();
    const uint8_t colour = CurColour;
    SetCursorShape(HiddenCursor);

    const uint8_t count = ItemsInUse();
    const PickFrame frame = ComputeFrame(count);
    ScreenRegion under;
    SaveRegion(frame.X1, frame.Y1, frame.X2, frame.Y2, under);
    CurColour = FrameColour;
    DrawBox(frame.X1, frame.Y1, frame.X2, frame.Y2, 1);
    for (int i = 1; i <= count; ++i) DrawItem(frame, i, false);

    const uint8_t choice = ChooseItem(frame, count);

    SetCursorShape(shape);
    RestoreRegion(frame.X1, frame.Y1, under);
    FreeRegion(under);
    platform::RestoreConsoleView(caller);
    CurColour = colour;
    return choice;
}

void ResetPickListState() {
    for (std::string& item : PickItems) item.clear();
    PickCount = 1;
}
