#pragma once
// A map drawn over the whole map area, cells with everything a cell can hold,
// and the keys that mark a block and choose what to do with it.
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "platform/keyboard.h"
#include "toolkit/screen.h"

namespace block_testing {

using namespace editor_testing;

inline constexpr uint16_t Space = 0x3920;

// The key a US keyboard gives for a plain character.
inline uint16_t Letter(char c) { return platform::BiosKeyForAscii(static_cast<uint8_t>(c)); }

// What a cell holds, on the screen and in the grids.
struct CellContent {
    uint8_t Char = ' ';
    uint8_t Attr = 0x0F;
    uint8_t Item = 0;
    uint8_t Special = 0;
    uint8_t Hard = 0;
    std::string Command;

    bool operator==(const CellContent&) const = default;
};

inline void PutCell(int column, int row, const CellContent& cell) {
    CurColour = cell.Attr;
    PutChar(static_cast<uint8_t>(column), static_cast<uint8_t>(row), cell.Char);
    ItemGrid(column, row) = cell.Item;
    SpecialGrid(column, row) = cell.Special;
    HardGrid(column, row) = cell.Hard;
    HotSpot spot;
    spot.Command.SetClean(cell.Command);
    HotSpotGrid(column, row) = spot;
}

inline CellContent CellOf(int column, int row) {
    return {ReadChar(static_cast<uint8_t>(column), static_cast<uint8_t>(row)),
            ReadAttr(static_cast<uint8_t>(column), static_cast<uint8_t>(row)),
            ItemGrid(column, row),
            SpecialGrid(column, row),
            HardGrid(column, row),
            HotSpotGrid(column, row).Command.Get()};
}

inline std::ostream& operator<<(std::ostream& out, const CellContent& c) {
    return out << "{char " << int{c.Char} << ", attr " << int{c.Attr} << ", item " << int{c.Item}
               << ", special " << int{c.Special} << ", hard " << int{c.Hard} << ", \"" << c.Command
               << "\"}";
}

// A distinct content for cell k of a block.
inline CellContent Sample(int k) {
    return {static_cast<uint8_t>('a' + k), static_cast<uint8_t>(0x10 + k), static_cast<uint8_t>(k + 1),
            static_cast<uint8_t>(k % 5 + 1), static_cast<uint8_t>(k % 2), "K" + std::to_string(k)};
}

class BlockScenario : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        DrawWithWindow(1, 1, 80, 20);
    }

    // Fills the block (c1, r1), w wide and h high, with Sample(0), Sample(1), ...
    // row by row.
    void FillSamples(int c1, int r1, int w, int h) {
        for (int i = 0; i < h; ++i) {
            for (int j = 0; j < w; ++j) PutCell(c1 + j, r1 + i, Sample(i * w + j));
        }
    }

    // Space at the cursor, stretched w wide and h high, Space.
    static std::vector<uint16_t> Mark(int w, int h) {
        std::vector<uint16_t> keys{Space};
        for (int j = 1; j < w; ++j) keys.push_back(key::Right);
        for (int i = 1; i < h; ++i) keys.push_back(key::Down);
        keys.push_back(Space);
        return keys;
    }

    void Push(const std::vector<uint16_t>& keys) { Keys.Keys.insert(Keys.Keys.end(), keys.begin(), keys.end()); }
    void Push(std::initializer_list<uint16_t> keys) { Keys.PushKeys(keys); }

    // Alt+B at the cursor with the keys queued before; all of them must be taken.
    void RunBlockMode(EditorState& state, bool isTemplate = false) {
        Press(state, 0x3000, isTemplate);
        EXPECT_EQ(Keys.KeysLeft(), 0u);
    }

    // The map area's bytes (rows 1..20).
    std::vector<uint8_t> MapArea() const {
        const std::vector<uint8_t> all = Snapshot();
        return {all.begin(), all.begin() + 20 * 160};
    }

    // Whether any row of a screen seen at a key wait holds the text.
    bool ShotShows(size_t shot, const std::string& text) const {
        for (int row = 1; row <= 25; ++row) {
            std::string line;
            for (int column = 1; column <= 80; ++column) line += static_cast<char>(ShotChar(shot, column, row));
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    bool AnyShotShows(const std::string& text) const {
        for (size_t shot = 0; shot < Screens.size(); ++shot) {
            if (ShotShows(shot, text)) return true;
        }
        return false;
    }
    std::string ShotText(size_t shot, int column, int row, int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>(ShotChar(shot, column + i, row));
        return s;
    }
};

}  // namespace block_testing
