// The aerial view's cursor moved one step with scrolling, in a world that has
// a map at every one of the 14,400 grid positions. Each step scrolls the view
// by one column and draws the column that comes into view from the index.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "mapstore/aerial.h"
#include "mapstore/mapfile.h"
#include "platform/frontend.h"
#include "platform/headless.h"
#include "shell/config.h"
#include "shell/globals.h"
#include "shell/worldfile.h"

namespace {

constexpr uint16_t KeyRight = 0x4D00;
constexpr uint16_t KeyEsc = 0x011B;
constexpr int StepsPerPass = 160;  // from grid column 80 to column 240, every one a scroll

// A world of 14,400 maps in a temporary directory; the map file is sparse, so
// every record reads as a blank one without 115 MB being written.
class FullWorld {
public:
    FullWorld() {
        char pattern[] = "/tmp/tessamir-bench-XXXXXX";
        Dir = ::mkdtemp(pattern);
        platform::InstallFrontEnd(&Keys);
        ResetProgramState(3);
        WorldDir = Dir.string() + "/";
        for (uint16_t number = 1; number <= 14400; ++number) {
            AppendMapEntry({number, static_cast<int32_t>((number - 1) * MapRecordBytes),
                            static_cast<uint8_t>(number % 3)});
        }
        const auto path = Dir / "VMAP.DAT";
        { std::FILE* f = std::fopen(path.c_str(), "wb"); std::fclose(f); }
        std::filesystem::resize_file(path, uintmax_t{14400} * MapRecordBytes);
    }
    ~FullWorld() {
        platform::InstallFrontEnd(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }

    // The view with its cursor on screen column 80, grid column 80, row 30.
    AerialViewState AtRightEdge() {
        AerialViewState state;
        CurRow = 30;
        CurCol = 1;
        SetUpAerialView(state);
        CurCol = 80;
        state.CursorColumn = 80;
        state.LeftColumn = 1;
        DrawAerial(state.TopRow, state.LeftColumn, 1, 1, 80, 20);
        state.IsSetUp = true;
        return state;
    }

    platform::HeadlessFrontEnd Keys;
    std::filesystem::path Dir;
};

void ScrollingSteps(benchmark::State& state, bool mapNames) {
    FullWorld world;
    Config.ShowMapNames = mapNames ? 1 : 0;
    for (auto _ : state) {
        state.PauseTiming();
        AerialViewState view = world.AtRightEdge();
        for (int i = 0; i < StepsPerPass; ++i) world.Keys.PushKey(KeyRight);
        world.Keys.PushKey(KeyEsc);
        state.ResumeTiming();
        benchmark::DoNotOptimize(AerialView(1, 1, 80, 20, view));
    }
    state.SetItemsProcessed(state.iterations() * StepsPerPass);
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(state.iterations() * StepsPerPass),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AerialScrollStepWithMapNames(benchmark::State& state) { ScrollingSteps(state, true); }
void BM_AerialScrollStepWithoutMapNames(benchmark::State& state) { ScrollingSteps(state, false); }

}  // namespace

BENCHMARK(BM_AerialScrollStepWithMapNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AerialScrollStepWithoutMapNames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
