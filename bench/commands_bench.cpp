// The subcommands on a full world: the check and the atlas of the 14,400 maps
// of the grid, against reading the map file once with `cat`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "commands/atlas.h"
#include "commands/check.h"
#include "commands/worldread.h"
#include "mapstore/mapfile.h"
#include "shell/worldfile.h"
#include "full_world.h"

// Times three jobs over one generated world: cat reading the map file, the check, and the atlas
// with and without helper threads. The benchmarks share the world that World() builds on first
// use, and each asks for it before its loop, so the building is not timed. The atlas runs also
// load the map index there, leaving only WriteAtlas in the loop.
extern char** environ;

namespace {

using FullWorld = bench_world::FullWorld<bench_world::WorldUse::FilesOnly, 0x1C>;

FullWorld& World() {
    static FullWorld world;
    return world;
}

void BM_CatOfTheMapFile(benchmark::State& state) {
    const std::string path = (World().Dir / "VMAP.DAT").string();
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 1 of the child goes to /dev/null, so the map's bytes neither reach the
        // terminal nor mix with the benchmark report.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"cat", path.c_str(), nullptr};
        pid_t child = 0;
        if (::posix_spawnp(&child, "cat", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cat could not be started");
            break;
        }
        // Waiting keeps the whole read inside the timed pass, since posix_spawnp returns while cat
        // is still running, and it also reaps the child.
        int status = 0;
        ::waitpid(child, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
}
// Real time is needed because the work is done in a child process, whose processor time is not
// counted as this thread's.
BENCHMARK(BM_CatOfTheMapFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_CheckOfTheWorld(benchmark::State& state) {
    const std::string dir = World().DirText();
    for (auto _ : state) {
        const std::vector<WorldFinding> findings = CheckWorldFiles(dir);
        // The generated world is expected to give no findings, so a single one fails the run and
        // its text becomes the error.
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
