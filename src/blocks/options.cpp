/*
 * Runs block mode: the user marks a rectangle, its look is saved, it is painted in the mark
 * colour, and one key chooses what happens to it. The mark lives on the screen itself, so an
 * action that reads colours from the screen must first put the saved look back. Actions that
 * overwrite the marked colours anyway can skip that. The saved picture is released only after the
 * action has returned.
 */
#include "blocks/options.h"

#include "blocks/clipboard.h"
#include "blocks/igm.h"
#include "blocks/place.h"
#include "blocks/select.h"
#include "editor/grids.h"
#include "editor/keys.h"
#include "editor/status.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/mouse.h"
#include "shell/help.h"
#include "toolkit/keycodes.h"
#include "toolkit/lineedit.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

constexpr uint8_t EditMapMode = 0, EditTemplateMode = 1, BlockMode = 3, BlockFillMode = 6;
constexpr uint8_t MarkedAttr = 0x04;
constexpr uint8_t ErasedAttr = 0x0F;
constexpr uint8_t PromptColour = 0x0E;

// The marked block and what the editor handed over.
struct Block {
    uint8_t C1, R1, C2, R2;
    uint8_t L, T, R, B;
    uint8_t Foreground, Background, CharSet;
    ScreenRegion Picture;  // the block's own look, taken before it turned red

    // Foreground in the low four bits, background above it: foreground 15 on background 4 gives 15
    // + 64 = 79, or 0x4F.
    uint8_t FillColour() const { return static_cast<uint8_t>((Foreground + 16 * Background) % 256); }
    void PutLookBack() const { RestoreRegion(C1, R1, Picture); }
};

uint8_t UpperChar(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// One menu key, upper-cased; Tab shows the mode's help and reads again. An
// extended key is taken whole and answers 0, which no option has. The mouse
// is no key here: a click would otherwise drop the marked block.
uint8_t ReadMenuKey() {
    // An extended key arrives as 0 followed by a second byte. That byte must be consumed here, or
    // the next read would take it for a key of its own.
    for (;;) {
        const uint8_t key = ReadKeyChar();
        if (key == 0) {
            if (ReadKeyChar() == platform::MouseScan) continue;
            return 0;
        }
        if (key != CharTab) return UpperChar(key);
        ShowHelp();
    }
}

template <typename Change>
void ForEachBlockCell(const Block& block, Change change) {
    for (uint8_t row = block.R1; row <= block.R2; ++row) {
        for (uint8_t column = block.C1; column <= block.C2; ++column) change(column, row);
    }
}

// Each new colour is worked out from the one now on the screen, so the look has to be put back
// before the call; otherwise the mark colour would be mixed in.
void SetEveryAttr(const Block& block, uint8_t (*attrOf)(const Block&, uint8_t)) {
    ForEachBlockCell(block, [&](uint8_t column, uint8_t row) {
        PutAttr(column, row, attrOf(block, ReadAttr(column, row)));
    });
}

// Keeps the upper four bits of the old colour: foreground 14 over 0x1F gives 14 + 16 = 0x1E.
uint8_t NewForeground(const Block& block, uint8_t a) {
    return static_cast<uint8_t>(block.Foreground + 16 * (a / 16));
}

// Keeps the low four bits of the old colour: background 4 over 0x1F gives 64 + 15 = 0x4F.
uint8_t NewBackground(const Block& block, uint8_t a) {
    return static_cast<uint8_t>((16 * block.Background + a % 16) % 256);
}

// Any key gives a character, but a mouse event is none to fill with.
uint8_t ReadFillCharacter(const Block& block, const char* prompt) {
    ShowPrompt(prompt);
    uint16_t key = ReadKeyCode();
    while (key == platform::MouseKey) key = ReadKeyCode();
    return KeyToChar(key, block.CharSet);
}

void FillCharacters(const Block& block, uint8_t character, bool inFillColour) {
    ForEachBlockCell(block, [&](uint8_t column, uint8_t row) {
        // Without the fill colour each cell is redrawn in its own, read before the character is
        // written. This too relies on the look having been put back.
        CurColour = inFillColour ? block.FillColour() : ReadAttr(column, row);
        PutChar(column, row, character);
    });
}

void FillMenu(const Block& block) {
    ShowMode(BlockFillMode);
    ShowPrompt("Block Fill Options:  Attribute Fore bacK Character Both");
    switch (ReadMenuKey()) {
    // No look to put back: painting replaces the colour of each marked cell, and the mark never
    // touched the characters.
    case 'A': PaintBox(block.C1, block.R1, block.C2, block.R2, block.FillColour()); break;
    case 'F':
        block.PutLookBack();
        SetEveryAttr(block, NewForeground);
        break;
    case 'K':
        block.PutLookBack();
        SetEveryAttr(block, NewBackground);
        break;
    case 'C': {
        // The character is asked for first, so the block stays visibly marked while the user
        // decides.
        const uint8_t character = ReadFillCharacter(block, "Enter Character to fill block with ..");
        block.PutLookBack();
        FillCharacters(block, character, false);
        break;
    }
    case 'B': {
        const uint8_t character = ReadFillCharacter(block, "Enter Character to fill block with .. ");
        block.PutLookBack();
        FillCharacters(block, character, true);
        break;
    }
    // Any other key, including the 0 of an extended one, cancels the fill and removes the mark.
    default: block.PutLookBack();
    }
}

// Blanks cover the mark, so the old look is not needed. The grid entries are emptied as well, or
// items and hot spots would stay behind under blank cells.
void Erase(const Block& block) {
    CurColour = ErasedAttr;
    FillBox(block.C1, block.R1, block.C2, block.R2, ' ');
    ForEachBlockCell(block, [](uint8_t column, uint8_t row) { EmptyGridCell(column, row); });
}

void MoveIntoClipboard(const Block& block) {
    // The file gets its picture from the saved region, not the screen. The block itself stays on
    // the map, as nothing is erased here.
    block.PutLookBack();
    if (MoveToClipboard(block.Picture, block.C1, block.R1, block.C2, block.R2) == platform::DosOk) return;
    ShowPrompt(std::string("Could not write ") + ClipboardFile + "; the clipboard is as it was. [Enter]");
    WaitForAnyKey();
}

void Extract(const Block& block) {
    CurColour = PromptColour;
    platform::ConGotoXY(1, 23);
    platform::ConClrEol();
    ClearPromptLine();
    WriteAt(1, 24, "Extract to which IGM: ");
    platform::ConGotoXY(23, 24);
    const std::string name = IgmFileName(EditLine("NEW.IGM", 12));
    // The extraction reads characters and colours from the screen, so the mark must be gone before
    // it starts.
    block.PutLookBack();
    ExtractToIgm(name, block.C1, block.R1, block.C2, block.R2);
    // The prompts may have been written across cells of the block; this draws those again.
    block.PutLookBack();
}

void ActOnOption(Block& block) {
    switch (ReadMenuKey()) {
    case 'X': Extract(block); break;
    case 'F': FillMenu(block); break;
    case 'E': Erase(block); break;
    case 'C': PlaceBlock(block.Picture, block.C1, block.R1, block.C2, block.R2, block.L, block.T, block.R, block.B); break;
    case 'M': MoveIntoClipboard(block); break;
    default: block.PutLookBack();
    }
}

}  // namespace

// A dot anywhere keeps the name's ending: "town" becomes "TOWN.IGM", "town.dat" becomes
// "TOWN.DAT".
std::string IgmFileName(const std::string& typed) {
    std::string name = typed;
    if (name.find('.') == std::string::npos) name += ".IGM";
    return UpperCase(name);
}

void BlockOptions(uint8_t cursorColumn, uint8_t cursorRow, uint8_t f, uint8_t b, uint8_t L,
                  uint8_t T, uint8_t R, uint8_t B, uint8_t charSet) {
    Block block{cursorColumn, cursorRow, cursorColumn, cursorRow, L, T, R, B, f, b, charSet, {}};
    // Leaving here needs no clean-up, since nothing has been saved or painted yet.
    if (!SelectBlock(block.C1, block.R1, block.C2, block.R2, L, T, R, B)) return;
    // Must come before the painting, or the picture would hold the mark colour and each restore
    // would bring it back.
    SaveRegion(block.C1, block.R1, block.C2, block.R2, block.Picture);
    PaintBox(block.C1, block.R1, block.C2, block.R2, MarkedAttr);
    ShowPrompt("Block Options:  Copy Fill Erase (M)ove into clipboard e(X)tract (TAB) Help");
    ActOnOption(block);
    FreeRegion(block.Picture);
    ClearPromptLine();
}

void OpenBlockMode(bool isTemplate, EditorState& state, const EditRect& rect) {
    ShowMode(BlockMode);
    BlockOptions(state.CursorColumn, state.CursorRow, state.Foreground, state.Background, rect.X1, rect.Y1,
                 rect.X2, rect.Y2, state.CharSet);
    ShowMode(isTemplate ? EditTemplateMode : EditMapMode);
    // An extraction writes over row 23; the loop shows the command again.
    state.LastCommand.clear();
}
