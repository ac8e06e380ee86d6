#include "blocks/igm.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/grids.h"
#include "editor/status.h"
#include "mapstore/mapfile.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "shell/worldfile.h"
#include "toolkit/lineedit.h"
#include "toolkit/pstring.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

using platform::DosFile;
using platform::DosOk;

constexpr uint32_t TitleBytes = 61;
constexpr uint8_t TitleLength = 60;

// The file as it was before the extraction touched it, so a failure can give
// it back: its size and the bytes a new header would cover.
struct FileBefore {
    bool Existed = false;
    uint32_t Size = 0;
    std::vector<uint8_t> HeaderBytes;
};

int CountHotCells(uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2) {
    int count = 0;
    for (int row = r1; row <= r2; ++row) {
        for (int column = c1; column <= c2; ++column) count += IsHotCell(column, row) ? 1 : 0;
    }
    return count;
}

void Tell(const std::string& text) {
    ShowPrompt(text);
    WaitForAnyKey();
}

std::string DefaultTitle(const std::string& fileName) {
    std::string base = fileName;
    ReplaceAll(base, ".IGM", "");
    return ProperCase(base) + " v1.0 by Orrin Vale";
}

std::string AskForTitle(const std::string& fileName) {
    ClearPromptLine();
    WriteAt(1, 23, "Enter Title of IGM: (Include version & author)");
    platform::ConGotoXY(1, 24);
    std::string title = EditLine(DefaultTitle(fileName), TitleLength);
    // In the colour the line editor leaves behind.
    platform::ConGotoXY(1, 23);
    platform::ConClrEol();
    return title;
}

// Opens the file, or creates it, and remembers how it was. False when it
// cannot be opened: an existing file is never emptied to make it writable.
bool OpenIgm(const std::string& fileName, DosFile& file, FileBefore& before) {
    before.Existed = FileExists(fileName);
    if (!before.Existed) return platform::DosCreate(fileName, file) == DosOk;
    if (platform::DosOpen(fileName, platform::OpenMode::ReadWrite, file) != DosOk) return false;
    if (platform::DosFileSize(file, before.Size) != DosOk) return false;
    before.HeaderBytes.resize(std::min(before.Size, IgmHeaderBytes));
    uint32_t got = 0;
    return platform::DosSeek(file, 0) == DosOk &&
           platform::DosRead(file, before.HeaderBytes.data(),
                             static_cast<uint32_t>(before.HeaderBytes.size()), got) == DosOk &&
           got == before.HeaderBytes.size();
}

bool HasTitle(const FileBefore& before) {
    return before.HeaderBytes.size() >= TitleBytes && before.HeaderBytes[0] != 0;
}

int WriteHeaderWithTitle(DosFile& file, const uint8_t* titleBytes) {
    uint8_t header[IgmHeaderBytes] = {};
    std::memcpy(header, titleBytes, TitleBytes);
    std::memcpy(header + TitleBytes, &WorldHeader.Name, sizeof(WorldHeader.Name));
    int result = platform::DosSeek(file, 0);
    if (result == DosOk) result = platform::DosWrite(file, header, IgmHeaderBytes);
    return result;
}

int WriteHeader(DosFile& file, const std::string& title) {
    PString<TitleLength> stored;
    stored.SetClean(title);
    return WriteHeaderWithTitle(file, reinterpret_cast<const uint8_t*>(&stored));
}

// A titled file cut short inside its header keeps its title, and the header is
// completed with this world's name: appended behind the short end, the entries
// would lie inside the header where no reader looks for them.
int EnsureWholeHeader(DosFile& file, const FileBefore& before) {
    if (before.Size >= IgmHeaderBytes) return DosOk;
    return WriteHeaderWithTitle(file, before.HeaderBytes.data());
}

// The entry, the cells row by row and the hot spots of the block, as the file
// holds them. The hot spots' places are brought up to date in the grid too.
std::vector<uint8_t> EntryBytes(uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2) {
    const uint16_t number = MapNumberOf(CurRow, CurCol);
    std::vector<uint8_t> bytes{c1, r1, c2, r2, 0, static_cast<uint8_t>(number & 0xFF),
                               static_cast<uint8_t>(number >> 8)};
    std::vector<uint8_t> spots;
    for (uint8_t row = r1; row <= r2; ++row) {
        for (uint8_t column = c1; column <= c2; ++column) {
            bytes.insert(bytes.end(), {ReadChar(column, row), ReadAttr(column, row), ItemGrid(column, row),
                                       SpecialGrid(column, row), HardGrid(column, row)});
            if (!IsHotCell(column, row)) continue;
            HotSpot& spot = HotSpotGrid(column, row);
            spot.Column = column;
            spot.Row = row;
            ++bytes[4];
            const auto* raw = reinterpret_cast<const uint8_t*>(&spot);
            spots.insert(spots.end(), raw, raw + sizeof(HotSpot));
        }
    }
    bytes.insert(bytes.end(), spots.begin(), spots.end());
    return bytes;
}

int AppendEntry(DosFile& file, const std::vector<uint8_t>& entry) {
    uint32_t end = 0;
    int result = platform::DosFileSize(file, end);
    if (result == DosOk) result = platform::DosSeek(file, end);
    if (result == DosOk) result = platform::DosWrite(file, entry.data(), static_cast<uint32_t>(entry.size()));
    if (result == DosOk) result = platform::DosFlush(file);
    return result;
}

// Gives the file back as it was: a new one is removed, an old one gets its
// first bytes and its length back.
void Undo(const std::string& fileName, DosFile& file, const FileBefore& before) {
    if (!before.Existed) {
        platform::DosClose(file);
        platform::DosDelete(fileName);
        return;
    }
    // A close that failed may have let go of the file already.
    if (!file.IsOpen() && platform::DosOpen(fileName, platform::OpenMode::ReadWrite, file) != DosOk) return;
    if (!before.HeaderBytes.empty() && platform::DosSeek(file, 0) == DosOk) {
        platform::DosWrite(file, before.HeaderBytes.data(), static_cast<uint32_t>(before.HeaderBytes.size()));
    }
    if (platform::DosSeek(file, before.Size) == DosOk) platform::DosTruncate(file);
    platform::DosClose(file);
}

}  // namespace

bool ExtractToIgm(const std::string& fileName, uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2) {
    if (c2 < c1 || r2 < r1 || !IsMapCell(c1, r1) || !IsMapCell(c2, r2)) return false;
    if (CountHotCells(c1, r1, c2, r2) > IgmMostHotSpots) {
        Tell("Not extracted: a block can carry at most 255 hot spots. [Enter]");
        return false;
    }
    DosFile file;
    FileBefore before;
    if (!OpenIgm(fileName, file, before)) {
        platform::DosClose(file);
        Tell("Could not open " + fileName + ". [Enter]");
        return false;
    }
    int result = HasTitle(before) ? EnsureWholeHeader(file, before) : WriteHeader(file, AskForTitle(fileName));
    if (result == DosOk) result = AppendEntry(file, EntryBytes(c1, r1, c2, r2));
    if (result == DosOk) result = platform::DosClose(file);
    if (result != DosOk) {
        Undo(fileName, file, before);
        Tell("Could not write " + fileName + "; it is as it was. [Enter]");
        return false;
    }
    Tell("Extracted to " + fileName + ". [Enter]");
    return true;
}
