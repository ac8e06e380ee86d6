// The subcommands on a full world: the check and the atlas of the 14,400 maps
// of the grid, against reading the map file once with `cat`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "commands/atlas.h"
#include "commands/check.h"
#include "commands/worldread.h"
#include "mapstore/mapfile.h"
#include "shell/worldfile.h"

extern char** environ;

namespace {

constexpr uint16_t GridMaps = 60 * 240;

struct FullWorld {
    FullWorld() {
        char pattern[] = "/tmp/tessamir-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        Dir = pattern;
        Build();
    }
    ~FullWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    // Written straight to the files, one map at a time.
    void Build() {
        std::ofstream map(Dir / "VMAP.DAT", std::ios::binary);
        std::ofstream world(Dir / "VWORLD.DAT", std::ios::binary);
        WorldHeaderRecord header;
        world.write(reinterpret_cast<const char*>(&header), sizeof header);
        MapRecord record;
        for (uint16_t number = 1; number <= GridMaps; ++number) {
            record.Name.SetClean("Map " + std::to_string(number));
            record.Cells[number % 80][number % 20] = MapCell{'#', 0x1C, 0, 0, 0};
            const MapIndexEntry entry{number, static_cast<int32_t>((number - 1) * sizeof record), 1};
            map.write(reinterpret_cast<const char*>(&record), sizeof record);
            world.write(reinterpret_cast<const char*>(&entry), sizeof entry);
        }
    }
    std::string DirText() const { return Dir.string() + "/"; }
    std::filesystem::path Dir;
};

FullWorld& World() {
    static FullWorld world;
    return world;
}

void BM_CatOfTheMapFile(benchmark::State& state) {
    const std::string path = (World().Dir / "VMAP.DAT").string();
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"cat", path.c_str(), nullptr};
        pid_t child = 0;
        if (::posix_spawnp(&child, "cat", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cat could not be started");
            break;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
}
BENCHMARK(BM_CatOfTheMapFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_CheckOfTheWorld(benchmark::State& state) {
    const std::string dir = World().DirText();
    for (auto _ : state) {
        const std::vector<WorldFinding> findings = CheckWorldFiles(dir);
        if (!findings.empty()) state.SkipWithError(findings.front().What.c_str());
        benchmark::DoNotOptimize(findings.data());
    }
}
BENCHMARK(BM_CheckOfTheWorld)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_AtlasOfTheWorld(benchmark::State& state) {
    const std::string dir = World().DirText();
    const StoredWorld world = ReadStoredWorld(dir + "VWORLD.DAT");
    for (auto _ : state) {
        AtlasResult atlas;
        std::string reason;
        if (!WriteAtlas(dir + "VMAP.DAT", world.Index, dir + "atlas.png", atlas, reason)) {
            state.SkipWithError(reason.c_str());
        }
    }
}
BENCHMARK(BM_AtlasOfTheWorld)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The same on the calling thread alone: what the helper threads gain.
void BM_AtlasOfTheWorldOnOneThread(benchmark::State& state) {
    const std::string dir = World().DirText();
    const StoredWorld world = ReadStoredWorld(dir + "VWORLD.DAT");
    for (auto _ : state) {
        AtlasResult atlas;
        std::string reason;
        if (!WriteAtlas(dir + "VMAP.DAT", world.Index, dir + "atlas.png", atlas, reason, 1)) {
            state.SkipWithError(reason.c_str());
        }
    }
}
BENCHMARK(BM_AtlasOfTheWorldOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
