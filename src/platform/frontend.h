#pragma once
// The face of the emulated PC: what a front end (terminal or headless) must offer.
// The program never calls a front end directly; the platform services do.
#include <cstdint>
#include <string>

namespace platform {

// What the front end shows: the active video buffer and the hardware cursor.
struct ScreenState {
    const uint8_t* Cells = nullptr;  // 80 x 25 cells, character then attribute
    int CursorColumn = 1;            // 1-based
    int CursorRow = 1;               // 1-based
    uint8_t CursorFirstLine = 6;     // scan lines; first > last hides the cursor
    uint8_t CursorLastLine = 7;
    bool Blink = true;               // attribute bit 7 blinks (else bright background)
    uint8_t VideoMode = 3;
};

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // 3 for a colour display, 7 for one without colour.
    virtual uint8_t InitialVideoMode() = 0;
    // Show the screen; only what changed needs to be sent.
    virtual void Present(const ScreenState& screen) = 0;
    // Blocks until a key arrives; returns scan code * 256 + character.
    virtual uint16_t WaitKey() = 0;
    virtual bool KeyReady() = 0;
    virtual void Tone(unsigned hertz, unsigned milliseconds) = 0;
    // The console's BEL.
    virtual void Bell() = 0;
    // Runs a program with one argument on the real terminal; 0 or a DOS error code.
    // With keepScreen, after a run the child's screen stays in view and what the
    // program shows next follows it there, until TakeScreenBack.
    virtual int RunChild(const std::string& program, const std::string& argument, bool keepScreen) = 0;
    // The program's own screen in view again; nothing when it already is.
    virtual void TakeScreenBack() = 0;
    // Ends the run: the front end shows the final screen's text where the user
    // still sees it and ends the process (or, headless, reports the code).
    [[noreturn]] virtual void Finish(int exitCode, const ScreenState& screen) = 0;
};

void InstallFrontEnd(FrontEnd* frontEnd);
FrontEnd& ActiveFrontEnd();
bool HasFrontEnd();

// Shows the current video buffer and cursor through the front end.
void PresentScreen();
ScreenState CurrentScreenState();

}  // namespace platform
