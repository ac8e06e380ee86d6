#pragma once
// A full world in a temporary directory: the 14,400 maps of the grid in one
// map file, every record written out with a name and a marked cell of its own.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "mapstore/mapfile.h"
#include "platform/frontend.h"
#include "platform/headless.h"
#include "shell/globals.h"
#include "shell/worldfile.h"

namespace bench_world {

inline constexpr uint16_t GridMaps = 60 * 240;

enum class WorldUse {
    FilesOnly,          // read by the subcommands, which take the folder as they are given it
    OnTheHeadlessScreen,  // the program's own world, its boxes shown on the headless front end
};

// Each map marks one cell with '#' in MarkColour, and keeps the marks of the
// maps before it.
template <WorldUse Use, uint8_t MarkColour>
class FullWorld {
public:
    FullWorld() {
        char pattern[] = "/tmp/tessamir-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        Dir = pattern;
        if constexpr (Use == WorldUse::OnTheHeadlessScreen) {
            platform::InstallFrontEnd(&Screen);
            ResetProgramState(3);
            WorldDir = DirText();
        }
        Build();
    }
    ~FullWorld() {
        if constexpr (Use == WorldUse::OnTheHeadlessScreen) platform::InstallFrontEnd(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    FullWorld(const FullWorld&) = delete;
    FullWorld& operator=(const FullWorld&) = delete;

    std::string DirText() const { return Dir.string() + "/"; }

    // The map file and the world file together.
    int64_t Bytes() const {
        return static_cast<int64_t>(std::filesystem::file_size(Dir / "VMAP.DAT") +
                                    std::filesystem::file_size(Dir / "VWORLD.DAT"));
    }

    std::filesystem::path Dir;
    platform::HeadlessFrontEnd Screen;

private:
    // Written straight to the files, one map at a time: the map file is never
    // held in memory whole.
    void Build() {
        std::ofstream map(Dir / "VMAP.DAT", std::ios::binary);
        std::ofstream world(Dir / "VWORLD.DAT", std::ios::binary);
        WorldHeaderRecord header;
        world.write(reinterpret_cast<const char*>(&header), sizeof header);
        MapRecord record;
        for (uint16_t number = 1; number <= GridMaps; ++number) {
            record.Name.SetClean("Map " + std::to_string(number));
            record.Cells[number % 80][number % 20] = MapCell{'#', MarkColour, 0, 0, 0};
            const MapIndexEntry entry{number, static_cast<int32_t>((number - 1) * sizeof record), 1};
            map.write(reinterpret_cast<const char*>(&record), sizeof record);
            world.write(reinterpret_cast<const char*>(&entry), sizeof entry);
        }
        if (!map.flush() || !world.flush()) std::abort();
    }
};

}  // namespace bench_world
