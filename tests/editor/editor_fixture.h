#pragma once
// A world directory, a map in memory and on the screen, and helpers to run the
// map editor over it.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/keys.h"
#include "mapstore/mapfile.h"
#include "support/scenario.h"

namespace editor_testing {

// Keys as the BIOS gives them.
namespace key {
inline constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
inline constexpr uint16_t Home = 0x4700, End = 0x4F00, PgUp = 0x4900, PgDn = 0x5100;
inline constexpr uint16_t Insert = 0x5200, Delete = 0x5300, Backspace = 0x0E08;
inline constexpr uint16_t Enter = 0x1C0D, Esc = 0x011B, Tab = 0x0F09;
inline constexpr uint16_t CtrlLeft = 0x7300, CtrlRight = 0x7400, CtrlUp = 0x8D00, CtrlDown = 0x9100;
inline constexpr uint16_t CtrlPgUp = 0x8400, CtrlPgDn = 0x7600, CtrlHome = 0x7700, CtrlEnd = 0x7500;
inline constexpr uint16_t CtrlN = 0x310E, CtrlP = 0x1910;
inline constexpr uint16_t AltU = 0x1600, AltG = 0x2200, AltY = 0x1500, AltI = 0x1700;
inline constexpr uint16_t AltQ = 0x1000, AltLeft = 0x9B00, AltRight = 0x9D00;
inline constexpr uint16_t F1 = 0x3B00, AltF1 = 0x6800, CtrlF1 = 0x5E00;
}  // namespace key

class EditorScenario : public testing_support::Scenario {
protected:
    void SetUp() override;

    // CurMap becomes a map of blanks in 0Fh named "Test" (random KRE "RANDOM",
    // chance 0) at the current grid position; the hot-spot list is emptied.
    void MakeBlankMap();
    // Puts CurMap on the screen and into the grids with the given window.
    void DrawWithWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
    // A hot spot in the hot-spot list (as read from the file).
    void AddStoredHotSpot(uint8_t column, uint8_t row, const std::string& command);
    // The editor state the loop starts with for the rectangle.
    EditorState StateAt(uint8_t column, uint8_t row) const;

    void Press(EditorState& state, uint16_t key, bool isTemplate = false);
    void Press(EditorState& state, std::initializer_list<uint16_t> keys, bool isTemplate = false);

    // Runs the editor over the world's map window with exactly these keys
    // (the last of them must leave it).
    void RunEditor(std::initializer_list<uint16_t> keys);
    // The same for the template, over the whole map area.
    void RunTemplateEditor(std::initializer_list<uint16_t> keys);

    // Opens the grid position as the world menu does (a blank map is written
    // where there is none) and draws it with the world's window.
    void OpenMap(uint16_t row, uint16_t column);
    // Sets the world's map window (no maps may exist yet for it to be written).
    void UseWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);

    std::vector<uint8_t> WorldBytes(const std::string& name) const;
    // Offset of a map's record in VMAP.DAT.
    uint32_t MapOffset(uint16_t number) const;
    // The character, attribute, item, special and hard byte stored for a cell.
    std::vector<uint8_t> StoredCell(uint16_t number, int column, int row) const;

    EditRect Rect{1, 1, 80, 20};
    std::filesystem::path World;
};

std::string GridCommand(int column, int row);

// An ITEMS.DAT of three default items with the symbols 1, 2 and 3.
void WriteThreeItems();

}  // namespace editor_testing
