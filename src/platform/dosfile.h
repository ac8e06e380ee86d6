#pragma once
// DOS file services on the host system. Every call returns a DOS-style result
// code (0 for success) that the caller reads; nothing throws.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum DosResult : int {
    DosOk = 0,
    DosFileNotFound = 2,
    DosPathNotFound = 3,
    DosTooManyOpenFiles = 4,
    DosAccessDenied = 5,
    DosInvalidHandle = 6,
    DosNotEnoughMemory = 8,
    DosInvalidFormat = 11,
    DosDiskReadError = 100,   // a read that failed or came up short
    DosDiskWriteError = 101,  // a write that failed or came up short (disk full)
};

// The separator of directory names on this system.
inline constexpr char DirSeparator = '/';

enum class OpenMode { ReadOnly, ReadWrite };

struct DosFile {
    int Handle = -1;
    std::string Path;
    bool IsOpen() const { return Handle >= 0; }
};

int DosOpen(const std::string& path, OpenMode mode, DosFile& file);
// Creates the file, or empties it when it exists.
int DosCreate(const std::string& path, DosFile& file);
// Reads up to count bytes; got tells how many arrived (0 at the end of the file).
int DosRead(DosFile& file, void* buffer, uint32_t count, uint32_t& got);
// Reads exactly count bytes; a short read is DosDiskReadError.
int DosReadExact(DosFile& file, void* buffer, uint32_t count);
// Writes all count bytes; a short write is DosDiskWriteError.
int DosWrite(DosFile& file, const void* buffer, uint32_t count);
// Reads exactly count bytes from the position without moving the file's own
// position: one call where a seek and a read would be two. A short read is
// DosDiskReadError.
int DosReadAt(DosFile& file, uint32_t position, void* buffer, uint32_t count);
int DosSeek(DosFile& file, uint32_t position);
int DosTell(DosFile& file, uint32_t& position);
int DosFileSize(DosFile& file, uint32_t& size);
// Copies count bytes from the source's position to the target's position, both
// moving on. The system copies inside the kernel where both positions lie
// equally within a page; otherwise (or where it cannot) the bytes go through
// the buffer given, which is then faster. A source that ends early is
// DosDiskReadError. Counts as one mutating operation.
int DosCopy(DosFile& from, DosFile& to, uint32_t count, void* buffer, uint32_t bufferSize);
// Tells the system that the file is about to be read through from start to
// end, so that it reads further ahead and starts reading it at once, beside
// the work of the caller. Only a hint: nothing fails.
void DosExpectReadingThrough(DosFile& file);
// Starts pushing count bytes of the file from `start` to the disk without
// waiting for them, so that a later DosFlush has less to wait for.
int DosStartFlush(DosFile& file, uint32_t start, uint32_t count);
// Cuts the file at the current position.
int DosTruncate(DosFile& file);
// Pushes the file's data to the disk.
int DosFlush(DosFile& file);
// Pushes the directory that holds the path to the disk: names created,
// renamed or removed in it then outlast a power cut. Counts as one mutating
// operation.
int DosFlushDirectoryOf(const std::string& path);
// Pushes the files, and the directory that holds the path unless it is
// empty, to the disk at the same time, so that the waits for the disk
// overlap: one wait where one flush after the other would be as many. Fails
// when any of them fails. Counts as one mutating operation for each file and
// one for the directory, in that order; when any is refused, none is flushed.
int DosFlushTogether(const std::vector<DosFile*>& files, const std::string& directoryOf);
int DosClose(DosFile& file);
// Closes the file without waiting: when this is the last reference to a file
// already replaced or deleted, freeing its space on the disk (which for a large
// file takes longer than writing it anew) goes on behind the caller's back.
void DosCloseInBackground(DosFile& file);

int DosDelete(const std::string& path);
// Renames, replacing the target when it exists.
int DosRename(const std::string& from, const std::string& to);
// Renames, refusing (DosAccessDenied) when the target exists: nothing is replaced.
int DosRenameNoReplace(const std::string& from, const std::string& to);
int DosMakeDir(const std::string& path);
int DosGetCurrentDir(std::string& path);  // ends without a separator
// Modification time of a file in DOS packed form (date << 16 | time).
int DosGetFileTime(const std::string& path, uint32_t& packedTime);
// Gives the open file the source's modification time, to the system's
// precision (a copy that keeps its source's date and time). Counts as one
// mutating operation.
int DosCopyFileTime(const std::string& source, DosFile& target);

struct DosDirEntry {
    std::string Name;
    bool IsDirectory = false;
    uint32_t Size = 0;
};
// Entries of a directory (without "." and ".."), sorted by name.
int DosListDirectory(const std::string& directory, std::vector<DosDirEntry>& entries);

// True when the path names an existing entry; isDirectory tells which kind.
bool DosQueryEntry(const std::string& path, bool& isDirectory);

// The path with each missing component replaced by an existing entry whose name
// differs only in case; unchanged when nothing matches.
std::string ResolveCase(const std::string& path);

// --- Fault injection, for tests -------------------------------------------
// Mutating operations (create, write, copy, truncate, flush, directory flush,
// rename, delete, make directory) are counted from 1 after ArmFileFault. At operation N, Fail
// makes that one call fail without effect; Stop makes it and every later
// mutating call fail without effect, as if the process had died there.
enum class FileFaultKind { None, Fail, Stop };
void ArmFileFault(FileFaultKind kind, int operationNumber);
// Each listed mutating operation fails without effect; the others succeed.
void ArmFileFaults(std::vector<int> failingOperations);
void DisarmFileFault();
int MutatingFileOperations();  // counted since the last Arm/Disarm
bool FileFaultStopped();

}  // namespace platform
