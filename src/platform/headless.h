#pragma once
// The front end the tests drive: keys come from a queue, the screen is the
// video buffer, the bell is counted, and the end of the program is reported.
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/frontend.h"
#include "platform/mouse.h"

namespace platform {

// Thrown when the program waits for a key and the scenario has none left.
struct ScenarioOutOfKeys : std::runtime_error {
    ScenarioOutOfKeys() : std::runtime_error("scenario ran out of keys") {}
};

// Thrown when the program ends; carries its exit code.
struct ProgramHalted {
    int ExitCode;
};

class HeadlessFrontEnd : public FrontEnd {
public:
    explicit HeadlessFrontEnd(uint8_t videoMode = 3) : Mode(videoMode) {}

    void PushKey(uint16_t key) { Keys.push_back(key); }
    void PushKeys(std::initializer_list<uint16_t> keys) { Keys.insert(Keys.end(), keys); }
    // Plain ASCII text typed on a US keyboard.
    void PushText(std::string_view text);
    size_t KeysLeft() const { return Keys.size(); }
    // A mouse event, queued among the keys as the terminal would report it.
    void PushMouse(const MouseEvent& event);
    // A click of the left button on a cell of the screen.
    void PushClick(int column, int row);
    void PushWheel(bool up, int column = 1, int row = 1);

    uint8_t InitialVideoMode() override { return Mode; }
    void Present(const ScreenState& screen) override;
    uint16_t WaitKey() override;
    bool KeyReady() override { return !Keys.empty(); }
    void Tone(unsigned hertz, unsigned milliseconds) override;
    void Bell() override { ++Bells; }
    int RunChild(const std::string& program, const std::string& argument, bool keepScreen) override;
    void TakeScreenBack() override { ChildScreenKept = false; }
    [[noreturn]] void Finish(int exitCode, const ScreenState& screen) override;

    uint8_t Mode;
    std::deque<uint16_t> Keys;
    std::deque<MouseEvent> Mice;  // one for each MouseKey in Keys
    int Presents = 0;
    std::vector<std::pair<unsigned, unsigned>> Tones;  // hertz, milliseconds
    std::vector<std::pair<std::string, std::string>> Children;  // program, argument
    // True from a run that keeps the child's screen in view until it is taken back.
    bool ChildScreenKept = false;
    // What a child run returns; by default every program is missing (error 2).
    std::function<int(const std::string&, const std::string&)> ChildResult;
    // Called at every key wait, before a key is taken (a hook for tests).
    std::function<void()> OnWaitKey;
    int Bells = 0;
};

}  // namespace platform
