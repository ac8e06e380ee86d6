// Backing up a full world: the 14,400 maps of the grid in one map file, copied
// with its world file to VWORLD.BAK and VMAP.BAK under the progress windows,
// against cp of the same two files with a flush of each copy.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "mapstore/mapfile.h"
#include "platform/dosfile.h"
#include "shell/backup.h"
#include "shell/worldfile.h"
#include "full_world.h"

extern char** environ;

namespace {

using FullWorld = bench_world::FullWorld<bench_world::WorldUse::OnTheHeadlessScreen, 0x0F>;

FullWorld& World() {
    static FullWorld world;
    return world;
}

// A backup is made when a world is opened, seconds after the last one at the
// least; so that each run starts on a quiet disk, the flushed files of the run
// before are given time to settle outside the timing.
void Settle(benchmark::State& state) {
    state.PauseTiming();
    ::usleep(300'000);
    state.ResumeTiming();
}

// Both measure replacing the backup files that the run before left.
void BM_BackupOfAFullWorld(benchmark::State& state) {
    World();
    for (auto _ : state) {
        if (!BackupWorld()) state.SkipWithError("backup failed");
        Settle(state);
    }
    state.SetBytesProcessed(state.iterations() * World().Bytes());
}
BENCHMARK(BM_BackupOfAFullWorld)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

bool CopyWithCp(const std::string& from, const std::string& to) {
    const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    ::waitpid(child, &status, 0);
    platform::DosFile copy;
    if (platform::DosOpen(to, platform::OpenMode::ReadWrite, copy) != platform::DosOk) return false;
    const bool flushed = platform::DosFlush(copy) == platform::DosOk;
    platform::DosClose(copy);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && flushed;
}

void BM_CpAndFlushOfTheSameFiles(benchmark::State& state) {
    const std::string dir = World().Dir.string() + "/";
    for (auto _ : state) {
        if (!CopyWithCp(dir + "VWORLD.DAT", dir + "VWORLD.CP") || !CopyWithCp(dir + "VMAP.DAT", dir + "VMAP.CP")) {
            state.SkipWithError("cp failed");
        }
        Settle(state);
    }
    state.SetBytesProcessed(state.iterations() * World().Bytes());
}
BENCHMARK(BM_CpAndFlushOfTheSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
