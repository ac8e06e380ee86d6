// Leaving the current map for another one: the neighbours on the grid, a
// "GN" hot spot and a jump by number. Each runs the save prompt first and
// stays on the current map when the save fails.
#include <algorithm>

#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/recovery.h"
#include "editor/status.h"
#include "mapstore/mapfile.h"
#include "shell/config.h"
#include "spots/hotspots.h"
#include "toolkit/lineedit.h"
#include "toolkit/picklist.h"
#include "toolkit/text.h"

namespace {

constexpr int GridRows = 60;
constexpr int GridColumns = 240;

bool ConfirmCreateMap() {
    PickItems[1] = "Create new map";
    PickItems[2] = "[Back]";
    PickCount = 2;
    return RunPickList() == 1;
}

uint16_t CurrentMapNumber() { return MapNumberOf(CurRow, CurCol); }

// CurMap and the hot-spot list describe the map still on the screen again.
void RereadCurrentMap() { ReadMap(CurrentMapNumber()); }

void SetGridPosition(uint16_t number) {
    CurRow = static_cast<uint16_t>((number - 1) / GridColumns + 1);
    CurCol = static_cast<uint16_t>((number - 1) % GridColumns + 1);
}

bool SaveCurrentMap(EditorState& s, const EditRect& rect) {
    HideCursorArrows();
    return SaveChanges(false, rect, s.Name, s.RandomKre, s.Chance);
}

// The value of a text with every blank taken out.
int32_t ValueWithoutBlanks(std::string text) {
    std::erase(text, ' ');
    return TextToInt(text);
}

struct GoTarget {
    int32_t Number = 0;
    int32_t Column = 0;
    int32_t Row = 0;
};

// "GN", one further character, the map number, ",", the column, ",", the row.
GoTarget ParseGoCommand(const std::string& command) {
    GoTarget target;
    const size_t firstComma = command.find(',');
    if (firstComma == std::string::npos || firstComma < 3) return target;
    target.Number = TextToInt(command.substr(3, firstComma - 3));
    const size_t secondComma = command.find(',', firstComma + 1);
    if (secondComma == std::string::npos) {
        target.Column = ValueWithoutBlanks(command.substr(firstComma + 1));
        return target;
    }
    target.Column = ValueWithoutBlanks(command.substr(firstComma + 1, secondComma - firstComma - 1));
    target.Row = ValueWithoutBlanks(command.substr(secondComma + 1));
    return target;
}

}  // namespace

void TakeCurrentMap(EditorState& state, const EditRect& rect) {
    state.Name = CurMap.Name.Get();
    state.RandomKre = CurMap.RandomKre.Get();
    state.Chance = CurMap.Chance;
    DrawMap();
    // Reached without the aerial view, the map is opened all the same: work on
    // it that a cut-off kept is offered here too.
    OfferRecovery(false, rect, state);
}

bool GoToNeighbourMap(bool isTemplate, EditorState& s, const EditRect& rect, int rowStep,
                      int columnStep) {
    if (isTemplate) return false;
    const int row = CurRow + rowStep;
    const int column = CurCol + columnStep;
    if (row < 1 || row > GridRows || column < 1 || column > GridColumns) return false;
    const auto target = MapNumberOf(static_cast<uint16_t>(row), static_cast<uint16_t>(column));
    MapIndexEntry entry;
    if (!FindMapEntry(target, entry) && Config.PromptCreate && !ConfirmCreateMap()) return false;
    if (!SaveCurrentMap(s, rect)) return false;
    const uint16_t oldRow = CurRow;
    const uint16_t oldColumn = CurCol;
    CurRow = static_cast<uint16_t>(row);
    CurCol = static_cast<uint16_t>(column);
    if (!EnterMap(target)) {
        CurRow = oldRow;
        CurCol = oldColumn;
        RereadCurrentMap();
        return false;
    }
    TakeCurrentMap(s, rect);
    return true;
}

void FollowGoCommand(const std::string& command, EditorState& s, const EditRect& rect) {
    const GoTarget target = ParseGoCommand(command);
    if (target.Number <= 0) return;
    if (!SaveCurrentMap(s, rect)) return;
    const bool placeOk = target.Column >= 1 && target.Column <= 80 && target.Row >= 1 && target.Row <= 20;
    if (target.Number > 65535 || !placeOk || !ReadMap(static_cast<uint16_t>(target.Number))) {
        RereadCurrentMap();
        return;
    }
    // A place beyond a window smaller than the map area is brought to its edge.
    s.CursorColumn = static_cast<uint8_t>(std::min<int>(rect.X1 + target.Column - 1, rect.X2));
    s.CursorRow = static_cast<uint8_t>(std::min<int>(rect.Y1 + target.Row - 1, rect.Y2));
    SetGridPosition(static_cast<uint16_t>(target.Number));
    TakeCurrentMap(s, rect);
}

void JumpToMapByNumber(EditorState& s, const EditRect& rect) {
    const std::string current = IntToText(CurrentMapNumber());
    const int32_t number = TextToInt(InputBox("Go Where?", "Map #", current, 5));
    if (number <= 0) return;
    if (!SaveCurrentMap(s, rect)) return;
    if (number > 65535 || !ReadMap(static_cast<uint16_t>(number))) {
        RereadCurrentMap();
        return;
    }
    SetGridPosition(static_cast<uint16_t>(number));
    TakeCurrentMap(s, rect);
}
