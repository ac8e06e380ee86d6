#pragma once
// The mouse driver: beside the keyboard, as on the PC. The front end reports
// a mouse event through the key wait itself, as the key value MouseKey, so
// every key loop sees it in its place among the keys; the position and the
// buttons of that event are then read here, until the next one arrives.
//
// How a key loop takes it (the value never comes from a key of the keyboard):
//
//     const uint16_t key = ReadKeyCode();
//     if (key == platform::MouseKey) {
//         const platform::MouseEvent& mouse = platform::LastMouseEvent();
//         if (mouse.Is(platform::MouseAction::Press, platform::MouseButton::Left))
//             ... mouse.Column, mouse.Row (1-based, on the 80 x 25 screen) ...
//         else if (mouse.Action == platform::MouseAction::WheelUp) ...
//     }
//
// A loop reading characters (platform::ConReadKey) gets it like any extended
// key: character 0 and then the scan code MouseScan. A loop that does not
// know the mouse treats it as a key it has no command for. Only presses and
// wheel turns are reported; releases and movement never are, so a loop that
// waits for "any key" continues once per click.
#include <cstdint>

namespace platform {

// Character 0 with a scan code no key of the PC keyboard has.
inline constexpr uint8_t MouseScan = 0xFF;
inline constexpr uint16_t MouseKey = static_cast<uint16_t>(MouseScan << 8);

enum class MouseButton : uint8_t { None, Left, Middle, Right };
enum class MouseAction : uint8_t { Press, WheelUp, WheelDown };

struct MouseEvent {
    MouseAction Action = MouseAction::Press;
    MouseButton Button = MouseButton::None;  // for a press; None for the wheel
    int Column = 0;  // 1-based cell of the 80 x 25 screen (the program's, not the terminal's)
    int Row = 0;
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;

    bool Is(MouseAction action, MouseButton button = MouseButton::None) const {
        return Action == action && Button == button;
    }
    // A click with the left button and no Shift, Alt or Ctrl held.
    bool IsPlainClick() const { return Is(MouseAction::Press, MouseButton::Left) && !Shift && !Alt && !Ctrl; }
    bool operator==(const MouseEvent&) const = default;
};

// The event behind the last MouseKey the key wait returned (a press at 0, 0
// before the first one).
const MouseEvent& LastMouseEvent();

// For front ends: the event that the MouseKey being returned stands for.
void RecordMouseEvent(const MouseEvent& event);

}  // namespace platform
