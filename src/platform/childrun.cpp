#include "platform/childrun.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
        for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGWINCH, SIGPIPE, SIGTSTP}) {
            sigaddset(&defaults, signal);
        }
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&Attributes, &defaults);
        posix_spawnattr_setsigmask(&Attributes, &none);
        posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&Attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

void WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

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
    const int failed = search ? ::posix_spawnp(&child, program.c_str(), nullptr, &attributes.Attributes,
                                               argv.data(), environ)
                              : ::posix_spawn(&child, program.c_str(), nullptr, &attributes.Attributes,
                                              argv.data(), environ);
    if (failed != 0) return DosErrorForStart(failed, program);
    WaitFor(child);
    return 0;
}

}  // namespace platform
