#include "shell/external.h"

#include <algorithm>

#include "platform/childrun.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/process.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "toolkit/lineedit.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

constexpr uint8_t ChildColour = 0x0F;
// A cut at "#" or a blank counts from the second character to the 128th.
constexpr size_t LastCutIndex = 127;
constexpr size_t KeptWithoutCut = 127;
const char* const ScriptExtension = ".KRS";

// The reference's name, without the word KRE and its quotes.
std::string ReferencedName(const std::string& text) {
    if (UpperCase(text.substr(0, 4)) != "KRE ") return text;
    return TrimLeft(TrimRight(text.substr(4), '"'), '"');
}

// The name ends before a label ("#") or, without one, before the first blank.
std::string CutName(const std::string& name) {
    const size_t hash = name.find('#');
    if (hash != std::string::npos && hash >= 1 && hash <= LastCutIndex) return name.substr(0, hash);
    const size_t blank = name.find(' ');
    if (blank != std::string::npos && blank >= 1 && blank <= LastCutIndex) return name.substr(0, blank);
    return name.substr(0, KeptWithoutCut);
}

// A colon in the first part of a relative path is how a name of a place on
// another machine begins ("scp://host/file", "host:file"), which editors
// fetch with programs of their own.
bool LooksRemote(const std::string& argument) {
    return argument.find(':') < argument.find(platform::DirSeparator);
}

// A world file can hold any text: an argument that a child would read as an
// option ("-x", or "+cmd" that some editors execute) or as a place elsewhere
// is given as the same file through the directory it starts from.
std::string AsChildArgument(const std::string& argument) {
    if (argument.empty()) return argument;
    const std::string here = std::string(".") + platform::DirSeparator;
    if (argument.front() == '-' || argument.front() == '+') return here + argument;
    return LooksRemote(argument) ? here + argument : argument;
}

// The program's file on this system: DOS separators become the system's, the
// name is matched without regard to case, and a bare name stays a file of the
// current directory (it is never looked for along the search path).
std::string ProgramFile(const std::string& program) {
    std::string path = program;
    std::replace(path.begin(), path.end(), '\\', platform::DirSeparator);
    path = platform::ResolveCase(path);
    if (!path.empty() && path.find(platform::DirSeparator) == std::string::npos) {
        path = std::string(".") + platform::DirSeparator + path;
    }
    return path;
}

std::string StartErrorText(int code) {
    switch (code) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 5: return "Access denied";
    case 6: return "Invalid handle";
    case 8: return "Not enough memory (only " + std::to_string(platform::FreeMemoryKb()) + "kb)";
    case 10: return "Invalid environment";
    case 11: return "Invalid format";
    case 18: return "No more files";
    default: return {};
    }
}

void WaitForEnter() {
    platform::ConWriteLine();
    platform::ConWrite("[Enter]");
    while (ReadKeyChar() != 13) {
    }
}

void RunFromLineEditor(LineProgram program, const std::string& text) {
    if (program == LineProgram::TextEditor) {
        RunExternal(TextEditorProgram(), text, false);
    } else {
        RunExternal(Config.KrcPath.Get(), text, true);
    }
}

}  // namespace

std::string ScriptArgument(const std::string& text) {
    std::string argument = CutName(ReferencedName(text));
    // The name is made a script file before the world directory goes in: a
    // directory called Kreta or old.KRS is still that directory.
    ReplaceAll(argument, "KRE", "KRS");
    if (argument.find(ScriptExtension) == std::string::npos) argument += ScriptExtension;
    ReplaceAll(argument, "*3", WorldDir);
    return CapText(argument);
}

void RunExternal(const std::string& program, const std::string& text, bool wait) {
    const std::string path = ProgramFile(program);
    if (path.empty() || !FileExists(path)) return;
    const std::string argument = AsChildArgument(ScriptArgument(text));
    const platform::ConsoleView view = platform::SaveConsoleView();
    const uint8_t colour = CurColour;
    ScreenRegion screen;
    SaveRegion(1, 1, 80, 25, screen);
    platform::ConWindow(1, 1, 80, 25);
    CurColour = ChildColour;
    platform::ConClrScr();
    const int startError = platform::ExecProgram(path, argument, wait);
    if (startError > 0) {
        ReportExecFailure(startError);
    } else if (wait) {
        WaitForEnter();
    }
    platform::TakeScreenBack();
    RestoreRegion(1, 1, screen);
    FreeRegion(screen);
    CurColour = colour;
    platform::RestoreConsoleView(view);
}

void ReportExecFailure(int startError) {
    if (startError <= 0) return;
    CurColour = ChildColour;
    platform::ConWriteLine("Execution Failed: " + StartErrorText(startError));
    platform::ConWriteLine();
    platform::ConWrite("[Enter]");
    WaitForAnyKey();
}

std::string TextEditorProgram() {
    const std::string configured = Config.EditorPath.Get();
    if (FileExists(ProgramFile(configured))) return configured;
    return platform::EnvironmentEditor();
}

void InstallExternalPrograms() { SetLineProgramRunner(RunFromLineEditor); }
