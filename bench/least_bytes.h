#pragma once
// The least bytes that bring a terminal of xterm's kind (256 colours,
// character delete and insert, auto-wrap off) from one screen to the next:
// the reference the benchmarks set what the writer sends against.
//
// Rows are brought right one after another. A row that moved one cell
// sideways as a whole costs a delete or an insert and its new cell; any other
// changed row costs its changed cells. Between them the shortest move from
// where the cursor is known to stand (after the terminal's last column it is
// not known), or writing the cells between again where that is shorter; a
// colour sequence only where the colours change, with only the colour that
// changes; at the end the move to the cursor.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/cellstyle.h"
#include "platform/cp437.h"

class LeastBytes {
public:
    // Both screens are 80 x 25 cells, character then attribute.
    double For(const uint8_t* before, const uint8_t* after, int cursorRow, int cursorColumn, bool cursorShown) {
        Bytes = 0;
        Before = before;
        After = after;
        for (int row = 1; row <= 25; ++row) BringRow(row);
        if (cursorShown) MoveTo(cursorRow, cursorColumn);
        return Bytes;
    }

private:
    static constexpr double DeleteBytes = 3;  // "\e[P"
    static constexpr double InsertBytes = 4;  // "\e[1@": the description has no one-cell insert

    static size_t At(int row, int column) { return static_cast<size_t>(((row - 1) * 80 + column - 1) * 2); }

    bool Same(const uint8_t* a, int aColumn, const uint8_t* b, int bColumn, int row) const {
        return a[At(row, aColumn)] == b[At(row, bColumn)] && a[At(row, aColumn) + 1] == b[At(row, bColumn) + 1];
    }

    bool MovedBy(int row, int step) const {
        for (int column = 1; column <= 80; ++column) {
            const int from = column + step;
            if (from >= 1 && from <= 80 && !Same(After, column, Before, from, row)) return false;
        }
        return true;
    }

    void BringRow(int row) {
        bool changed = false;
        for (int column = 1; column <= 80 && !changed; ++column) changed = !Same(After, column, Before, column, row);
        if (!changed) return;
        if (MovedBy(row, 1)) {
            MoveTo(row, 1);
            Bytes += DeleteBytes;
            Put(row, 80);
            return;
        }
        if (MovedBy(row, -1)) {
            MoveTo(row, 1);
            Bytes += InsertBytes;
            Put(row, 1);
            return;
        }
        for (int column = 1; column <= 80; ++column) {
            if (!Same(After, column, Before, column, row)) Put(row, column);
        }
    }

    static double Digits(int number) { return static_cast<double>(std::to_string(number).size()); }

    double MoveBytes(int row, int column) const {
        if (row == Row && column == Column) return 0;
        double best = 3 + (row != 1 || column != 1 ? Digits(row) : 0) + (column != 1 ? 1 + Digits(column) : 0);
        auto relative = [](int distance) { return 3 + (distance == 1 ? 0 : Digits(distance)); };
        if (row == Row && Column > 0) {
            if (column == 1) best = std::min(best, 1.0);
            best = std::min(best, relative(std::abs(column - Column)));
        }
        if (column == 1 && Row > 0 && row == Row + 1) best = std::min(best, Column == 1 ? 1.0 : 2.0);
        if (column == Column && Row > 0) best = std::min(best, relative(std::abs(row - Row)));
        return best;
    }

    void MoveTo(int row, int column) {
        double bytes = MoveBytes(row, column);
        if (row == Row && Column > 0 && Column < column) {
            double bridge = 0;
            for (int between = Column; between < column && bridge < bytes; ++between) {
                const auto look = LookAt(row, between);
                if (look.Foreground != Foreground || look.Background != Background) bridge = bytes;
                bridge += GlyphBytes(look.Glyph);
            }
            bytes = std::min(bytes, bridge);
        }
        Bytes += bytes;
        Row = row;
        Column = column;
    }

    platform::CellLook LookAt(int row, int column) const {
        return platform::LookOfCell(After[At(row, column)], After[At(row, column) + 1], platform::ColourDepth::Full, true);
    }

    static double GlyphBytes(char32_t glyph) {
        std::string bytes;
        platform::AppendUtf8(bytes, glyph);
        return static_cast<double>(bytes.size());
    }

    void Put(int row, int column) {
        MoveTo(row, column);
        const platform::CellLook look = LookAt(row, column);
        const bool foreground = look.Glyph != U' ' && look.Foreground != Foreground;
        const bool background = look.Background != Background;
        if (foreground || background) {
            // "\e[" "38;5;N" ";" "48;5;M" "m"
            Bytes += 3 + (foreground ? 5 + Digits(look.Foreground) : 0) + (background ? 5 + Digits(look.Background) : 0) +
                     (foreground && background ? 1 : 0);
            if (foreground) Foreground = look.Foreground;
            Background = look.Background;
        }
        Bytes += GlyphBytes(look.Glyph);
        Column = column < 80 ? column + 1 : 0;
    }

    const uint8_t* Before = nullptr;
    const uint8_t* After = nullptr;
    double Bytes = 0;
    int Row = 0, Column = 0;
    int Foreground = -2, Background = -2;
};
