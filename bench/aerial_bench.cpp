// The aerial view's cursor moved one step with scrolling, in a world that has
// a map at every one of the 14,400 grid positions. Each step scrolls the view
// by one column and draws the column that comes into view from the index.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <string>

#include "mapstore/aerial.h"
#include "mapstore/mapfile.h"
#include "platform/frontend.h"
#include "platform/headless.h"
#include "shell/config.h"
#include "shell/globals.h"
#include "shell/worldfile.h"
#include "least_bytes.h"
#include "platform/video.h"
#include "terminal_session.h"

namespace {

constexpr uint16_t KeyRight = 0x4D00;
constexpr uint16_t KeyEsc = 0x011B;
constexpr int StepsPerPass = 160;  // from grid column 80 to column 240, every one a scroll

// A world of 14,400 maps in a temporary directory; the map file is sparse, so
// every record reads as a blank one without 115 MB being written.
class FullWorld {
public:
    // Without a terminal session the world is shown on the headless front end.
    explicit FullWorld(TerminalSession* terminal = nullptr) {
        char pattern[] = "/tmp/tessamir-bench-XXXXXX";
        Dir = ::mkdtemp(pattern);
        if (terminal == nullptr) {
            platform::InstallFrontEnd(&Keys);
            ResetProgramState(3);
        }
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

// The bytes that one sideways step sends to a real terminal: the view scrolls
// by one column, so every row moves one cell to the left and one new cell comes
// in at its right end. The marks have three colours in turn, as an author's
// world has them. The least a writer needs for such a step, with the
// terminal's own delete-character sequence, is a cursor move, the sequence and
// the new cell for each of the 20 rows, and the change of the position
// shown: least_per_step, computed from the screens shown (see least_bytes.h),
// the reference of ratio_to_least.
void BM_AerialStepBytesThroughTerminal(benchmark::State& state) {
    TerminalSession terminal;
    if (!terminal.Start()) {
        state.SkipWithError("the terminal front end could not start");
        return;
    }
    FullWorld world(&terminal);
    Config.ShowMapNames = 0;
    double steps = 0, bytes = 0, least = 0;
    std::array<uint8_t, platform::VideoBytes> shown{};
    bool counting = false;
    LeastBytes reference;
    terminal.Watch([&](const platform::ScreenState& screen) {
        const bool cursorShown = screen.CursorFirstLine <= screen.CursorLastLine;
        const double bytesNeeded =
            reference.For(shown.data(), screen.Cells, screen.CursorRow, screen.CursorColumn, cursorShown);
        if (counting) least += bytesNeeded;
        std::memcpy(shown.data(), screen.Cells, shown.size());
    });
    for (auto _ : state) {
        AerialViewState view = world.AtRightEdge();
        platform::PresentScreen();  // the view as it stands is not counted
        counting = true;
        const long before = terminal.Sent();
        // One key at a time, as an author presses them: keys that are already
        // waiting would be taken before the screen is shown.
        std::thread typist([&terminal] {
            for (int i = 0; i < StepsPerPass; ++i) {
                terminal.Send("\x1b[C");
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            terminal.Send("\x1b");
        });
        benchmark::DoNotOptimize(AerialView(1, 1, 80, 20, view));
        typist.join();
        counting = false;
        bytes += static_cast<double>(terminal.Sent() - before);
        steps += StepsPerPass;
    }
    terminal.Watch(nullptr);
    const double perStep = bytes / (steps > 0 ? steps : 1);
    state.counters["bytes_per_step"] = perStep;
    state.counters["least_per_step"] = least / (steps > 0 ? steps : 1);
    state.counters["ratio_to_least"] = bytes / (least > 0 ? least : 1);
}
BENCHMARK(BM_AerialStepBytesThroughTerminal)->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_AerialScrollStepWithoutMapNames(benchmark::State& state) { ScrollingSteps(state, false); }

}  // namespace

BENCHMARK(BM_AerialScrollStepWithMapNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AerialScrollStepWithoutMapNames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
