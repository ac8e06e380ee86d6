// Saving in a full world: the 14,400 maps of the grid in one map file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "mapstore/mapfile.h"
#include "platform/dosfile.h"
#include "platform/headless.h"
#include "shell/globals.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"

extern char** environ;

namespace {

constexpr uint16_t GridMaps = 60 * 240;

struct FullWorld {
    FullWorld() {
        char pattern[] = "/tmp/tessamir-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        Dir = pattern;
        platform::InstallFrontEnd(&Screen);
        ResetProgramState(3);
        WorldDir = Dir.string() + "/";
        Build();
    }
    ~FullWorld() {
        platform::InstallFrontEnd(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }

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
            record.Cells[number % 80][number % 20].Char = '#';
            const MapIndexEntry entry{number, static_cast<int32_t>((number - 1) * sizeof record), 1};
            map.write(reinterpret_cast<const char*>(&record), sizeof record);
            world.write(reinterpret_cast<const char*>(&entry), sizeof entry);
        }
    }

    std::filesystem::path Dir;
    platform::HeadlessFrontEnd Screen;
};

FullWorld& World() {
    static FullWorld world;
    return world;
}

void OpenMap(uint16_t row, uint16_t column) {
    CurRow = row;
    CurCol = column;
    if (!ReadMap(MapNumberOf(row, column))) std::abort();
}

void BM_MovingSaveOfTheFirstMap(benchmark::State& state) {
    World();
    LoadWorld();
    bool grow = true;
    for (auto _ : state) {
        OpenMap(1, 1);
        if (grow) {
            HotSpot spot;
            spot.Column = 5;
            spot.Row = 5;
            spot.Command.SetClean("GN 2");
            AppendHotSpot(spot);
        } else {
            FreeHotSpotList();
        }
        grow = !grow;
        if (!WriteMap()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * GridMaps * MapRecordBytes);
}
BENCHMARK(BM_MovingSaveOfTheFirstMap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Runs `cp` on the map file; with `flush` the copy is then pushed to the disk,
// as the save does with its new map file before putting it in place.
void CopyWithCp(benchmark::State& state, bool flush) {
    const std::string from = (World().Dir / "VMAP.DAT").string();
    const std::string to = (World().Dir / "COPY.DAT").string();
    for (auto _ : state) {
        const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
        pid_t child = 0;
        if (::posix_spawnp(&child, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cp could not be started");
            break;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (flush) {
            platform::DosFile copy;
            platform::DosOpen(to, platform::OpenMode::ReadWrite, copy);
            platform::DosFlush(copy);
            platform::DosClose(copy);
        }
        state.PauseTiming();
        std::filesystem::remove(to);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * GridMaps * MapRecordBytes);
}

void BM_CopyOfTheMapFileWithCp(benchmark::State& state) { CopyWithCp(state, false); }
BENCHMARK(BM_CopyOfTheMapFileWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_CopyOfTheMapFileWithCpAndFlush(benchmark::State& state) { CopyWithCp(state, true); }
BENCHMARK(BM_CopyOfTheMapFileWithCpAndFlush)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_LoadWorld(benchmark::State& state) {
    World();
    for (auto _ : state) {
        LoadWorld();
        benchmark::DoNotOptimize(MapCount);
    }
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

void BM_InPlaceSaveOfOneMap(benchmark::State& state) {
    World();
    LoadWorld();
    uint8_t character = 'A';
    for (auto _ : state) {
        OpenMap(30, 120);
        CurMap.Cells[40][10].Char = character++;
        if (!WriteMap()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_InPlaceSaveOfOneMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
