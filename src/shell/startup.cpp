/*
 * Sets up the screen and the program's hooks, runs the main loop and puts the screen back at exit.
 * RunProgram calls StartUp, then MainLoop, which does not return; ExitRoutine is hooked into
 * platform::ExitProc for the way out. It relies on the cursor shape and the earlier exit routine
 * that StartUp saved. RedrawTitle and WelcomePending tell the main loop which screens to show in
 * its next round.
 */
#include "shell/startup.h"

#include <cstring>
#include <string>
#include <new>

#include "platform/console.h"
#include "platform/video.h"
#include "shell/external.h"
#include "shell/mainloop.h"
#include "toolkit/screen.h"

bool RedrawTitle = true;
bool WelcomePending = true;
uint16_t StartCursorShape = 0;
platform::ExitRoutineType PreviousExitRoutine = nullptr;

const char* const ProgramBanner = "Tessamir " TESSAMIR_VERSION " - world editor";
const char* const UpdatesAddress = "https://tessamir.dev/updates";

namespace {

struct WelcomeLine {
    uint8_t Column, Row, Colour;
    const char* Text;
};

// Each text must stay inside ShowWelcome's box, columns 31 to 74 and rows 6 to 20: the longest, 40
// characters from column 33, ends at 72.
constexpr WelcomeLine WelcomeLines[] = {
    {42, 7, 0x1F, "Welcome to Tessamir!"},
    {40, 8, 0x18, nullptr},  // the rule under the greeting
    {33, 10, 0x1B, "Tessamir helps you create and edit Vorn"},
    {33, 11, 0x1B, "worlds with ease."},
    {33, 13, 0x1E, "Online help is available from just about"},
    {33, 14, 0x1E, "anywhere by hitting (TAB)."},
    {33, 16, 0x1C, "Please see TESSAMIR.DOC for extra help,"},
    {33, 17, 0x1C, "useful tips and valuable information."},
    {60, 19, 0x1A, "Hit Any Key"},
};

constexpr size_t RuleLength = 23;
constexpr char RuleCharacter = static_cast<char>(0xC4);

void WriteWelcomeLine(const WelcomeLine& line) {
    CurColour = line.Colour;
    if (line.Text != nullptr) {
        WriteAt(line.Column, line.Row, line.Text);
    } else {
        WriteAt(line.Column, line.Row, std::string(RuleLength, RuleCharacter));
    }
}


// operator new tries again whenever its handler returns, so this one has to end the run.
void OutOfMemory() { platform::RunError(platform::FaultOutOfMemory); }

void WriteBanner(int exitCode) {
    platform::ConWriteLine();
    if (exitCode > 0) {
        platform::ConWriteLine("Error (" + std::to_string(exitCode) + ")");
        platform::ConWriteLine();
    }
    platform::ConWriteLine(ProgramBanner);
    platform::ConWriteLine("Creator/Editor of worlds for the +VORN+ door engine.");
    platform::ConWriteLine();
    platform::ConWriteLine(std::string("Updates:  ") + UpdatesAddress);
}

}  // namespace

void StartUp() {
    InitToolkit();
    std::set_new_handler(OutOfMemory);
    ReleaseWorldLists();
    // Read before HiddenCursor is set, or the exit would leave the cursor hidden.
    StartCursorShape = GetCursorShape();
    // Saved before it is overwritten; a second StartUp with the hook in place would save
    // ExitRoutine as its own predecessor.
    PreviousExitRoutine = platform::ExitProc;
    platform::ExitProc = ExitRoutine;
    SetBlink(true);
    ResetTextMode();
    SetCursorShape(HiddenCursor);
    LoadSettings();
    InstallExternalPrograms();
    WelcomePending = true;
    RedrawTitle = true;
}

void RunProgram() {
    StartUp();
    MainLoop();
}

void ShowTitleScreen() {
    const bool mono = (platform::EquipmentWord() & 0x30) == 0x30;
    uint8_t* video = platform::VideoMemory(mono ? platform::MonoSegment : platform::ColourSegment);
    // Skips the three 16-bit header words; VideoBytes may be at most the 8000 bytes behind them.
    std::memcpy(video, TitleImage.data() + 6, platform::VideoBytes);
}

void ShowWelcome() {
    ScreenRegion saved;
    SaveRegion(30, 5, 75, 21, saved);
    CurColour = 0x19;
    DrawBox(30, 5, 75, 21, 1);
    FillBox(31, 6, 74, 20, ' ');
    for (const WelcomeLine& line : WelcomeLines) WriteWelcomeLine(line);
    WaitForAnyKey();
    RestoreRegion(30, 5, saved);
    FreeRegion(saved);
}

void ExitRoutine(int exitCode) {
    // Unhooked first, so ExitProc no longer leads here while the clean-up runs.
    platform::ExitProc = PreviousExitRoutine;
    ReleaseWorldLists();
    CurColour = 0x07;
    platform::ConWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::ConClrScr();
    WriteBanner(exitCode);
    SetCursorShape(StartCursorShape);
}

void ResetStartupState() {
    // With no handler, a failed allocation throws std::bad_alloc again.
    std::set_new_handler(nullptr);
    RedrawTitle = true;
    WelcomePending = true;
    StartCursorShape = 0;
    PreviousExitRoutine = nullptr;
}
