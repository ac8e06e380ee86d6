// One key in the map editor: the processor time of the whole pass of the
// editing loop on the headless front end (no disk is touched: the keys stay on
// the map), and the bytes the terminal front end sends for a typed character.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor/editloop.h"
#include "editor/editor.h"
#include "mapstore/mapfile.h"
#include "platform/frontend.h"
#include "platform/headless.h"
#include "platform/terminal/terminal.h"
#include "shell/globals.h"
#include "shell/worldfile.h"

namespace {

constexpr int KeysPerBatch = 1000;
constexpr uint16_t KeyHome = 0x4700;

// Typing along row 10, back to column 1 now and then: every key changes a cell,
// the position display and the cursor.
std::vector<uint16_t> TypingKeys(int count) {
    std::vector<uint16_t> keys;
    for (int i = 0; i < count; ++i) {
        if (i % 70 == 69) {
            keys.push_back(KeyHome);
        } else {
            keys.push_back(static_cast<uint16_t>(0x1E00 | ('a' + i % 26)));
        }
    }
    return keys;
}

void OpenBlankMap(EditorState& state) {
    CurMap = MapRecord{};
    CurMap.Name.Set("Bench");
    CurMap.RandomKre.Set("RANDOM");
    DrawMap();
    state = EditorState{};
    state.CursorColumn = 1;
    state.CursorRow = 10;
    state.Name = "Bench";
    state.RandomKre = "RANDOM";
}

void BM_EditorKeyHeadless(benchmark::State& bench) {
    platform::HeadlessFrontEnd front;
    platform::InstallFrontEnd(&front);
    ResetProgramState(3);
    EditorState state;
    OpenBlankMap(state);
    const EditRect rect{1, 1, 80, 20};
    const std::vector<uint16_t> keys = TypingKeys(KeysPerBatch);
    for (auto _ : bench) {
        bench.PauseTiming();
        front.Keys.assign(keys.begin(), keys.end());
        bench.ResumeTiming();
        for (int i = 0; i < KeysPerBatch; ++i) EditOneKey(false, state, rect);
    }
    bench.counters["per_key"] =
        benchmark::Counter(static_cast<double>(bench.iterations()) * KeysPerBatch,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    platform::InstallFrontEnd(nullptr);
}
BENCHMARK(BM_EditorKeyHeadless)->Unit(benchmark::kMillisecond);

// The terminal front end writes into a file instead of a terminal; the keys
// come through a pipe as a terminal would send them.
void BM_TerminalBytesPerTypedCharacter(benchmark::State& bench) {
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    std::FILE* output = std::tmpfile();
    int pipeEnds[2];
    if (output == nullptr || ::pipe(pipeEnds) != 0) {
        bench.SkipWithError("no output file or pipe");
        return;
    }
    std::FILE* input = ::fdopen(pipeEnds[0], "r");
    platform::TerminalOptions options;
    options.TerminalType = "xterm-256color";
    options.Output = output;
    options.Input = input;
    options.CatchSignals = false;
    std::unique_ptr<platform::FrontEnd> front = platform::MakeTerminalFrontEnd(options);
    if (!front) {
        bench.SkipWithError("the terminal front end could not start");
        return;
    }
    platform::InstallFrontEnd(front.get());
    ResetProgramState(front->InitialVideoMode());
    EditorState state;
    OpenBlankMap(state);
    platform::PresentScreen();  // the first full picture is not counted
    const EditRect rect{1, 1, 80, 20};
    double keysTyped = 0;
    double bytesSent = 0;
    for (auto _ : bench) {
        const char typed[] = "a";
        if (::write(pipeEnds[1], typed, 1) != 1) break;
        std::fflush(output);
        const long before = std::ftell(output);
        EditOneKey(false, state, rect);
        platform::PresentScreen();  // what the next key wait would send
        std::fflush(output);
        bytesSent += static_cast<double>(std::ftell(output) - before);
        keysTyped += 1;
        if (state.CursorColumn == rect.X2) state.CursorColumn = rect.X1;
    }
    bench.counters["bytes_per_key"] = bytesSent / (keysTyped > 0 ? keysTyped : 1);
    platform::InstallFrontEnd(nullptr);
    front.reset();
    std::fclose(input);
    ::close(pipeEnds[1]);
    std::fclose(output);
}
BENCHMARK(BM_TerminalBytesPerTypedCharacter)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
