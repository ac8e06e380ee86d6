/*
 * Builds a new world directory with a blank map for each test and gives the tests their ways into
 * the editor. Map data goes into CurMap and the hot-spot list first, and DrawMap then carries it
 * to the screen and the grids, so anything stored later needs another draw. Keys go straight to
 * HandleKey through Press, or through the queue to EditLoop through the Run methods. Rect and the
 * window in WorldHeader describe the same area and have to be changed together.
 */
#include "editor/editor_fixture.h"

#include "editor/editor.h"
#include "editor/grids.h"
#include "items/itemfile.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"

namespace editor_testing {

void EditorScenario::SetUp() {
    Scenario::SetUp();
    World = Dir / "WORLD1";
    std::filesystem::create_directory(World);
    WorldDir = World.string() + "/";
    // Set back to the defaults here, so a test changes Config after this set-up and the change
    // does not reach the next test.
    Config = ConfigRecord{};
    CreateDefaultWorld();
    CurRow = 30;
    CurCol = 120;
    MakeBlankMap();
}

void EditorScenario::MakeBlankMap() {
    CurMap = MapRecord{};
    CurMap.Name.Set("Test");
    CurMap.RandomKre.Set("RANDOM");
    FreeHotSpotList();
}

void EditorScenario::DrawWithWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    // DrawMap takes no window and Press hands Rect to the editor, so both are set. Nothing is
    // written to the world's file, unlike in UseWindow.
    WorldHeader.MapWindow = {x1, y1, x2, y2};
    Rect = {x1, y1, x2, y2};
    DrawMap();
}

void EditorScenario::AddStoredHotSpot(uint8_t column, uint8_t row, const std::string& command) {
    HotSpot spot;
    spot.Column = column;
    spot.Row = row;
    spot.Command.Set(command);
    HotSpotList.push_back(spot);
    // The count is kept equal to the list's length, duplicates and positions off the map included.
    CurMap.HotSpotCount = static_cast<int16_t>(HotSpotList.size());
}

EditorState EditorScenario::StateAt(uint8_t column, uint8_t row) const {
    EditorState state;
    state.CursorColumn = column;
    state.CursorRow = row;
    // The name, random KRE and chance are taken as they are at this moment; a later change to
    // CurMap does not reach the state.
    state.Name = CurMap.Name.Get();
    state.RandomKre = CurMap.RandomKre.Get();
    state.Chance = CurMap.Chance;
    return state;
}

void EditorScenario::Press(EditorState& state, uint16_t key, bool isTemplate) {
    HandleKey(key, isTemplate, state, Rect);
}

void EditorScenario::Press(EditorState& state, std::initializer_list<uint16_t> keys, bool isTemplate) {
    for (uint16_t k : keys) HandleKey(k, isTemplate, state, Rect);
}

void EditorScenario::RunEditor(std::initializer_list<uint16_t> keys) {
    Keys.PushKeys(keys);
    const MapWindowRect& w = WorldHeader.MapWindow;
    EditLoop(false, w.X1, w.Y1, w.X2, w.Y2);
    // A key left over means that the editor was left too early or that a box expected by the test
    // never opened.
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

void EditorScenario::RunTemplateEditor(std::initializer_list<uint16_t> keys) {
    Keys.PushKeys(keys);
    Rect = {1, 1, 80, 20};
    EditLoop(true, 1, 1, 80, 20);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

void EditorScenario::OpenMap(uint16_t row, uint16_t column) {
    CurRow = row;
    CurCol = column;
    // The position is set before this because SaveMap is given no map number.
    if (!ReadMap(MapNumberOf(row, column))) {
        ASSERT_TRUE(SaveMap());
    }
    const MapWindowRect& w = WorldHeader.MapWindow;
    Rect = {w.X1, w.Y1, w.X2, w.Y2};
    DrawMap();
}

void EditorScenario::UseWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    WorldHeader.MapWindow = {x1, y1, x2, y2};
    ASSERT_TRUE(SaveWorldHeader());
    Rect = {x1, y1, x2, y2};
}

std::vector<uint8_t> EditorScenario::WorldBytes(const std::string& name) const {
    return testing_support::ReadFileBytes(World / name);
}

uint32_t EditorScenario::MapOffset(uint16_t number) const {
    MapIndexEntry entry;
    EXPECT_TRUE(FindMapEntry(number, entry)) << number;
    return static_cast<uint32_t>(entry.Offset);
}

std::vector<uint8_t> EditorScenario::StoredCell(uint16_t number, int column, int row) const {
    const std::vector<uint8_t> file = WorldBytes("VMAP.DAT");
    // Cells start 43 bytes into the record and run down each column, 20 cells of 5 bytes making
    // 100. Cell (41,10) is at 43 + 4000 + 45 = 4088. A file too short for the cell gives an empty
    // result.
    const size_t at = MapOffset(number) + 43 + (column - 1) * 100 + (row - 1) * 5;
    if (at + 5 > file.size()) return {};
    return {file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 5)};
}

std::string GridCommand(int column, int row) { return HotSpotGrid(column, row).Command.Get(); }

void WriteThreeItems() {
    std::vector<uint8_t> bytes;
    for (int n = 1; n <= 3; ++n) {
        ItemRecord record = DefaultItem;
        record.Symbol = static_cast<uint8_t>('0' + n);
        // The records are written as they lie in memory, one after another, so ItemRecord must
        // have the very layout of the file.
        const auto* p = reinterpret_cast<const uint8_t*>(&record);
        bytes.insert(bytes.end(), p, p + sizeof record);
    }
    testing_support::WriteFileBytes(WorldFile("ITEMS.DAT"), bytes);
}

}  // namespace editor_testing
