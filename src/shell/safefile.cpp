/*
 * Writes and reads whole files, answering with the DOS result of the first step that failed.
 * ReplaceFileWhole passes the open temporary to WritePieces, which writes the pieces in order and
 * flushes; only after a good close does the rename touch the target. ReadWholeFile hands back
 * either all the bytes or none.
 */
#include "shell/safefile.h"

#include "platform/dosfile.h"

namespace {

int WritePieces(platform::DosFile& file, std::initializer_list<FilePiece> pieces) {
    for (const FilePiece& piece : pieces) {
        // An empty piece may come with a null pointer, as an empty vector's data() can be.
        if (piece.Size == 0) continue;
        const int result = platform::DosWrite(file, piece.Data, piece.Size);
        if (result != platform::DosOk) return result;
    }
    return platform::DosFlush(file);
}

}  // namespace

int ReplaceFileWhole(const std::string& target, const std::string& temporary,
                     std::initializer_list<FilePiece> pieces) {
    platform::DosFile file;
    int result = platform::DosCreate(temporary, file);
    if (result != platform::DosOk) return result;
    result = WritePieces(file, pieces);
    // Closed even after a failed write; its own error counts only when nothing failed before it.
    const int closed = platform::DosClose(file);
    if (result == platform::DosOk) result = closed;
    if (result == platform::DosOk) result = platform::DosRename(temporary, target);
    if (result != platform::DosOk) {
        platform::DosDelete(temporary);
        return result;
    }
    // The new file is in place whatever the directory's flush says; without it
    // a power cut soon after could still bring back the old one.
    platform::DosFlushDirectoryOf(target);
    return result;
}

int ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint32_t limit) {
    bytes.clear();
    platform::DosFile file;
    int result = platform::DosOpen(path, platform::OpenMode::ReadOnly, file);
    if (result != platform::DosOk) return result;
    uint32_t size = 0;
    result = platform::DosFileSize(file, size);
    // Refused before the resize, so an oversized file costs no memory; exactly `limit` bytes still
    // pass.
    if (result == platform::DosOk && size > limit) result = platform::DosInvalidFormat;
    if (result == platform::DosOk) {
        bytes.resize(size);
        result = platform::DosReadExact(file, bytes.data(), size);
    }
    platform::DosClose(file);
    if (result != platform::DosOk) bytes.clear();
    return result;
}
