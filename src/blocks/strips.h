#pragma once
// The map area kept as it stands, once whole and once as one thin strip per
// column and per row, so that a rectangle drawn over it is undone one strip at
// a time instead of a redraw of the map.
#include <array>
#include <cstdint>

#include "toolkit/screen.h"

class MapAreaStrips {
public:
    static constexpr uint8_t Columns = 80;
    static constexpr uint8_t Rows = 20;

    MapAreaStrips() = default;
    MapAreaStrips(const MapAreaStrips&) = delete;
    MapAreaStrips& operator=(const MapAreaStrips&) = delete;
    ~MapAreaStrips() { Release(); }

    void Save() {
        for (uint8_t x = 1; x <= Columns; ++x) SaveRegion(x, 1, x, Rows, ColumnStrips[x]);
        for (uint8_t y = 1; y <= Rows; ++y) SaveRegion(1, y, Columns, y, RowStrips[y]);
        SaveRegion(1, 1, Columns, Rows, Whole);
    }
    void PutColumnBack(uint8_t x) {
        if (x >= 1 && x <= Columns) RestoreRegion(x, 1, ColumnStrips[x]);
    }
    void PutRowBack(uint8_t y) {
        if (y >= 1 && y <= Rows) RestoreRegion(1, y, RowStrips[y]);
    }
    void PutAllBack() { RestoreRegion(1, 1, Whole); }
    const ScreenRegion& WholeArea() const { return Whole; }
    void Release() {
        for (auto& strip : ColumnStrips) FreeRegion(strip);
        for (auto& strip : RowStrips) FreeRegion(strip);
        FreeRegion(Whole);
    }

private:
    std::array<ScreenRegion, Columns + 1> ColumnStrips;  // 1..80
    std::array<ScreenRegion, Rows + 1> RowStrips;        // 1..20
    ScreenRegion Whole;
};
