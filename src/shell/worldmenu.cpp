/*
 * Runs the menus of the open world on one shared pick list: a menu fills PickItems and PickCount,
 * then acts on the number RunPickList returns. Maps are reached through the aerial view, while the
 * information menu changes WorldHeader in memory and writes it out when it is left. Template
 * editing and window selection take over the whole screen, so they end by redrawing the title
 * screen.
 */
#include "shell/worldmenu.h"

#include "blocks/select.h"
#include "editor/recovery.h"
#include "editor/editor.h"
#include "mapstore/aerial.h"
#include "mapstore/mapfile.h"
#include "platform/console.h"
#include "platform/video.h"
#include "shell/startup.h"
#include "shell/worldfile.h"
#include "toolkit/lineedit.h"
#include "toolkit/picklist.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

constexpr uint8_t MaxWorldName = 20;

// Items are stored from index 1 and blank lines count, so a result is the item's place in the
// list: with a blank third line, "Select another world" is 4.
void SetPickItems(std::initializer_list<const char*> items) {
    uint8_t item = 0;
    for (const char* text : items) PickItems[++item] = text;
    PickCount = item;
}

void ClearWholeScreen() {
    CurColour = 0x0F;
    platform::ConWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::ConClrScr();
}

// Opens each position the author chooses in the aerial view in the editor; a
// position without a map gets one first.
void EditWorld(AerialViewState& aerial) {
    while (AerialView(1, 1, 80, 20, aerial)) {
        // When the map cannot be entered, nothing is drawn and the author is back in the aerial
        // view.
        if (!EnterMap(MapNumberOf(CurRow, CurCol))) continue;
        DrawMap();
        const MapWindowRect& window = WorldHeader.MapWindow;
        EditLoop(false, window.X1, window.Y1, window.X2, window.Y2);
    }
}

void RenameWorld() {
    WorldHeader.Name.Set(InputBox("Name of World", "", WorldHeader.Name.Get(), MaxWorldName));
}

void EditTemplate() {
    ClearWholeScreen();
    // The template is edited over its full 80 by 20 cells, whatever the map window is.
    EditLoop(true, 1, 1, 80, 20);
    ShowTitleScreen();
}

// Told when the map window is wanted on a world whose maps already have its size.
void ShowWindowRefusal() {
    ScreenRegion saved;
    SaveRegion(1, 7, 80, 16, saved);
    const uint16_t keptShape = GetCursorShape();
    const platform::ConsoleView keptConsole = platform::SaveConsoleView();
    CurColour = 0x4C;
    DrawBox(1, 7, 80, 16, 1);
    // One cell inside the frame on each side, so that clearing leaves the box standing.
    platform::ConWindow(2, 8, 79, 15);
    platform::ConClrScr();
    CurColour = 0x4F;
    platform::ConWriteLine();
    WriteColoured(" `BProblem: `FThis feature can only be used on a world with `ANO `Fmap screens.\r\n");
    platform::ConWriteLine();
    WriteColoured(" `BReason: `FThere are already map screens in this world of a particular\r\n");
    WriteColoured(" width and height that cannot be changed without wrecking the integrity\r\n");
    WriteColoured(" of the VMAP.DAT file.\r\n");
    WriteColoured(PadLeft("`AHit any key", 75));
    SetCursorShape(HiddenCursor);
    WaitForAnyKey();
    RestoreRegion(1, 7, saved);
    FreeRegion(saved);
    SetCursorShape(keptShape);
    platform::RestoreConsoleView(keptConsole);
}

void SetMapWindow() {
    if (MapCount > 0) {
        ShowWindowRefusal();
        return;
    }
    ClearWholeScreen();
    DrawTemplate();
    MapWindowRect& window = WorldHeader.MapWindow;
    // The reference hands SelectBlock the header's own fields; a true result also marks the window
    // as the author's, to be stored as it stands.
    if (SelectBlock(window.X1, window.Y1, window.X2, window.Y2, 1, 1, 80, 20)) MapWindowSetByAuthor();
    ShowTitleScreen();
}

}  // namespace

void WorldMenu() {
    AerialViewState aerial;
    SetAsideOrphanRecoveries();
    for (;;) {
        SetPickItems({"Edit World!", "World Information", "", "`3Select another world"});
        switch (RunPickList()) {
        case 1: EditWorld(aerial); break;
        case 2:
            WorldInfoMenu();
            // The name, template or window may have changed, so the aerial view has to set itself
            // up again.
            aerial.IsSetUp = false;
            break;
        case 4: return;
        default: break;
        }
    }
}

void WorldInfoMenu() {
    if (RedrawTitle) ShowTitleScreen();
    for (bool back = false; !back;) {
        SetPickItems({"World Name", "", "Edit Template Screen", "Set Maps Window", "", "`3Back"});
        switch (RunPickList()) {
        case 1: RenameWorld(); break;
        case 3: EditTemplate(); break;
        case 4: SetMapWindow(); break;
        case 6: back = true; break;
        default: break;
        }
    }
    SaveWorldHeader();
    SaveMapIndex();
}
