/*
 * Asks the kernel for the running executable's path, cuts it back to the folder, and appends
 * relative paths fixed at build time to reach the data and guide folders.
 */
#include "platform/programdir.h"

#include <unistd.h>

#include <climits>

namespace platform {

namespace {

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t got = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // A result that fills the buffer may have been cut: treat it as unknown.
    if (got <= 0 || static_cast<size_t>(got) >= sizeof buffer) return {};
    // readlink writes no terminating null, so the length must come from its result.
    return std::string(buffer, static_cast<size_t>(got));
}

std::string InstalledProgramDirectory() {
#ifdef TESSAMIR_INSTALL_BINDIR
    return TESSAMIR_INSTALL_BINDIR;
#else
    return {};
#endif
}

}  // namespace

namespace {

std::string FromProgramDirectory(const char* relative) {
    const std::string program = ProgramDirectory();
    if (program.empty() || relative == nullptr) return {};
    // The root already ends in its separator: "/" and "share" give "/share", not "//share".
    return (program == "/" ? program : program + "/") + relative;
}

}  // namespace

std::string DataDirectory() {
#ifdef TESSAMIR_DATA_FROM_BINDIR
    return FromProgramDirectory(TESSAMIR_DATA_FROM_BINDIR);
#else
    return {};
#endif
}

std::string DocDirectory() {
#ifdef TESSAMIR_DOC_FROM_BINDIR
    return FromProgramDirectory(TESSAMIR_DOC_FROM_BINDIR);
#else
    return {};
#endif
}

std::string ProgramDirectory() {
    const std::string path = ExecutablePath();
    const size_t slash = path.rfind('/');
    // A failed lookup arrives here as an empty path, which has no slash.
    if (slash == std::string::npos) return InstalledProgramDirectory();
    // For "/tool" the cut below would leave an empty text, which FromProgramDirectory takes as
    // unknown.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace platform
