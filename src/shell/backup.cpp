#include "shell/backup.h"

#include <vector>

#include "platform/dosfile.h"
#include "shell/worldfile.h"
#include "toolkit/progress.h"
#include "toolkit/warning.h"

namespace {

constexpr uint32_t PieceSize = 32768;
// The disk is set to work on the copy this often, so that the flush at the end
// finds most of it written.
constexpr uint32_t PiecesPerFlushStart = 32;

struct BackupPair {
    const char* Source;
    const char* Backup;
};
constexpr BackupPair WorldPair = {"VWORLD.DAT", "VWORLD.BAK"};
constexpr BackupPair MapPair = {"VMAP.DAT", "VMAP.BAK"};

// Beside the destination, so that the rename that puts it in place stays
// within one directory.
std::string TemporaryFor(const std::string& destination) {
    if (destination.back() == '$') return destination + "~";
    return destination.substr(0, destination.size() - 1) + "$";
}

int CopyPieces(platform::DosFile& from, platform::DosFile& to, uint32_t total, CopyProgress progress) {
    std::vector<uint8_t> buffer(PieceSize);
    uint32_t done = 0;
    uint32_t piece = 0;
    uint32_t pieces = 0;
    do {
        piece = total - done < PieceSize ? total - done : PieceSize;
        if (piece > 0) {
            const int result = platform::DosCopy(from, to, piece, buffer.data(), PieceSize);
            if (result != platform::DosOk) return result;
        }
        done += piece;
        if (++pieces % PiecesPerFlushStart == 0) {
            platform::DosStartFlush(to, done - PiecesPerFlushStart * PieceSize, PiecesPerFlushStart * PieceSize);
        }
        if (progress != nullptr) progress(static_cast<int32_t>(done), static_cast<int32_t>(total));
    } while (piece == PieceSize);
    return platform::DosOk;
}

// The copy must be whole on the disk before it may replace anything.
int FinishCopy(const std::string& source, platform::DosFile& to, uint32_t total) {
    uint32_t written = 0;
    int result = platform::DosFileSize(to, written);
    if (result == platform::DosOk && written != total) result = platform::DosDiskWriteError;
    if (result == platform::DosOk) result = platform::DosCopyFileTime(source, to);
    if (result == platform::DosOk) result = platform::DosFlush(to);
    return result;
}

// Copies the source to the temporary file, whole and flushed, or removes it.
int CopyToTemporary(const std::string& source, const std::string& temporary, CopyProgress progress) {
    platform::DosFile from;
    int result = platform::DosOpen(source, platform::OpenMode::ReadOnly, from);
    if (result != platform::DosOk) return result;
    uint32_t total = 0;
    result = platform::DosFileSize(from, total);
    platform::DosFile to;
    if (result == platform::DosOk) result = platform::DosCreate(temporary, to);
    if (result == platform::DosOk) result = CopyPieces(from, to, total, progress);
    if (result == platform::DosOk) result = FinishCopy(source, to, total);
    if (to.IsOpen()) {
        const int closed = platform::DosClose(to);
        if (result == platform::DosOk) result = closed;
        if (result != platform::DosOk) platform::DosDelete(temporary);
    }
    platform::DosClose(from);
    return result;
}

int CopyUnderProgress(const BackupPair& pair, const std::string& source) {
    OpenProgress("Backing up to " + WorldFile(pair.Backup));
    const int result = CopyToTemporary(source, TemporaryFor(WorldFile(pair.Backup)), ShowProgress);
    CloseProgress();
    return result;
}

// The backup it replaces is freed on the disk once its last reference goes,
// which for a large file takes longer than writing it anew: that goes on
// behind the author's back.
int PutInPlace(const std::string& temporary, const std::string& target) {
    platform::DosFile replaced;
    platform::DosOpen(target, platform::OpenMode::ReadOnly, replaced);
    const int result = platform::DosRename(temporary, target);
    platform::DosCloseInBackground(replaced);
    return result;
}

bool IsReadFailure(int result) {
    return result == platform::DosFileNotFound || result == platform::DosPathNotFound ||
           result == platform::DosDiskReadError;
}

void TellBackupFailed(const BackupPair& failed, int result, bool mapReplaced) {
    const std::string cause = IsReadFailure(result) ? std::string(failed.Source) + " could not be read."
                                                     : std::string("The disk may be full.");
    ShowWarning("The world was not backed up: " + cause,
                mapReplaced ? "VMAP.BAK was replaced, VWORLD.BAK was not."
                            : "VWORLD.BAK and VMAP.BAK are as they were.");
}

}  // namespace

int CopyFile(const std::string& source, const std::string& destination, CopyProgress progress) {
    if (source == destination || destination.empty()) return platform::DosOk;
    const std::string temporary = TemporaryFor(destination);
    const int result = CopyToTemporary(source, temporary, progress);
    if (result != platform::DosOk) return result;
    const int renamed = PutInPlace(temporary, destination);
    if (renamed != platform::DosOk) platform::DosDelete(temporary);
    return renamed;
}

bool BackupWorld() {
    // A save cut short is finished first, so that the two files copied belong together.
    RecoverWorldFiles();
    const std::string worldTemporary = TemporaryFor(WorldFile(WorldPair.Backup));
    const std::string mapTemporary = TemporaryFor(WorldFile(MapPair.Backup));
    int result = CopyUnderProgress(WorldPair, CurrentWorldFile());
    const BackupPair* failed = &WorldPair;
    if (result == platform::DosOk) {
        result = CopyUnderProgress(MapPair, WorldFile(MapPair.Source));
        failed = &MapPair;
    }
    // The large file first: once it is in place the small one follows at once.
    if (result == platform::DosOk) result = PutInPlace(mapTemporary, WorldFile(MapPair.Backup));
    const bool mapReplaced = result == platform::DosOk;
    if (mapReplaced) result = PutInPlace(worldTemporary, WorldFile(WorldPair.Backup));
    if (result == platform::DosOk) return true;
    platform::DosDelete(worldTemporary);
    if (!mapReplaced) platform::DosDelete(mapTemporary);
    TellBackupFailed(*failed, result, mapReplaced);
    return false;
}
