/*
 * Loads and stores two small files as raw images of packed records: the settings, and the grid
 * position with the current item. A file that cannot be read whole gives way to defaults, which
 * are written back at once. Saving goes through ReplaceFileWhole with a temporary name, and a
 * failure is told in a warning while the values in memory stay in use.
 */
#include "shell/config.h"

#include "platform/dosfile.h"
#include "mapstore/mapfile.h"
#include "shell/safefile.h"
#include "shell/worldfile.h"
#include "toolkit/screen.h"
#include "toolkit/warning.h"

ConfigRecord Config;
uint16_t CurItem = 1;

namespace {

const char* const ConfigFileName = "tessamir.cfg";
const char* const ConfigTempName = "tessamir.cf$";
const char* const PositionFileName = "tessamir.dat";
const char* const PositionTempName = "tessamir.da$";

constexpr uint16_t DefaultColumn = 120;
constexpr uint16_t DefaultRow = 30;
constexpr uint16_t DefaultItem = 1;

#pragma pack(push, 1)
// This is the file's layout byte for byte, so a change of field order or size makes stored
// positions unreadable or wrong.
struct PositionRecord {
    uint16_t Column;
    uint16_t Row;
    uint16_t Item;
};
#pragma pack(pop)
static_assert(sizeof(PositionRecord) == 6);

template <typename Record>
bool ReadRecord(const std::string& path, Record& record) {
    platform::DosFile file;
    if (platform::DosOpen(path, platform::OpenMode::ReadOnly, file) != platform::DosOk) return false;
    // Read into a record of its own, so that a file cut short leaves the caller's values
    // untouched.
    Record read{};
    const bool whole = platform::DosReadExact(file, &read, sizeof read) == platform::DosOk;
    platform::DosClose(file);
    if (whole) record = read;
    return whole;
}

bool OnGrid(uint16_t column, uint16_t row) {
    return column >= 1 && column <= 240 && row >= 1 && row <= 60;
}

}  // namespace

ConfigRecord DefaultConfig() {
    ConfigRecord defaults;
    defaults.OverwriteCursorShape = UnderlineCursor;
    defaults.InsertCursorShape = HalfBlockCursor;
    defaults.EditorPath.SetClean("C:\\WINDOWS\\COMMAND\\EDIT.COM");
    defaults.KrcPath.SetClean("KRC.EXE");
    return defaults;
}

void LoadConfig() {
    if (ReadRecord(ConfigFileName, Config)) return;
    Config = DefaultConfig();
    SaveConfig();
}

bool SaveConfig() {
    const int result =
        ReplaceFileWhole(ConfigFileName, ConfigTempName, {{&Config, sizeof Config}});
    if (result == platform::DosOk) return true;
    ShowWarning("Error writing tessamir.cfg!!", "The settings are kept until the program ends.");
    return false;
}

// The item is kept even when the position is off the grid: a stored 300, 10, 5 gives item 5 at
// column 120, row 30, and that is saved.
void LoadPosition() {
    PositionRecord stored{};
    if (ReadRecord(WorldFile(PositionFileName), stored)) {
        CurItem = stored.Item;
        if (OnGrid(stored.Column, stored.Row)) {
            CurCol = stored.Column;
            CurRow = stored.Row;
            return;
        }
    } else {
        CurItem = DefaultItem;
    }
    CurCol = DefaultColumn;
    CurRow = DefaultRow;
    SavePosition();
}

bool SavePosition() {
    const PositionRecord record{CurCol, CurRow, CurItem};
    const int result = ReplaceFileWhole(WorldFile(PositionFileName), WorldFile(PositionTempName),
                                        {{&record, sizeof record}});
    if (result == platform::DosOk) return true;
    ShowWarning("Error writing tessamir.dat!!", "The grid position was not stored.");
    return false;
}

// Takes the record's own initial values, not those of DefaultConfig, and touches neither file.
void ResetConfigState() {
    Config = ConfigRecord{};
    CurItem = DefaultItem;
}
