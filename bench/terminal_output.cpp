// Bytes sent to the terminal for typical screen changes, against the least
// those changes need. The counters say it: "bytes" sent per change, "least"
// what any writer must send, "ratio" the two divided.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "least_bytes.h"
#include "platform/screenwriter.h"

namespace {

using platform::ScreenState;
using platform::ScreenWriter;
using platform::TerminalTraits;

using Cells = std::array<uint8_t, 4000>;

void Set(Cells& cells, int column, int row, uint8_t character, uint8_t attribute) {
    cells[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2)] = character;
    cells[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + 1)] = attribute;
}

// A screen as the editor has it: rows of text in a few colours.
Cells EditorScreen() {
    Cells cells{};
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const auto attribute = static_cast<uint8_t>(row % 3 == 0 ? 0x1F : row % 3 == 1 ? 0x07 : 0x4E);
            Set(cells, column, row, static_cast<uint8_t>(column % 7 == 0 ? ' ' : 'a' + (row + column) % 26), attribute);
        }
    }
    return cells;
}

ScreenState StateOf(const Cells& cells, int column, int row) {
    ScreenState state;
    state.Cells = cells.data();
    state.CursorColumn = column;
    state.CursorRow = row;
    state.CursorFirstLine = 6;
    state.CursorLastLine = 7;
    return state;
}

void Report(benchmark::State& state, double bytes, double least) {
    state.counters["bytes"] = bytes;
    state.counters["least"] = least;
    state.counters["ratio"] = bytes / least;
}

// One cell typed over, the cursor moved on: the cell's move, its glyph, the cursor's move.
void OneChangedCellAndTheCursor(benchmark::State& state) {
    ScreenWriter writer{TerminalTraits{}};
    Cells cells = EditorScreen();
    std::string out;
    writer.Render(StateOf(cells, 10, 5), out);
    size_t sent = 0, changes = 0;
    bool second = false;
    for (auto _ : state) {
        second = !second;
        Set(cells, 40, 12, second ? 'X' : 'Y', 0x4E);  // row 12 is yellow on red already
        out.clear();
        writer.Render(StateOf(cells, second ? 60 : 10, second ? 20 : 5), out);
        sent += out.size();
        ++changes;
        benchmark::DoNotOptimize(out.data());
    }
    // "\e[12;40H" + "X" + "\e[20;60H" (or "\e[5;10H"): 8 + 1 + 7.5 on average.
    const double least = 8 + 1 + 7.5;
    Report(state, static_cast<double>(sent) / static_cast<double>(changes), least);
}
BENCHMARK(OneChangedCellAndTheCursor);

// A whole screen of random characters in random colours, drawn from nothing.
void FullScreenOfMixedColours(benchmark::State& state) {
    std::mt19937 random(3);
    Cells cells{};
    for (auto& byte : cells) byte = static_cast<uint8_t>(random());
    // The least: every glyph, and a colour change wherever the colours change.
    double least = 0;
    int previous = -1;
    for (size_t cell = 0; cell < 2000; ++cell) {
        std::string glyph;
        platform::AppendUtf8(glyph, platform::Cp437ToUnicode(cells[cell * 2]));
        least += static_cast<double>(glyph.size());
        const int attribute = cells[cell * 2 + 1];
        const bool foregroundChanges = previous < 0 || (attribute & 0x0F) != (previous & 0x0F);
        const bool backgroundChanges = previous < 0 || (attribute & 0x70) != (previous & 0x70);
        const bool blinkChanges = previous < 0 || (attribute & 0x80) != (previous & 0x80);
        // "\e[" + "38;5;NNN" + ";" + "48;5;NNN" + ";5" + "m", as far as needed.
        if (foregroundChanges || backgroundChanges || blinkChanges) least += 3;
        if (foregroundChanges) least += 7;
        if (backgroundChanges) least += 7 + (foregroundChanges ? 1 : 0);
        if (blinkChanges) least += 2;
        previous = attribute;
    }
    ScreenWriter writer{TerminalTraits{}};
    std::string out;
    size_t sent = 0, screens = 0;
    for (auto _ : state) {
        writer.Forget();
        out.clear();
        writer.Render(StateOf(cells, 1, 1), out);
        sent += out.size();
        ++screens;
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, static_cast<double>(sent) / static_cast<double>(screens), least);
}
BENCHMARK(FullScreenOfMixedColours);

// The whole screen scrolled up by one row, a blank row entering at the bottom.
void ScreenScrolledByOneRow(benchmark::State& state) {
    const Cells before = EditorScreen();
    Cells after = before;
    std::copy(before.begin() + 160, before.end(), after.begin());
    for (int column = 1; column <= 80; ++column) Set(after, column, 25, ' ', 0x07);
    ScreenWriter writer{TerminalTraits{}};
    std::string out;
    size_t sent = 0, scrolls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writer.Forget();
        out.clear();
        writer.Render(StateOf(before, 10, 5), out);
        out.clear();
        state.ResumeTiming();
        writer.Render(StateOf(after, 10, 5), out);
        sent += out.size();
        ++scrolls;
    }
    // To the bottom row ("\e[25H"), scroll ("\n"; the blank row's colours are
    // those of row 25, drawn last), back to the cursor ("\e[5;10H").
    const double least = 5 + 1 + 7;
    Report(state, static_cast<double>(sent) / static_cast<double>(scrolls), least);
}
BENCHMARK(ScreenScrolledByOneRow);

// xterm's description: a one-cell delete, counted deletes and inserts, insert mode.
platform::RowShifts XtermShifts() {
    platform::RowShifts shifts;
    for (int count = 1; count <= platform::LongestShift; ++count) {
        shifts.Delete[static_cast<size_t>(count)] = count == 1 ? "\x1b[P" : "\x1b[" + std::to_string(count) + "P";
        shifts.Insert[static_cast<size_t>(count)] = "\x1b[" + std::to_string(count) + "@";
    }
    shifts.InsertModeOn = "\x1b[4h";
    shifts.InsertModeOff = "\x1b[4l";
    return shifts;
}

// The aerial view as it looks: 20 rows of marks in three colours, the
// position on row 21, the title on row 23, the cursor on the mark at the
// right edge.
Cells AerialScreen(int leftColumn) {
    Cells cells{};
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) Set(cells, column, row, ' ', 0x0F);
    }
    constexpr std::array<uint8_t, 3> markers = {0x0A, 0x0C, 0x0E};
    for (int row = 1; row <= 20; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const int number = (row + 19) * 240 + leftColumn + column - 1;
            Set(cells, column, row, 0xB0, markers[static_cast<size_t>(number % 3)]);
        }
    }
    const std::string position = " Loc: (Map " + std::to_string(29 * 240 + leftColumn + 79) + ")";
    for (int column = 1; column <= 80; ++column) {
        const size_t at = static_cast<size_t>(column - 1);
        Set(cells, column, 21, at < position.size() ? static_cast<uint8_t>(position[at]) : ' ', 0x1F);
    }
    return cells;
}

// One sideways step of the aerial view after another, with xterm's
// character delete: every row of marks moves one cell and the position
// changes. The least is computed from the two screens (see least_bytes.h).
void AerialViewSidewaysStep(benchmark::State& state) {
    ScreenWriter writer{TerminalTraits{}};
    writer.UseRowShifts(XtermShifts());
    LeastBytes reference;
    std::string out;
    Cells before = AerialScreen(1);
    writer.Render(StateOf(before, 80, 10), out);
    reference.For(before.data(), before.data(), 10, 80, true);
    double sent = 0, least = 0;
    int left = 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (left == 161) {  // at the grid's edge: back to the start, not counted
            left = 1;
            const Cells start = AerialScreen(left);
            writer.Render(StateOf(start, 80, 10), out);
            reference.For(before.data(), start.data(), 10, 80, true);
            before = start;
        }
        const Cells after = AerialScreen(++left);
        least += reference.For(before.data(), after.data(), 10, 80, true);
        out.clear();
        state.ResumeTiming();
        writer.Render(StateOf(after, 80, 10), out);
        sent += static_cast<double>(out.size());
        before = after;
    }
    Report(state, sent / static_cast<double>(state.iterations()), least / static_cast<double>(state.iterations()));
}
BENCHMARK(AerialViewSidewaysStep);

}  // namespace

BENCHMARK_MAIN();
