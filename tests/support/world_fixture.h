#pragma once
// A scenario with an open, empty world directory below the working directory,
// and helpers that build maps the way the editor does.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mapstore/mapfile.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"
#include "support/scenario.h"

namespace storage_tests {

inline HotSpot MakeSpot(uint8_t column, uint8_t row, const std::string& command) {
    HotSpot spot;
    spot.Column = column;
    spot.Row = row;
    spot.Command.SetClean(command);
    return spot;
}

class WorldTest : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        World = Dir / "WORLD1";
        std::filesystem::create_directory(World);
        WorldDir = World.string() + "/";
    }

    std::vector<uint8_t> Bytes(const std::string& name) const {
        return testing_support::ReadFileBytes(World / name);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(World / name); }
    uintmax_t SizeOf(const std::string& name) const { return std::filesystem::file_size(World / name); }

    // Opens the grid position as the editor does: a position without a map gets
    // a blank one at once.
    void OpenMap(uint16_t row, uint16_t column) {
        CurRow = row;
        CurCol = column;
        if (!ReadMap(MapNumberOf(row, column))) {
            ASSERT_TRUE(SaveMap());
        }
    }

    // Gives the current map a recognisable face and `spots` hot spots, and saves it.
    void Decorate(uint8_t fill, int spots) {
        for (auto& column : CurMap.Cells)
            for (MapCell& cell : column) cell = MapCell{fill, 0x1E, 0, 0, 0};
        FreeHotSpotList();
        for (int i = 0; i < spots; ++i)
            AppendHotSpot(MakeSpot(static_cast<uint8_t>(i % 80 + 1), static_cast<uint8_t>(i / 80 + 1),
                                   "KRE SPOT" + std::to_string(fill) + "-" + std::to_string(i)));
        ASSERT_TRUE(WriteMap());
    }

    void AddMap(uint16_t row, uint16_t column, uint8_t fill, int spots) {
        OpenMap(row, column);
        Decorate(fill, spots);
    }

    // The bytes of one stored map: its record and its hot spots, as the index places them.
    std::vector<uint8_t> StoredMap(uint16_t number) {
        MapIndexEntry entry;
        if (!FindMapEntry(number, entry)) return {};
        std::vector<uint8_t> file = Bytes("VMAP.DAT");
        int16_t count = 0;
        std::memcpy(&count, file.data() + entry.Offset + 41, 2);
        const size_t end = static_cast<size_t>(entry.Offset) + MapRecordBytes + 23u * static_cast<size_t>(count);
        return {file.begin() + entry.Offset, file.begin() + static_cast<std::ptrdiff_t>(end)};
    }

    std::filesystem::path World;
};

}  // namespace storage_tests
