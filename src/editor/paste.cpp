// Ctrl+P: the block of the clipboard file put down with its top-left cell at
// the cursor, with everything its cells hold.
#include <cstring>
#include <memory>

#include "editor/commands.h"
#include "editor/grids.h"
#include "editor/status.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

constexpr uint32_t CellRecordBytes = 26;  // item, special, hard, hot spot

constexpr uint8_t MostRows = 20, MostColumns = 80;

// The whole block within the window: the cursor itself may stand left of it
// (Backspace stops at the screen's edge, not the window's).
bool Fits(const ScreenRegion& block, const EditorState& s, const EditRect& rect) {
    return s.CursorColumn >= rect.X1 && s.CursorRow >= rect.Y1 &&
           s.CursorColumn + block.Width - 1 <= rect.X2 && s.CursorRow + block.Height - 1 <= rect.Y2;
}

// Height 1..20 and width 1..80, and the file exactly as long as the block's
// picture and cell records: anything else was not written by a Move.
bool HasClipboardShape(const ScreenRegion& block, uint32_t fileSize) {
    if (block.Height < 1 || block.Height > MostRows || block.Width < 1 || block.Width > MostColumns) return false;
    return fileSize == 2 + uint32_t{block.Height} * block.Width * (2 + CellRecordBytes);
}

void PutCellRecord(const uint8_t* record, int column, int row) {
    ItemGrid(column, row) = record[0];
    SpecialGrid(column, row) = record[1];
    HardGrid(column, row) = record[2];
    HotSpot& spot = HotSpotGrid(column, row);
    std::memcpy(&spot, record + 3, sizeof(HotSpot));
    // A command is at most 20 characters, whatever the file says.
    if (spot.Command.Length > sizeof(spot.Command.Chars)) spot.Command.Length = sizeof(spot.Command.Chars);
}

void PutBlock(const ScreenRegion& block, const uint8_t* records, const EditorState& s) {
    RestoreRegion(s.CursorColumn, s.CursorRow, block);
    ShowPrompt("Pasting..");
    const uint8_t* record = records;
    for (int row = s.CursorRow; row < s.CursorRow + block.Height; ++row) {
        for (int column = s.CursorColumn; column < s.CursorColumn + block.Width; ++column) {
            PutCellRecord(record, column, row);
            record += CellRecordBytes;
        }
    }
    ClearPromptLine();
}

// Reads the block and its cell records whole; false (the bell rung) for a file
// whose size is not that of its block, or a block that does not fit.
bool ReadBlock(platform::DosFile& file, const EditorState& s, const EditRect& rect,
               ScreenRegion& block, std::unique_ptr<uint8_t[]>& records) {
    uint32_t fileSize = 0;
    if (platform::DosFileSize(file, fileSize) != platform::DosOk ||
        ReadRegion(file, block) != platform::DosOk || !HasClipboardShape(block, fileSize) ||
        !Fits(block, s, rect)) {
        RingBell();
        return false;
    }
    const uint32_t bytes = uint32_t{block.Height} * block.Width * CellRecordBytes;
    records = std::make_unique<uint8_t[]>(bytes);
    if (platform::DosReadExact(file, records.get(), bytes) != platform::DosOk) {
        RingBell();
        return false;
    }
    return true;
}

}  // namespace

void PasteClipboard(const EditorState& state, const EditRect& rect) {
    if (!FileExists("clipbord.$$$")) return;
    platform::DosFile file;
    if (platform::DosOpen(ClipboardFile, platform::OpenMode::ReadOnly, file) != platform::DosOk) return;
    ScreenRegion block;
    std::unique_ptr<uint8_t[]> records;
    if (ReadBlock(file, state, rect, block, records)) PutBlock(block, records.get(), state);
    platform::DosClose(file);
    FreeRegion(block);
}
