/*
 * Runs the program under a scripted front end, in a private directory that is emptied for each
 * input, and turns broken expectations into an abort. A FuzzPc enters the directory, installs its
 * front end and resets the program state, so it has to exist before any program code runs. Queued
 * keys are used first; after them AnswerWait supplies a fallback key a limited number of times,
 * which ends endless waits. RunProgram and Require report through Fail, and the remaining helpers
 * read and write files and the video memory.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/video.h"
#include "shell/globals.h"
#include "shell/worldfile.h"

namespace fuzzing {

namespace {

// One directory per process, made at the first input and removed at exit;
// every input starts with it empty.
std::filesystem::path& WorkDir() {
    // An empty path means that no directory has been made yet.
    static std::filesystem::path dir;
    return dir;
}

void RemoveWorkDir() {
    std::error_code ignored;
    // Errors are swallowed because nothing can act on them at exit. Fail aborts, which skips exit
    // handlers, so the files of a failing input stay on disk.
    if (!WorkDir().empty()) std::filesystem::remove_all(WorkDir(), ignored);
}

void EnterEmptyWorkDir() {
    if (WorkDir().empty()) {
        // In memory where the system offers it: every save flushes to the disk.
        std::error_code ignored;
        const bool inMemory = std::filesystem::is_directory("/dev/shm", ignored) && ::access("/dev/shm", W_OK) == 0;
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string.
        std::string pattern = std::string(inMemory ? "/dev/shm" : "/tmp") + "/tessamir-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a working directory");
        WorkDir() = pattern;
        // Registered after the first call of WorkDir has built the static path. Exit work runs in
        // reverse order, so the handler still finds the path alive.
        std::atexit(RemoveWorkDir);
    }
    std::error_code error;
    // Entered again for each input, so that relative file names land here.
    std::filesystem::current_path(WorkDir(), error);
    if (error) Fail("cannot enter the working directory");
    for (const auto& entry : std::filesystem::directory_iterator(WorkDir())) {
        std::filesystem::remove_all(entry.path(), error);
        if (error) Fail("cannot empty the working directory");
    }
}

}  // namespace

FuzzPc::FuzzPc() {
    EnterEmptyWorkDir();
    std::filesystem::create_directory(WorkDir() / "WORLD1");
    platform::InstallFrontEnd(&Front);
    ResetProgramState(3);
    WorldDir = (WorkDir() / "WORLD1").string() + "/";
    // The lambda holds this, so the object must stay where it was built while its front end is in
    // use.
    Front.OnWaitKey = [this] { AnswerWait(); };
}

// Uninstalled here because Front is destroyed right after this body, and the platform would be
// left with a dangling pointer.
FuzzPc::~FuzzPc() { platform::InstallFrontEnd(nullptr); }

std::filesystem::path FuzzPc::World() const { return WorkDir() / "WORLD1"; }

void FuzzPc::QueueKeys(const std::vector<uint16_t>& keys) {
    Front.Keys.insert(Front.Keys.end(), keys.begin(), keys.end());
}

void FuzzPc::SetFallbackKey(uint16_t key, int limit) {
    Fallback = key;
    FallbackLimit = limit;
}

// Keeps the queue filled whenever the program waits. With a limit of 3, the fourth wait that finds
// it empty is reported as a hang. Hook runs last, so it sees the queue with the fallback key
// already in it.
void FuzzPc::AnswerWait() {
    ++WaitCount;
    if (Front.Keys.empty()) {
        if (++FallbackAnswers > FallbackLimit) Fail("the program keeps waiting for keys it does not act on");
        Front.Keys.push_back(Fallback);
    }
    if (Hook) Hook();
}

void RunProgram(const char* what, const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::ProgramHalted& halted) {
        Fail(std::string(what) + ": the program ended with code " + std::to_string(halted.ExitCode));
    } catch (const std::exception& error) {
        Fail(std::string(what) + ": " + error.what());
    }
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "fuzz finding: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

void Require(bool holds, const char* property) {
    if (!holds) Fail(std::string("does not hold: ") + property);
}

// Opening at the end makes tellg return the size. A file that cannot be opened gives the same
// empty result as an empty one; Exists tells them apart.
Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    Bytes bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fail("cannot write " + path.string());
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    WriteBytes(path, bytes.data(), bytes.size());
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

Bytes ScreenCells() {
    const uint8_t* video = platform::ActiveVideo();
    return {video, video + platform::VideoBytes};
}

// Cells are two bytes, character then attribute, row by row: (1, 1) is at 0 and (80, 25) at 3998.
// Positions are not checked.
uint8_t CharAt(int column, int row) { return platform::ActiveVideo()[((row - 1) * 80 + column - 1) * 2]; }

uint8_t AttrAt(int column, int row) {
    return platform::ActiveVideo()[((row - 1) * 80 + column - 1) * 2 + 1];
}

// Letters repeat after 26 cells and attributes after 127, so a pair recurs only after 26 * 127 =
// 3302 cells, more than the 2000 of an 80 by 25 screen. A shifted or overwritten cell therefore
// shows.
void FillPattern() {
    uint8_t* video = platform::ActiveVideo();
    for (int i = 0; i < platform::VideoBytes; i += 2) {
        video[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
        video[i + 1] = static_cast<uint8_t>((i / 2) % 127 + 1);
    }
}

}  // namespace fuzzing
