// One key in the map editor: the processor time of the whole pass of the
// editing loop on the headless front end (no disk is touched: the keys stay on
// the map), and the bytes the terminal front end sends for a typed character.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/editloop.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "mapstore/mapfile.h"
#include "platform/frontend.h"
#include "platform/headless.h"
#include "platform/terminal/terminal.h"
#include "shell/globals.h"
#include "shell/worldfile.h"
#include "least_bytes.h"
#include "platform/video.h"
#include "terminal_session.h"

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

// The memory the undo history holds after a run of typed characters: in
// proportion to what changed, a few bytes each.
void BM_HistoryBytesOfTypedCharacters(benchmark::State& bench) {
    constexpr int Typed = 10000;
    platform::HeadlessFrontEnd front;
    platform::InstallFrontEnd(&front);
    ResetProgramState(3);
    EditorState state;
    const EditRect rect{1, 1, 80, 20};
    const std::vector<uint16_t> keys = TypingKeys(Typed);
    size_t bytes = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        OpenBlankMap(state);
        front.Keys.assign(keys.begin(), keys.end());
        bench.ResumeTiming();
        for (int i = 0; i < Typed; ++i) EditOneKey(false, state, rect);
        bytes = HistoryBytes();
    }
    bench.counters["history_bytes"] = static_cast<double>(bytes);
    bench.counters["bytes_per_character"] = static_cast<double>(bytes) / Typed;
    platform::InstallFrontEnd(nullptr);
}
BENCHMARK(BM_HistoryBytesOfTypedCharacters)->Unit(benchmark::kMillisecond)->Iterations(3);

// Bytes sent to the terminal for each typed character, every one of which
// changes its cell: the letters run through the alphabet, so a pass over a row
// never types the letter a cell already holds. With newColour, each character
// is typed in a colour of its own (Ctrl+Up before it), which adds the colour
// sample of the status line and a colour change to every cell: the worst case.
void TerminalBytesPerTypedCharacter(benchmark::State& bench, bool newColour) {
    TerminalSession terminal;
    if (!terminal.Start()) {
        bench.SkipWithError("the terminal front end could not start");
        return;
    }
    EditorState state;
    OpenBlankMap(state);
    // The least every screen shown needs, from the one before it (see least_bytes.h).
    std::array<uint8_t, platform::VideoBytes> shown{};
    double least = 0;
    LeastBytes reference;
    terminal.Watch([&](const platform::ScreenState& screen) {
        least += reference.For(shown.data(), screen.Cells, screen.CursorRow, screen.CursorColumn,
                               screen.CursorFirstLine <= screen.CursorLastLine);
        std::memcpy(shown.data(), screen.Cells, shown.size());
    });
    platform::PresentScreen();  // the first full picture is not counted
    least = 0;
    const EditRect rect{1, 1, 80, 20};
    double keysTyped = 0;
    double bytesSent = 0;
    int letter = 0;
    for (auto _ : bench) {
        const char typed[2] = {static_cast<char>('a' + letter++ % 26), 0};
        const long before = terminal.Sent();
        if (newColour) {
            if (!terminal.Send("\x1b[1;5A")) break;
            EditOneKey(false, state, rect);
        }
        if (!terminal.Send(typed)) break;
        EditOneKey(false, state, rect);
        platform::PresentScreen();  // what the next key wait would send
        bytesSent += static_cast<double>(terminal.Sent() - before);
        keysTyped += 1;
        if (state.CursorColumn == rect.X2) state.CursorColumn = rect.X1;
    }
    terminal.Watch(nullptr);
    const double perKey = bytesSent / (keysTyped > 0 ? keysTyped : 1);
    bench.counters["bytes_per_key"] = perKey;
    bench.counters["least_per_key"] = least / (keysTyped > 0 ? keysTyped : 1);
    bench.counters["ratio_to_least"] = bytesSent / (least > 0 ? least : 1);
    // Against the goal of at most 100 bytes for a typed character.
    bench.counters["ratio_to_goal"] = perKey / 100.0;
}

void BM_TerminalBytesPerTypedCharacter(benchmark::State& bench) {
    TerminalBytesPerTypedCharacter(bench, false);
}
BENCHMARK(BM_TerminalBytesPerTypedCharacter)->Iterations(2000);

void BM_TerminalBytesPerTypedCharacterInNewColours(benchmark::State& bench) {
    TerminalBytesPerTypedCharacter(bench, true);
}
BENCHMARK(BM_TerminalBytesPerTypedCharacterInNewColours)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
