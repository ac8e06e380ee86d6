// Saving in a full world: the 14,400 maps of the grid in one map file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mapstore/mapfile.h"
#include "platform/dosfile.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"
#include "full_world.h"

extern char** environ;

namespace {

using FullWorld = bench_world::FullWorld<bench_world::WorldUse::OnTheHeadlessScreen, 0x0F>;

FullWorld& World() {
    static FullWorld world;
    return world;
}

void OpenMap(uint16_t row, uint16_t column) {
    CurRow = row;
    CurCol = column;
    if (!ReadMap(MapNumberOf(row, column))) std::abort();
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Drops the file's pages from the page cache, so that what follows reads it
// from the disk, as the first save after a while does.
void Evict(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The file a save replaced is freed after it, and a flushed file of this size
// keeps the disk busy for a while once it is deleted. An author's saves lie
// seconds apart; so that each run starts on a quiet disk, as a save does in
// use, that is waited for outside the timing. The back-to-back runs show what
// a save costs when it must share the disk with the freeing of the last one.
void Settle(int milliseconds) {
    if (milliseconds > 0) ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
}

// `cp` of the file, then the copy pushed to the disk: the least a durable
// copy of those bytes costs here. Settled, the removal of the copy is not
// timed (a save likewise leaves the freeing of the old map file to run after
// it); back to back it is, as the next copy shares the disk with it.
double DurableCopy(const std::filesystem::path& from, bool timeRemoval) {
    const std::filesystem::path to = World().Dir / "COPY.DAT";
    const Clock::time_point start = Clock::now();
    const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) std::abort();
    int status = 0;
    ::waitpid(child, &status, 0);
    platform::DosFile copy;
    if (platform::DosOpen(to.string(), platform::OpenMode::ReadWrite, copy) != platform::DosOk) std::abort();
    platform::DosFlush(copy);
    platform::DosClose(copy);
    double seconds = SecondsSince(start);
    const Clock::time_point removal = Clock::now();
    std::filesystem::remove(to);
    if (timeRemoval) seconds += SecondsSince(removal);
    return seconds;
}

// What a save is set against, measured in the same run under the same cache
// and pacing: a durable copy of the bytes it must at least write.
enum class Reference { WholeMapFile, OneMapsBytes };

std::filesystem::path ReferenceFile(Reference reference) {
    const std::filesystem::path map = World().Dir / "VMAP.DAT";
    if (reference == Reference::WholeMapFile) return map;
    // The bytes of the last map, which is all that lies behind the last map but one.
    const std::filesystem::path tail = World().Dir / "TAIL.DAT";
    if (!std::filesystem::exists(tail)) {
        std::vector<char> bytes(MapRecordBytes);
        std::ifstream in(map, std::ios::binary);
        in.seekg(-static_cast<std::streamoff>(MapRecordBytes), std::ios::end);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(tail, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return tail;
}

struct SaveRun {
    uint16_t Row;
    uint16_t Column;
    bool Evicted;      // the map file dropped from the page cache before each save
    int SettleMs;      // 0: back to back
    Reference Against;
};

// One save and one reference copy per iteration; the save is what is timed,
// the reference is reported beside it with the ratio of the two means.
void MovingSaves(benchmark::State& state, const SaveRun& run) {
    World();
    LoadWorld();
    const std::filesystem::path map = World().Dir / "VMAP.DAT";
    const std::filesystem::path reference = ReferenceFile(run.Against);
    bool grow = true;
    double saves = 0;
    double references = 0;
    for (auto _ : state) {
        OpenMap(run.Row, run.Column);
        if (grow) {
            HotSpot spot;
            spot.Column = 5;
            spot.Row = 5;
            spot.Command.SetClean("GN 2");
            AppendHotSpot(spot);
        } else {
            HotSpotList.pop_back();
        }
        grow = !grow;
        if (run.Evicted) Evict(map);
        const Clock::time_point start = Clock::now();
        if (!WriteMap()) state.SkipWithError("save failed");
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        saves += seconds;
        Settle(run.SettleMs);
        if (run.Evicted) Evict(reference);
        references += DurableCopy(reference, run.SettleMs == 0);
        Settle(run.SettleMs);
    }
    const auto count = static_cast<double>(state.iterations());
    state.counters["ref_ms"] = references / count * 1e3;
    state.counters["x_ref"] = saves / references;
}

constexpr int Quiet = 300;

void BM_MovingSaveOfTheFirstMap(benchmark::State& state) {
    MovingSaves(state, {1, 1, false, Quiet, Reference::WholeMapFile});
}
void BM_MovingSaveOfTheFirstMapEvicted(benchmark::State& state) {
    MovingSaves(state, {1, 1, true, Quiet, Reference::WholeMapFile});
}
void BM_MovingSavesOfTheFirstMapBackToBack(benchmark::State& state) {
    MovingSaves(state, {1, 1, false, 0, Reference::WholeMapFile});
}
void BM_MovingSavesOfTheFirstMapBackToBackEvicted(benchmark::State& state) {
    MovingSaves(state, {1, 1, true, 0, Reference::WholeMapFile});
}
BENCHMARK(BM_MovingSaveOfTheFirstMap)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_MovingSaveOfTheFirstMapEvicted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_MovingSavesOfTheFirstMapBackToBack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_MovingSavesOfTheFirstMapBackToBackEvicted)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// Map 14,399: one map lies behind it, and only that is moved.
constexpr uint16_t LastButOneRow = 60;
constexpr uint16_t LastButOneColumn = 239;
constexpr int Short = 50;

void BM_MovingSaveOfTheLastMapButOne(benchmark::State& state) {
    MovingSaves(state, {LastButOneRow, LastButOneColumn, false, Short, Reference::OneMapsBytes});
}
void BM_MovingSaveOfTheLastMapButOneEvicted(benchmark::State& state) {
    MovingSaves(state, {LastButOneRow, LastButOneColumn, true, Short, Reference::OneMapsBytes});
}
void BM_MovingSavesOfTheLastMapButOneBackToBack(benchmark::State& state) {
    MovingSaves(state, {LastButOneRow, LastButOneColumn, false, 0, Reference::OneMapsBytes});
}
void BM_MovingSavesOfTheLastMapButOneBackToBackEvicted(benchmark::State& state) {
    MovingSaves(state, {LastButOneRow, LastButOneColumn, true, 0, Reference::OneMapsBytes});
}
BENCHMARK(BM_MovingSaveOfTheLastMapButOne)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(BM_MovingSaveOfTheLastMapButOneEvicted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(BM_MovingSavesOfTheLastMapButOneBackToBack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(BM_MovingSavesOfTheLastMapButOneBackToBackEvicted)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(60);

// Loading reads the world file and checks nothing of the map file; set
// against reading the world file whole.
void BM_LoadWorld(benchmark::State& state) {
    World();
    const std::string world = (World().Dir / "VWORLD.DAT").string();
    double loads = 0;
    double reads = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        LoadWorld();
        benchmark::DoNotOptimize(MapCount);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        loads += seconds;
        start = Clock::now();
        std::ifstream in(world, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
        reads += SecondsSince(start);
    }
    state.counters["ref_ms"] = reads / static_cast<double>(state.iterations()) * 1e3;
    state.counters["x_ref"] = loads / reads;
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond)->UseManualTime();

// A save that keeps the map's size writes its bytes where they are; set
// against a durable copy of one map's bytes.
void InPlaceSaves(benchmark::State& state, bool evicted) {
    World();
    LoadWorld();
    const std::filesystem::path map = World().Dir / "VMAP.DAT";
    const std::filesystem::path reference = ReferenceFile(Reference::OneMapsBytes);
    uint8_t character = 'A';
    double saves = 0;
    double references = 0;
    for (auto _ : state) {
        OpenMap(30, 120);
        CurMap.Cells[40][10].Char = character++;
        if (evicted) Evict(map);
        const Clock::time_point start = Clock::now();
        if (!WriteMap()) state.SkipWithError("save failed");
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        saves += seconds;
        if (evicted) Evict(reference);
        references += DurableCopy(reference, false);
    }
    state.counters["ref_ms"] = references / static_cast<double>(state.iterations()) * 1e3;
    state.counters["x_ref"] = saves / references;
}

void BM_InPlaceSaveOfOneMap(benchmark::State& state) { InPlaceSaves(state, false); }
void BM_InPlaceSaveOfOneMapEvicted(benchmark::State& state) { InPlaceSaves(state, true); }
BENCHMARK(BM_InPlaceSaveOfOneMap)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(BM_InPlaceSaveOfOneMapEvicted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
