// The mouse in the map editor: a click in the map window puts the cursor
// there; any other mouse event is no command and draws nothing.
#include <gtest/gtest.h>

#include <vector>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "platform/mouse.h"
#include "shell/worldfile.h"
#include "toolkit/screen.h"

namespace editor_testing {
namespace {

using platform::MouseAction;
using platform::MouseButton;
using platform::MouseEvent;

MouseEvent Event(MouseAction action, MouseButton button, int column, int row) {
    MouseEvent event;
    event.Action = action;
    event.Button = button;
    event.Column = column;
    event.Row = row;
    return event;
}

class EditorMouse : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        DrawWithWindow(1, 1, 80, 20);
    }
};

TEST_F(EditorMouse, AClickInTheRectangleMovesTheCursorThere) {
    Rect = {10, 5, 30, 15};
    MouseEvent shiftClick = Event(MouseAction::Press, MouseButton::Left, 12, 6);
    shiftClick.Shift = true;
    struct Case {
        const char* Name;
        MouseEvent Mouse;
        int Column, Row;
    };
    const std::vector<Case> cases = {
        {"inside", Event(MouseAction::Press, MouseButton::Left, 12, 6), 12, 6},
        {"top left corner", Event(MouseAction::Press, MouseButton::Left, 10, 5), 10, 5},
        {"bottom right corner", Event(MouseAction::Press, MouseButton::Left, 30, 15), 30, 15},
        {"left of it", Event(MouseAction::Press, MouseButton::Left, 9, 6), 20, 10},
        {"right of it", Event(MouseAction::Press, MouseButton::Left, 31, 6), 20, 10},
        {"above it", Event(MouseAction::Press, MouseButton::Left, 12, 4), 20, 10},
        {"below it: the status lines", Event(MouseAction::Press, MouseButton::Left, 12, 25), 20, 10},
        {"right button", Event(MouseAction::Press, MouseButton::Right, 12, 6), 20, 10},
        {"Shift held", shiftClick, 20, 10},
        {"wheel", Event(MouseAction::WheelDown, MouseButton::None, 12, 6), 20, 10},
    };
    for (const Case& c : cases) {
        EditorState state = StateAt(20, 10);
        const std::vector<uint8_t> before = Snapshot();
        platform::RecordMouseEvent(c.Mouse);
        Press(state, platform::MouseKey);
        EXPECT_EQ(state.CursorColumn, c.Column) << c.Name;
        EXPECT_EQ(state.CursorRow, c.Row) << c.Name;
        EXPECT_EQ(Snapshot(), before) << c.Name << ": the mouse drew on the screen";
    }
}

// Through the editor's loop: a click places the cursor, typing lands there,
// and a click on the save prompt's first item saves.
TEST_F(EditorMouse, ClickTypeAndSaveByClicking) {
    OpenMap(30, 120);
    const uint16_t number = MapNumberOf(30, 120);
    Keys.PushClick(12, 7);
    Keys.PushKeys({0x1E61, key::Esc});
    Keys.PushClick(40, 11);  // "Save Changes"
    const MapWindowRect& w = WorldHeader.MapWindow;
    EditLoop(false, w.X1, w.Y1, w.X2, w.Y2);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(StoredCell(number, 12, 7)[0], 'a');
    EXPECT_EQ(StoredCell(number, 40, 10)[0], ' ');
}

}  // namespace
}  // namespace editor_testing
