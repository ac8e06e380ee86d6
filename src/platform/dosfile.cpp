/*
 * Offers DOS-style file operations on top of Linux system calls, answering with DOS error codes.
 * Operations that take a path mostly pass it through ResolveCase, which finds names whatever their
 * case; the others work on the handle that DosOpen or DosCreate stored in a DosFile. Operations
 * that change the disk first ask MutationAllowed, which numbers them and can make chosen ones
 * fail, so a caller can try out an interrupted save. For data to be on the disk, a file must be
 * flushed, and after a create or rename its directory as well.
 */
#include "platform/dosfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>


namespace platform {
namespace {

// At and FailAlso hold operation numbers counted from 1 since the plan was armed, because Count
// goes up before it is compared.
struct FaultPlan {
    FileFaultKind Kind = FileFaultKind::None;
    int At = 0;
    int Count = 0;
    bool Stopped = false;
    std::vector<int> FailAlso;
};

// Shared by all operations without a lock. The helper threads below only call fsync and close and
// never touch it.
FaultPlan Fault;

// Counts one mutating operation; false when the plan says it must not happen.
bool MutationAllowed() {
    // Counted even when refused, so later numbers do not shift. With Stop at 3, operations 1 and 2
    // pass and 3 and all after it fail; with another kind at 3, only 3 fails and 4 passes again.
    ++Fault.Count;
    if (Fault.Stopped) return false;
    if (std::find(Fault.FailAlso.begin(), Fault.FailAlso.end(), Fault.Count) != Fault.FailAlso.end()) {
        return false;
    }
    if (Fault.Kind == FileFaultKind::None || Fault.Count != Fault.At) return true;
    if (Fault.Kind == FileFaultKind::Stop) Fault.Stopped = true;
    return false;
}

// EEXIST becomes access denied, which is how DosMakeDir and DosRenameNoReplace report a name
// already taken. Errors not listed also end as access denied.
int FromErrno(int error) {
    switch (error) {
    case ENOENT: return DosFileNotFound;
    case ENOTDIR: return DosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case EEXIST: return DosAccessDenied;
    case EMFILE:
    case ENFILE: return DosTooManyOpenFiles;
    case EBADF: return DosInvalidHandle;
    case ENOMEM: return DosNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosDiskWriteError;
    default: return DosAccessDenied;
    }
}

// Folds only the letters a to z, whatever the locale; bytes above 127 must match exactly.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// lstat looks at the name itself, so a link that points nowhere still exists and is not replaced
// by a case variant.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// An entry of the directory whose name matches without regard to case.
std::string FindCaseVariant(const std::string& directory, const std::string& name) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return {};
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        std::string candidate = entry->d_name;
        // Of several matches the smallest in byte order wins, so the choice does not depend on the
        // order readdir gives: MAP.DAT before Map.dat.
        if (EqualsIgnoringCase(candidate, name) && (best.empty() || candidate < best)) {
            best = candidate;
        }
    }
    ::closedir(dir);
    return best;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == DirSeparator) return directory + name;
    return directory + DirSeparator + name;
}

// The directory that holds the path.
std::string DirectoryOf(const std::string& path) {
    // Resolved first, so the directory is the one on disk. "a/b" gives "a", "/b" gives "/" and "b"
    // gives ".".
    const std::string real = ResolveCase(path);
    const size_t slash = real.rfind(DirSeparator);
    return slash == std::string::npos ? "." : slash == 0 ? "/" : real.substr(0, slash);
}

uint32_t PackDosTime(time_t when) {
    struct tm local {};
    ::localtime_r(&when, &local);
    // Years before 1980 do not fit the format and are held at 1980, while month and day stay as
    // they are.
    int year = std::max(0, local.tm_year + 1900 - 1980);
    uint32_t date = static_cast<uint32_t>(year << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    // Seconds are kept in steps of two: 03:04:07 packs to 3 * 2048 + 4 * 32 + 3 = 6275 and reads
    // back as 03:04:06. The date sits in the high half, so later times give larger numbers.
    uint32_t time = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return date << 16 | time;
}

// Only a plain file is a file here: a pipe or a device under a world's file name
// would block a read for ever or swallow a save. The open itself must not wait
// for a pipe's other end, so it is made without blocking, which is then undone.
int OpenRegularFile(const std::string& real, int flags, DosFile& file) {
    // O_CLOEXEC keeps the handle from being inherited by a child program. The mode 0644 matters
    // only when the flags create the file.
    const int fd = ::open(real.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return FromErrno(errno);
    struct stat st {};
    // Asked of the open handle and not of the path, so the file checked is the file that will be
    // used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return DosAccessDenied;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    // The DosFile is filled in only on success. A handle it still held would be overwritten
    // without being closed, so close it before opening again.
    file.Handle = fd;
    file.Path = real;
    return DosOk;
}

}  // namespace

// Walks the path one part at a time, keeping each part that exists as spelled and taking a case
// variant for one that does not. A part with no match stays as given, so a new file can still be
// created: with a folder "saves", "SAVES/New.dat" becomes "saves/New.dat".
std::string ResolveCase(const std::string& path) {
    // An exact match wins over any variant and saves reading directories.
    if (path.empty() || Exists(path)) return path;
    std::string resolved;
    size_t start = 0;
    if (path[0] == DirSeparator) {
        resolved = std::string(1, DirSeparator);
        start = 1;
    }
    while (start <= path.size()) {
        size_t end = path.find(DirSeparator, start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty()) {
            std::string candidate = JoinPath(resolved, part);
            if (!Exists(candidate) && part != "." && part != "..") {
                std::string variant = FindCaseVariant(resolved, part);
                if (!variant.empty()) candidate = JoinPath(resolved, variant);
            }
            resolved = candidate;
        }
        // The loop drops separators between parts; this puts back one at the end, so "SAVES/"
        // becomes "saves/".
        if (end < path.size() && end + 1 == path.size()) resolved += DirSeparator;
        start = end + 1;
    }
    return resolved;
}

int DosOpen(const std::string& path, OpenMode mode, DosFile& file) {
    // Opening is not counted as a change. Any mode but ReadOnly asks for writing too, so a
    // write-protected file is refused here.
    return OpenRegularFile(ResolveCase(path), mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR,
                           file);
}

// A link under the name is not followed: emptying the file would otherwise
// empty whatever it points at, anywhere, before it could be looked at (a world
// folder from elsewhere may hold a link under the name of a temporary file).
int DosCreate(const std::string& path, DosFile& file) {
    // Asked before the open, because O_TRUNC empties an existing file at once; a refused create
    // leaves the old contents alone.
    if (!MutationAllowed()) return DosDiskWriteError;
    // An existing file whose name differs only in case is emptied and reused. A link as the last
    // part fails with ELOOP, reported as access denied.
    return OpenRegularFile(ResolveCase(path), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, file);
}

// Reaching the end of the file is no error: the result is DosOk and got is smaller than count.
// Callers that need every byte use DosReadExact.
int DosRead(DosFile& file, void* buffer, uint32_t count, uint32_t& got) {
    got = 0;
    if (!file.IsOpen()) return DosInvalidHandle;
    auto* out = static_cast<char*>(buffer);
    while (got < count) {
        ssize_t n = ::read(file.Handle, out + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return DosDiskReadError;
        }
        if (n == 0) break;
        got += static_cast<uint32_t>(n);
    }
    return DosOk;
}

int DosReadExact(DosFile& file, void* buffer, uint32_t count) {
    uint32_t got = 0;
    int result = DosRead(file, buffer, count, got);
    if (result != DosOk) return result;
    return got == count ? DosOk : DosDiskReadError;
}

int DosWrite(DosFile& file, const void* buffer, uint32_t count) {
    if (!file.IsOpen()) return DosInvalidHandle;
    // One call is one operation, however many system writes it takes.
    if (!MutationAllowed()) return DosDiskWriteError;
    const auto* in = static_cast<const char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::write(file.Handle, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // EPERM and its like stay access denied; a full disk and the other mapped errors
            // become a disk write error. What was written before the failure stays in the file.
            return FromErrno(errno) == DosAccessDenied ? DosAccessDenied : DosDiskWriteError;
        }
        // Without progress the loop would never end.
        if (n == 0) return DosDiskWriteError;
        done += static_cast<uint32_t>(n);
    }
    return DosOk;
}

// pread leaves the file position alone, so this can be mixed with DosRead and DosWrite. Unlike
// DosRead, it treats the end of the file before count bytes as an error.
int DosReadAt(DosFile& file, uint32_t position, void* buffer, uint32_t count) {
    if (!file.IsOpen()) return DosInvalidHandle;
    auto* out = static_cast<char*>(buffer);
    uint32_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(file.Handle, out + got, count - got, static_cast<off_t>(position) + got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return DosDiskReadError;
        got += static_cast<uint32_t>(n);
    }
    return DosOk;
}

// A position past the end is accepted; the file grows only when something is written there.
int DosSeek(DosFile& file, uint32_t position) {
    if (!file.IsOpen()) return DosInvalidHandle;
    return ::lseek(file.Handle, static_cast<off_t>(position), SEEK_SET) < 0 ? DosDiskReadError
                                                                           : DosOk;
}

int DosTell(DosFile& file, uint32_t& position) {
    if (!file.IsOpen()) return DosInvalidHandle;
    // A move by 0 from the current position only reports it.
    off_t at = ::lseek(file.Handle, 0, SEEK_CUR);
    if (at < 0) return DosDiskReadError;
    position = static_cast<uint32_t>(at);
    return DosOk;
}

int DosFileSize(DosFile& file, uint32_t& size) {
    if (!file.IsOpen()) return DosInvalidHandle;
    struct stat st {};
    if (::fstat(file.Handle, &st) != 0) return DosDiskReadError;
    // Sizes here are 32 bits wide; a larger file is refused instead of being reported with a
    // cut-off size.
    if (st.st_size > static_cast<off_t>(UINT32_MAX)) return DosInvalidFormat;
    size = static_cast<uint32_t>(st.st_size);
    return DosOk;
}

namespace {

// The kernel's own copy; false when it cannot copy between these files at all,
// so that the caller falls back to reading and writing.
bool KernelCopy(DosFile& from, DosFile& to, uint32_t count, uint32_t& done, int& result) {
    done = 0;
    result = DosOk;
    while (done < count) {
        // The null offsets make the kernel use and advance both file positions, as reading and
        // writing would.
        ssize_t n = ::copy_file_range(from.Handle, nullptr, to.Handle, nullptr, count - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Only a refusal before the first byte allows the fallback, so the caller may start
            // from 0. Once bytes have moved, the same errors end the copy.
            if (done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                              errno == EOPNOTSUPP || errno == EBADF)) {
                return false;
            }
            result = DosDiskWriteError;
            return true;
        }
        // The source ended before count bytes were copied.
        if (n == 0) {
            result = DosDiskReadError;
            return true;
        }
        done += static_cast<uint32_t>(n);
    }
    return true;
}

// The kernel copies a page at a time; between positions that lie differently
// within a page every page becomes two partial writes, slower than a plain
// read and write through a large buffer.
bool EquallyAligned(DosFile& from, DosFile& to) {
    constexpr off_t PageBytes = 4096;
    const off_t source = ::lseek(from.Handle, 0, SEEK_CUR);
    const off_t target = ::lseek(to.Handle, 0, SEEK_CUR);
    // Where a position cannot be told, the kernel is asked and decides itself.
    if (source < 0 || target < 0) return true;
    // Positions 5000 and 904 are equally aligned, as 5000 % 4096 = 904; positions 4096 and 100 are
    // not.
    return source % PageBytes == target % PageBytes;
}

}  // namespace

// Copies from the current position of one file to that of the other and moves both. The whole copy
// counts as one operation. On failure, part of the data may already be in the target.
int DosCopy(DosFile& from, DosFile& to, uint32_t count, void* buffer, uint32_t bufferSize) {
    if (!from.IsOpen() || !to.IsOpen()) return DosInvalidHandle;
    if (!MutationAllowed()) return DosDiskWriteError;
    uint32_t done = 0;
    int result = DosOk;
    // When KernelCopy returns false it has copied nothing and done is 0, so the loop below starts
    // at the beginning.
    if (EquallyAligned(from, to) && KernelCopy(from, to, count, done, result)) return result;
    // The buffer is needed only from here on, so a missing one is an error only when the kernel
    // did not do the copy.
    if (buffer == nullptr || bufferSize == 0) return DosNotEnoughMemory;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        const uint32_t want = std::min(bufferSize, count - done);
        uint32_t got = 0;
        result = DosRead(from, bytes, want, got);
        if (result != DosOk) return result;
        // The source is too short: this last partial block is not written.
        if (got < want) return DosDiskReadError;
        const char* in = bytes;
        // A write may take only part of the block, so the rest is offered again.
        while (got > 0) {
            ssize_t n = ::write(to.Handle, in, got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return DosDiskWriteError;
            in += n;
            got -= static_cast<uint32_t>(n);
            done += static_cast<uint32_t>(n);
        }
    }
    return DosOk;
}

// Both calls are hints for the whole file (length 0 means to its end), so their results are
// ignored.
void DosExpectReadingThrough(DosFile& file) {
    if (!file.IsOpen()) return;
    ::posix_fadvise(file.Handle, 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(file.Handle, 0, 0, POSIX_FADV_WILLNEED);
}

// Starts writing the range out without waiting for it, so that a later DosFlush has less to do. It
// is not counted as a change.
int DosStartFlush(DosFile& file, uint32_t start, uint32_t count) {
    if (!file.IsOpen()) return DosInvalidHandle;
    // Only a hint: DosFlush is what waits for the data, so a refusal is no error.
    ::sync_file_range(file.Handle, static_cast<off_t>(start), static_cast<off_t>(count),
                      SYNC_FILE_RANGE_WRITE);
    return DosOk;
}

int DosTruncate(DosFile& file) {
    if (!file.IsOpen()) return DosInvalidHandle;
    if (!MutationAllowed()) return DosDiskWriteError;
    // Cuts the file at its current position, so seek to the wanted length first.
    off_t at = ::lseek(file.Handle, 0, SEEK_CUR);
    if (at < 0 || ::ftruncate(file.Handle, at) != 0) return DosDiskWriteError;
    return DosOk;
}

int DosFlush(DosFile& file) {
    if (!file.IsOpen()) return DosInvalidHandle;
    if (!MutationAllowed()) return DosDiskWriteError;
    return ::fsync(file.Handle) == 0 ? DosOk : DosDiskWriteError;
}

// Flushing a file does not ensure that its name is on the disk; after a create or rename the
// directory needs its own fsync. The path only serves to find that directory.
int DosFlushDirectoryOf(const std::string& path) {
    if (!MutationAllowed()) return DosDiskWriteError;
    const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FromErrno(errno);
    const int result = ::fsync(fd) == 0 ? DosOk : DosDiskWriteError;
    ::close(fd);
    return result;
}

namespace {

// Runs each job on a helper of its own but the last, which runs here; where
// no helper can be had, the job runs here too.
void RunTogether(std::vector<std::function<void()>>& jobs) {
    std::vector<std::thread> helpers;
    // Helpers start with every signal blocked, so that the program's own
    // handlers keep running on the program's thread.
    sigset_t all, previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    // There must be at least one job, or this would wrap round; DosFlushTogether returns earlier
    // when there are none.
    size_t inline_from = jobs.size() - 1;
    for (size_t i = 0; i + 1 < jobs.size(); ++i) {
        try {
            helpers.emplace_back(jobs[i]);
        } catch (...) {
            // Everything from the job that got no helper runs here. With three jobs and a failure
            // at i = 1, job 0 has a helper and jobs 1 and 2 run below.
            inline_from = i;
            break;
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    for (size_t i = inline_from; i < jobs.size(); ++i) jobs[i]();
    // The jobs refer to the caller's vectors, so no helper may outlive this call.
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace

int DosFlushTogether(const std::vector<DosFile*>& files, const std::string& directoryOf) {
    // All files are checked first, so a bad entry fails the call before anything is counted or
    // flushed.
    for (const DosFile* file : files) {
        if (file == nullptr || !file->IsOpen()) return DosInvalidHandle;
    }
    const bool withDirectory = !directoryOf.empty();
    bool allowed = true;
    // MutationAllowed stands first so that it runs for every flush even after a refusal: three
    // files and a directory always count as four operations. One refusal then holds back all the
    // flushes.
    for (size_t i = 0; i < files.size() + (withDirectory ? 1 : 0); ++i) allowed = MutationAllowed() && allowed;
    if (!allowed) return DosDiskWriteError;
    std::vector<int> handles;
    for (const DosFile* file : files) handles.push_back(file->Handle);
    const int directory =
        withDirectory ? ::open(DirectoryOf(directoryOf).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (withDirectory && directory < 0) return FromErrno(errno);
    if (withDirectory) handles.push_back(directory);
    if (handles.empty()) return DosOk;
    // Sized before the jobs start and never resized, so each job can write its own element without
    // a lock. The -1 counts as failed until fsync has answered.
    std::vector<int> results(handles.size(), -1);
    std::vector<std::function<void()>> jobs;
    for (size_t i = 0; i < handles.size(); ++i) {
        // The index is captured by value, as the loop variable has moved on by the time the job
        // runs.
        jobs.emplace_back([&handles, &results, i] { results[i] = ::fsync(handles[i]); });
    }
    RunTogether(jobs);
    if (withDirectory) ::close(directory);
    return std::all_of(results.begin(), results.end(), [](int r) { return r == 0; }) ? DosOk : DosDiskWriteError;
}

int DosClose(DosFile& file) {
    if (!file.IsOpen()) return DosInvalidHandle;
    int result = ::close(file.Handle) == 0 ? DosOk : DosDiskWriteError;
    // Cleared even when close reports an error, since Linux has released the number by then and
    // may give it to another file.
    file.Handle = -1;
    return result;
}

void DosCloseInBackground(DosFile& file) {
    if (!file.IsOpen()) return;
    // The helper gets its own copy of the number and the DosFile is marked closed at once, so the
    // caller may reuse or destroy it while the close is running. An error from that close is lost,
    // so call DosFlush first where it matters.
    const int handle = file.Handle;
    file.Handle = -1;
    // The helper starts with every signal blocked, so that the program's own
    // handlers keep running on the program's thread.
    sigset_t all, previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        std::thread([handle] { ::close(handle); }).detach();
    } catch (...) {
        ::close(handle);  // no thread to be had: the caller waits after all
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

int DosDelete(const std::string& path) {
    // Operations on names report a planned fault as access denied, those on open files as a disk
    // write error.
    if (!MutationAllowed()) return DosAccessDenied;
    std::string real = ResolveCase(path);
    // unlink removes a link itself, not the file it points at.
    return ::unlink(real.c_str()) == 0 ? DosOk : FromErrno(errno);
}

// An existing target is replaced in one step, so its name holds either the old file or the new
// one. A target that exists in another case is the one replaced, and it keeps its spelling on
// disk.
int DosRename(const std::string& from, const std::string& to) {
    if (!MutationAllowed()) return DosAccessDenied;
    std::string realFrom = ResolveCase(from);
    std::string realTo = ResolveCase(to);
    return ::rename(realFrom.c_str(), realTo.c_str()) == 0 ? DosOk : FromErrno(errno);
}

int DosRenameNoReplace(const std::string& from, const std::string& to) {
    if (!MutationAllowed()) return DosAccessDenied;
    const std::string realFrom = ResolveCase(from);
    const std::string realTo = ResolveCase(to);
    // The kernel checks and renames in one step, so a file that appears in between cannot be
    // overwritten. A taken name fails with EEXIST, reported as access denied.
    if (::renameat2(AT_FDCWD, realFrom.c_str(), AT_FDCWD, realTo.c_str(), RENAME_NOREPLACE) == 0) return DosOk;
    if (errno != EINVAL && errno != ENOSYS) return FromErrno(errno);
    // A file system that cannot refuse in the rename itself: a second name that
    // cannot replace anything, then the first name taken away.
    if (::link(realFrom.c_str(), realTo.c_str()) != 0) return FromErrno(errno);
    // Until this succeeds the file has both names; if it fails, both stay and the error is
    // returned.
    return ::unlink(realFrom.c_str()) == 0 ? DosOk : FromErrno(errno);
}

int DosMakeDir(const std::string& path) {
    if (!MutationAllowed()) return DosAccessDenied;
    // Creates only the last folder of the path; a missing parent is reported as file not found.
    return ::mkdir(path.c_str(), 0755) == 0 ? DosOk : FromErrno(errno);
}

int DosGetCurrentDir(std::string& path) {
    char buffer[4096];
    // A path too long for the buffer fails as well, and the caller's string is left unchanged.
    if (::getcwd(buffer, sizeof buffer) == nullptr) return DosPathNotFound;
    path = buffer;
    return DosOk;
}

int DosGetFileTime(const std::string& path, uint32_t& packedTime) {
    struct stat st {};
    if (::stat(ResolveCase(path).c_str(), &st) != 0) return FromErrno(errno);
    packedTime = PackDosTime(st.st_mtime);
    return DosOk;
}

int DosCopyFileTime(const std::string& source, DosFile& target) {
    if (!target.IsOpen()) return DosInvalidHandle;
    struct stat st {};
    if (::stat(ResolveCase(source).c_str(), &st) != 0) return FromErrno(errno);
    // Asked only after the source was found, so a missing source does not use up an operation
    // number.
    if (!MutationAllowed()) return DosDiskWriteError;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Sets the access and modification times in full precision, without the two-second steps of
    // PackDosTime. A later write to the target would change its time again, so call this after the
    // last one.
    return ::futimens(target.Handle, times) == 0 ? DosOk : FromErrno(errno);
}

int DosListDirectory(const std::string& directory, std::vector<DosDirEntry>& entries) {
    entries.clear();
    std::string real = ResolveCase(directory.empty() ? std::string(".") : directory);
    DIR* dir = ::opendir(real.c_str());
    // For a directory listing, a missing name is a missing path.
    if (dir == nullptr) return FromErrno(errno) == DosFileNotFound ? DosPathNotFound : FromErrno(errno);
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // stat follows links, so a link is listed with its target's type and size; an entry that
        // cannot be examined, such as a link to nowhere, is left out.
        if (::stat(JoinPath(real, name).c_str(), &st) != 0) continue;
        DosDirEntry e;
        e.Name = name;
        e.IsDirectory = S_ISDIR(st.st_mode);
        // A size beyond 32 bits is shown as the largest value instead of wrapping to a small one.
        e.Size = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                            : static_cast<uint32_t>(st.st_size);
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    // readdir gives no fixed order. Names are compared by byte, so "Z.DAT" comes before "a.dat".
    std::sort(entries.begin(), entries.end(),
              [](const DosDirEntry& a, const DosDirEntry& b) { return a.Name < b.Name; });
    return DosOk;
}

// isDirectory is set only when the result is true.
bool DosQueryEntry(const std::string& path, bool& isDirectory) {
    struct stat st {};
    if (path.empty() || ::stat(ResolveCase(path).c_str(), &st) != 0) return false;
    isDirectory = S_ISDIR(st.st_mode);
    return true;
}

void ArmFileFault(FileFaultKind kind, int operationNumber) {
    // A fresh plan also sets the count back to 0, so operationNumber 1 is the next change made.
    Fault = FaultPlan{};
    Fault.Kind = kind;
    Fault.At = operationNumber;
}

void ArmFileFaults(std::vector<int> failingOperations) {
    Fault = FaultPlan{};
    Fault.FailAlso = std::move(failingOperations);
}

void DisarmFileFault() { Fault = FaultPlan{}; }

// Counts the changes since a plan was last armed or disarmed, refused ones included. A run without
// faults thus tells how many operation numbers there are to try.
int MutatingFileOperations() { return Fault.Count; }

bool FileFaultStopped() { return Fault.Stopped; }

}  // namespace platform
