// Ctrl+N: the map's name, the chance of its random KRE and which KRE it is,
// each typed in place on the map line: the fields stand where the line shows
// them, which moves with the length of the name and of the map number.
#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/status.h"
#include "platform/console.h"
#include "toolkit/lineedit.h"
#include "toolkit/text.h"

namespace {

constexpr uint8_t MapLineRow = 21;

void EditName(EditorState& s) {
    ShowPrompt("Name this map screen");
    ShowMapStatus(PadRight(s.Name, 20), s.RandomKre, IntToText(s.Chance), true);
    platform::ConGotoXY(7, MapLineRow);
    s.Name = EditLine(s.Name, 20);
}

void EditChance(EditorState& s) {
    ShowPrompt("Chances of running a random KRE are 1 in (1 to 65535, 0 = never)");
    // While the chance is typed a never-running KRE is shown as 1 in 1.
    const std::string shown = IntToText(s.Chance == 0 ? 1 : s.Chance);
    const MapLineFields fields = ShowMapStatus(s.Name, s.RandomKre, PadRight(shown, 5), true);
    platform::ConGotoXY(fields.Chance, MapLineRow);
    s.Chance = static_cast<uint16_t>(TextToInt(EditLine(IntToText(s.Chance), 5)));
}

void EditRandomKre(EditorState& s) {
    ShowPrompt("Which random KRE to run");
    const std::string chance = IntToText(s.Chance);
    const MapLineFields fields = ShowMapStatus(s.Name, PadRight(s.RandomKre, 17), chance, true);
    platform::ConGotoXY(fields.RandomKre, MapLineRow);
    s.RandomKre = EditLine(TrimRight(s.RandomKre, ' '), 17);
}

}  // namespace

void NameMap(EditorState& state) {
    EditName(state);
    EditChance(state);
    if (state.Chance > 0) EditRandomKre(state);
    ClearPromptLine();
    ShowMapStatus(state.Name, state.RandomKre, IntToText(state.Chance), true);
}
