/*
 * Starts a program directly with posix_spawn, waits until it ends and reports a start that failed
 * as a DOS error number. SpawnAndWait does this in one call: it prepares the signal settings,
 * spawns, and passes a system error to DosErrorForStart. EnvironmentEditor picks a program from
 * the environment and returns a name that holds a '/', so SpawnAndWait starts that very file
 * without a second PATH search.
 */
#include "platform/childrun.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <vector>

extern char** environ;

namespace platform {
namespace {

constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int NotEnoughMemory = 8;
constexpr int InvalidFormat = 11;
constexpr int GeneralFailure = 31;

// Lets ENOENT be split into two DOS errors: for "/opt/x/ed" the answer is 2 when /opt/x is a
// directory and 3 when it is not. A bare name has no folder to miss and counts as found.
bool FolderOfExists(const std::string& program) {
    const auto slash = program.rfind('/');
    if (slash == std::string::npos) return true;
    const std::string folder = slash == 0 ? "/" : program.substr(0, slash);
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The child starts with the signals the program catches or ignores set back
// to their defaults, and none blocked.
struct SpawnAttributes {
    posix_spawnattr_t Attributes{};
    SpawnAttributes() {
        posix_spawnattr_init(&Attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        // A caught signal falls back to its default on exec by itself, but an ignored one stays
        // ignored, so the child would not react to it without this list.
        for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGWINCH, SIGPIPE, SIGTSTP}) {
            sigaddset(&defaults, signal);
        }
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&Attributes, &defaults);
        posix_spawnattr_setsigmask(&Attributes, &none);
        // The two sets take effect only with these flags.
        posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&Attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

// A signal handled here interrupts waitpid, so EINTR waits again; any other failure ends the wait.
// The exit status is dropped.
void WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Directories usually carry the execute bit too, so the regular-file test is what keeps them out.
bool IsRunnableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string FoundOnPath(const std::string& name) {
    const char* searched = std::getenv("PATH");
    const std::string path = searched != nullptr ? searched : "/usr/bin:/bin";
    size_t start = 0;
    // With "/a:/b" (5 characters) start goes 0, 3, 6 and the loop ends. A trailing ':' gives one
    // last empty entry, which is skipped.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty entry is the current directory, which a name from the
        // environment must not pick up by accident.
        if (end > start) {
            const std::string candidate = path.substr(start, end - start) + "/" + name;
            if (IsRunnableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::string ProgramNamedBy(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return {};
    const std::string name = value;
    if (name.find('/') != std::string::npos) return IsRunnableFile(name) ? name : std::string();
    return FoundOnPath(name);
}

}  // namespace

uint32_t FreeMemoryKb() {
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Multiplied in a wide type before dividing; the result is capped below instead of wrapping.
    const unsigned long long kb = static_cast<unsigned long long>(pages) *
                                  static_cast<unsigned long long>(pageSize) / 1024u;
    return kb > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(kb);
}

std::string EnvironmentEditor() {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        std::string program = ProgramNamedBy(variable);
        if (!program.empty()) return program;
    }
    return {};
}

// The program name matters only for ENOENT.
int DosErrorForStart(int systemError, const std::string& program) {
    switch (systemError) {
    case ENOENT: return FolderOfExists(program) ? FileNotFound : PathNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return PathNotFound;
    case EACCES: case EPERM: case EISDIR: case ETXTBSY: return AccessDenied;
    case ENOMEM: case E2BIG: case EAGAIN: return NotEnoughMemory;
    case ENOEXEC: case ELIBBAD: return InvalidFormat;
    default: return GeneralFailure;
    }
}

int SpawnAndWait(const std::string& program, const std::string& argument) {
    if (program.empty()) return FileNotFound;
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                               nullptr};
    SpawnAttributes attributes;
    pid_t child = 0;
    const bool search = program.find('/') == std::string::npos;
    // Both calls return the error number itself, so errno is not consulted.
    const int failed = search ? ::posix_spawnp(&child, program.c_str(), nullptr, &attributes.Attributes,
                                               argv.data(), environ)
                              : ::posix_spawn(&child, program.c_str(), nullptr, &attributes.Attributes,
                                              argv.data(), environ);
    if (failed != 0) return DosErrorForStart(failed, program);
    WaitFor(child);
    return 0;
}

}  // namespace platform
