#include "toolkit/lineedit.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/mouse.h"
#include "shell/config.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"
#include "toolkit/keycodes.h"

namespace {

constexpr uint8_t OldTextColour = 48;
constexpr uint8_t EditColour = 79;
constexpr uint8_t DoneColour = 15;
constexpr uint8_t BoxColour = 25;
constexpr uint8_t TitleColour = 31;
constexpr uint8_t PromptColour = 23;


constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

// The input box is centred on columns 40-41 and at most 79 columns wide, which
// leaves this many cells for the prompt and the field together.
constexpr size_t BoxContentCells = 75;
constexpr char CutMark = static_cast<char>(0xAE);

LineProgramRunner Runner = nullptr;

struct Key {
    uint8_t Char;  // 0 for an extended key
    uint8_t Scan;  // the extended key's scan code
};

struct LineField {
    std::string Text;
    uint8_t Max = 0;
    int Column = 1;   // origin as the console cursor gives it (window-relative)
    int Row = 1;
    int ScreenX = 1;  // the same origin on the screen
    int ScreenY = 1;
    size_t Cursor = 0;
    bool FirstKeyPending = true;
    bool InsertMode = true;
};

Key ReadKey() {
    const uint8_t c = ReadKeyChar();
    if (c != 0) return {c, 0};
    return {0, ReadKeyChar()};
}

// Cells past the right edge of the screen are not written: a field that runs
// off the screen must not wrap onto the next row.
void PutFieldCell(const LineField& field, size_t offset, uint8_t character) {
    const int x = field.ScreenX + static_cast<int>(offset);
    if (x > ScreenColumns) return;
    PutChar(static_cast<uint8_t>(x), static_cast<uint8_t>(field.ScreenY), character);
}

void WriteFieldText(const LineField& field, const std::string& text, size_t offset = 0) {
    for (size_t i = 0; i < text.size(); ++i) {
        PutFieldCell(field, offset + i, static_cast<uint8_t>(text[i]));
    }
}

void WriteFieldBlanks(const LineField& field, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) PutFieldCell(field, i, ' ');
}

void PlaceCursor(const LineField& field, size_t offset) {
    platform::ConGotoXY(field.Column + static_cast<int>(offset), field.Row);
}

LineField OpenField(const std::string& text, uint8_t max) {
    LineField field;
    field.Text = text;
    field.Max = max;
    field.Column = platform::ConWhereX();
    field.Row = platform::ConWhereY();
    field.ScreenX = platform::ConWindowLeft() + field.Column - 1;
    field.ScreenY = platform::ConWindowTop() + field.Row - 1;
    field.Cursor = text.size();
    return field;
}

void DrawInitialField(const LineField& field) {
    CurColour = OldTextColour;
    WriteFieldText(field, field.Text);
    CurColour = EditColour;
    WriteFieldBlanks(field, field.Text.size(), field.Max);
    PlaceCursor(field, field.Cursor);
}

void RedrawField(const LineField& field) {
    CurColour = EditColour;
    WriteFieldText(field, field.Text);
    PlaceCursor(field, field.Cursor);
}

void ClearField(LineField& field) {
    CurColour = EditColour;
    WriteFieldBlanks(field, 0, field.Text.size());
    field.Text.clear();
    field.Cursor = 0;
}

// The cell behind the new end is blanked so that no stale character stays.
void RemoveCharacter(LineField& field, size_t index) {
    field.Text.erase(index, 1);
    PutFieldCell(field, field.Text.size(), ' ');
}

void TypeCharacter(LineField& field, uint8_t character) {
    if (field.Cursor >= field.Max) return;
    const char c = static_cast<char>(character);
    if (field.InsertMode) {
        if (field.Text.size() >= field.Max) return;
        field.Text.insert(field.Cursor, 1, c);
    } else if (field.Cursor < field.Text.size()) {
        field.Text[field.Cursor] = c;
    } else {
        field.Text.push_back(c);
    }
    ++field.Cursor;
}

bool IsWordCharacter(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsSeparator(uint8_t c) {
    return (c >= 32 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 127);
}

bool AtWordStart(const std::string& text, size_t cursor) {
    if (cursor == 0 || cursor >= text.size()) return false;
    return IsWordCharacter(static_cast<uint8_t>(text[cursor])) &&
           IsSeparator(static_cast<uint8_t>(text[cursor - 1]));
}

void WordLeft(LineField& field) {
    if (field.Cursor == 0) return;
    do {
        --field.Cursor;
    } while (field.Cursor > 0 && !AtWordStart(field.Text, field.Cursor));
}

void WordRight(LineField& field) {
    if (field.Cursor >= field.Text.size()) return;
    do {
        ++field.Cursor;
    } while (field.Cursor < field.Text.size() && !AtWordStart(field.Text, field.Cursor));
}

void SwitchMode(LineField& field) {
    field.InsertMode = !field.InsertMode;
    SetCursorShape(field.InsertMode ? Config.InsertCursorShape : Config.OverwriteCursorShape);
}

void HandleCharacter(LineField& field, uint8_t character) {
    if (character == CharBackspace) {
        if (field.Cursor > 0) {
            --field.Cursor;
            RemoveCharacter(field, field.Cursor);
        }
    } else if (character == CharCtrlA || character >= 32) {
        TypeCharacter(field, character);
    }
}

void HandleExtended(LineField& field, uint8_t scan, bool firstKey) {
    switch (scan) {
    case ScanLeft:
        if (field.Cursor > 0) --field.Cursor;
        break;
    case ScanRight:
        if (field.Cursor < field.Text.size()) ++field.Cursor;
        break;
    case ScanHome: field.Cursor = 0; break;
    case ScanEnd: field.Cursor = field.Text.size(); break;
    case ScanCtrlLeft: WordLeft(field); break;
    case ScanCtrlRight: WordRight(field); break;
    case ScanInsert: SwitchMode(field); break;
    case ScanDelete:
        if (firstKey) {
            ClearField(field);
        } else if (field.Cursor < field.Text.size()) {
            RemoveCharacter(field, field.Cursor);
        }
        break;
    case ScanF2:
        if (Runner != nullptr) Runner(LineProgram::TextEditor, field.Text);
        break;
    case ScanF3:
        if (Runner != nullptr) Runner(LineProgram::ScriptCompiler, field.Text);
        break;
    default: break;
    }
}

// Esc and every other character but Backspace and Enter make the old text go.
bool ClearsOldText(const Key& key) {
    return key.Char != 0 && key.Char != CharBackspace && key.Char != CharEnter;
}

// Edits until Enter (true) or Esc (false).
bool EditKeys(LineField& field) {
    for (;;) {
        const Key key = ReadKey();
        if (key.Char == 0 && key.Scan == platform::MouseScan) continue;  // the mouse edits no text
        const bool firstKey = field.FirstKeyPending;
        if (firstKey && ClearsOldText(key)) ClearField(field);
        field.FirstKeyPending = false;
        if (key.Char == CharEnter) return true;
        if (key.Char == CharEsc) return false;
        if (key.Char == 0) {
            HandleExtended(field, key.Scan, firstKey);
        } else {
            HandleCharacter(field, key.Char);
        }
        RedrawField(field);
    }
}

// The field keeps exactly its own cells: the text is padded by raw length, so a
// text holding backticks does not spill past the field.
void DrawFinalField(const LineField& field) {
    CurColour = DoneColour;
    WriteFieldText(field, field.Text);
    WriteFieldBlanks(field, field.Text.size(), field.Max);
    PlaceCursor(field, field.Max);
}

// A prompt that would push the box past the screen's edges loses its left end
// (a deep directory keeps the part nearest the field), and a mark shows the cut.
std::string FitPrompt(const std::string& prompt, uint8_t max) {
    if (prompt.size() + max <= BoxContentCells) return prompt;
    if (max >= BoxContentCells) return {};
    const size_t room = BoxContentCells - max;
    return CutMark + prompt.substr(prompt.size() - (room - 1));
}

struct BoxPlace {
    uint8_t Left, Right;
};

BoxPlace PlaceBox(size_t titleLength, size_t promptLength, uint8_t max) {
    size_t width = promptLength + max;
    if (titleLength > width) width = titleLength;
    width = std::min(width, BoxContentCells);
    return {static_cast<uint8_t>(38 - width / 2), static_cast<uint8_t>(42 + width / 2)};
}

constexpr uint8_t BoxTop = 9;
constexpr uint8_t BoxBottom = 15;

void DrawInputBox(const BoxPlace& box, const std::string& title, const std::string& prompt) {
    CurColour = BoxColour;
    DrawBox(box.Left, BoxTop, box.Right, BoxBottom, 1);
    FillBox(static_cast<uint8_t>(box.Left + 1), BoxTop + 1, static_cast<uint8_t>(box.Right - 1),
            BoxBottom - 1, ' ');
    const int lastInside = box.Right - 1;
    platform::ConGotoXY(box.Left + 2, 11);
    CurColour = TitleColour;
    WriteColouredInRow(title, lastInside);
    platform::ConGotoXY(box.Left + 2, 13);
    CurColour = PromptColour;
    WriteColouredInRow(prompt, lastInside);
}

}  // namespace

std::string EditLine(const std::string& initial, uint8_t max) {
    // An old text longer than the field is shown and edited cut to the field.
    LineField field = OpenField(initial.substr(0, max), max);
    const uint16_t savedShape = GetCursorShape();
    SetCursorShape(Config.InsertCursorShape);
    DrawInitialField(field);
    const bool accepted = EditKeys(field);
    if (!field.InsertMode) {
        field.InsertMode = true;
        SetCursorShape(Config.InsertCursorShape);
    }
    if (!accepted) field.Text = initial.substr(0, max);
    DrawFinalField(field);
    SetCursorShape(savedShape);
    // Esc hands back exactly what the caller passed, so a cancelled edit never
    // changes the caller's value.
    return accepted ? field.Text : initial;
}

std::string InputBox(const std::string& title, const std::string& prompt,
                     const std::string& initial, uint8_t max) {
    const std::string shownTitle = title.substr(0, BoxContentCells);
    const std::string shownPrompt = FitPrompt(prompt, max);
    const BoxPlace box = PlaceBox(shownTitle.size(), shownPrompt.size(), max);
    // What the box changes of the console it gives back when it closes.
    const platform::ConsoleView caller = platform::SaveConsoleView();
    const uint8_t callerColour = CurColour;
    platform::ConWindow(1, 1, ScreenColumns, ScreenRows);

    ScreenRegion under;
    SaveRegion(box.Left, BoxTop, box.Right, BoxBottom, under);
    DrawInputBox(box, shownTitle, shownPrompt);
    std::string result = EditLine(initial, max);
    RestoreRegion(box.Left, BoxTop, under);
    FreeRegion(under);

    platform::RestoreConsoleView(caller);
    CurColour = callerColour;
    return result;
}

void SetLineProgramRunner(LineProgramRunner runner) { Runner = runner; }
