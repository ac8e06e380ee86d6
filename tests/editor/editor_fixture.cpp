#include "editor/editor_fixture.h"

#include "editor/editor.h"
#include "editor/grids.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"

namespace editor_testing {

void EditorScenario::SetUp() {
    Scenario::SetUp();
    WorldDir = Dir.string() + "/";
    Config = ConfigRecord{};
    WorldHeader = WorldHeaderRecord{};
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
    CurMap.HotSpotCount = static_cast<int16_t>(HotSpotList.size());
}

EditorState EditorScenario::StateAt(uint8_t column, uint8_t row) const {
    EditorState state;
    state.CursorColumn = column;
    state.CursorRow = row;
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
    Keys.PushKey(key::Esc);
    const MapWindowRect& w = WorldHeader.MapWindow;
    EditLoop(false, w.X1, w.Y1, w.X2, w.Y2);
}

std::string GridCommand(int column, int row) { return HotSpotGrid(column, row).Command.Get(); }

}  // namespace editor_testing
