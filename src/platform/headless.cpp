/*
 * Plays a scripted scenario instead of driving a real display. Keys and mouse events queued
 * beforehand are handed out by WaitKey, while tones, child runs and presents are only recorded or
 * counted for a test to look at. Running out of keys and finishing the program both leave by an
 * exception.
 */
#include "platform/headless.h"

#include "platform/keyboard.h"

namespace platform {

void HeadlessFrontEnd::PushText(std::string_view text) {
    for (char ch : text) {
        uint16_t key = BiosKeyForAscii(static_cast<uint8_t>(ch));
        // A character without a key goes in with scan code 0; the cast keeps 0xE9 as 0x00E9 where
        // a signed char would extend to 0xFFE9.
        Keys.push_back(key != 0 ? key : static_cast<uint8_t>(ch));
    }
}

void HeadlessFrontEnd::Present(const ScreenState&) { ++Presents; }

void HeadlessFrontEnd::PushMouse(const MouseEvent& event) {
    // The marker holds the event's place among the keys, and WaitKey takes one event per marker,
    // so both queues must grow together.
    Keys.push_back(MouseKey);
    Mice.push_back(event);
}

void HeadlessFrontEnd::PushClick(int column, int row) {
    MouseEvent event;
    event.Button = MouseButton::Left;
    event.Column = column;
    event.Row = row;
    PushMouse(event);
}

void HeadlessFrontEnd::PushWheel(bool up, int column, int row) {
    MouseEvent event;
    event.Action = up ? MouseAction::WheelUp : MouseAction::WheelDown;
    event.Column = column;
    event.Row = row;
    PushMouse(event);
}

uint16_t HeadlessFrontEnd::WaitKey() {
    // Runs before the empty check, so the hook can still push the key that this wait returns.
    if (OnWaitKey) OnWaitKey();
    if (Keys.empty()) throw ScenarioOutOfKeys();
    uint16_t key = Keys.front();
    Keys.pop_front();
    if (key == MouseKey && !Mice.empty()) {
        RecordMouseEvent(Mice.front());
        Mice.pop_front();
    }
    return key;
}

void HeadlessFrontEnd::Tone(unsigned hertz, unsigned milliseconds) {
    Tones.emplace_back(hertz, milliseconds);
}

int HeadlessFrontEnd::RunChild(const std::string& program, const std::string& argument, bool keepScreen) {
    Children.emplace_back(program, argument);
    const int result = ChildResult ? ChildResult(program, argument) : 2;
    // A failed run also clears the flag left by an earlier one.
    ChildScreenKept = keepScreen && result == 0;
    return result;
}

void HeadlessFrontEnd::Finish(int exitCode, const ScreenState&) { throw ProgramHalted{exitCode}; }

}  // namespace platform
