/*
 * Decides whether the edited map or template differs from the stored one and, when it does, asks
 * and writes it. SaveChanges fills the pick list and branches to the map or template routine; both
 * run IsUnchanged first, so an untouched screen is left without a question. A save copies the
 * stored record aside, gathers the screen and the grids into the global record, writes that, and
 * puts the copy back if writing fails. Columns and rows count from 1 throughout, while the cell
 * arrays are indexed column first from 0.
 */
#include "editor/savechanges.h"

#include <list>
#include <memory>
#include <utility>

#include "editor/grids.h"
#include "editor/recovery.h"
#include "shell/config.h"
#include "spots/hotspots.h"
#include "toolkit/picklist.h"
#include "toolkit/screen.h"

namespace {

// Where the comparison reads the edited cells' looks; nullptr, the screen.
const CellLooks* LooksCompared = nullptr;

bool ScreenDiffers(int column, int row, uint8_t character, uint8_t attribute) {
    if (LooksCompared != nullptr) {
        const MapCell& look = (*LooksCompared)[column - 1][row - 1];
        return look.Char != character || look.Attr != attribute;
    }
    const auto c = static_cast<uint8_t>(column);
    const auto r = static_cast<uint8_t>(row);
    return ReadChar(c, r) != character || ReadAttr(c, r) != attribute;
}

// The command the hot spot list holds for this cell, to be set against the one in the grid. The
// spot starts value-initialised, so what is read from it is defined whatever the search finds.
std::string StoredCommand(int column, int row) {
    HotSpot found{};
    FindHotSpot(static_cast<uint8_t>(column), static_cast<uint8_t>(row), found);
    return found.Command.Get();
}

// Looks only inside the rectangle and stops at the first difference. A cell counts as changed by
// its character, its attribute or its hot spot command.
bool MapCellsUnchanged(const EditRect& rect) {
    for (int row = rect.Y1; row <= rect.Y2; ++row) {
        for (int column = rect.X1; column <= rect.X2; ++column) {
            const MapCell& stored = CurMap.Cells[column - 1][row - 1];
            if (ScreenDiffers(column, row, stored.Char, stored.Attr)) return false;
            if (HotSpotGrid(column, row).Command.Get() != StoredCommand(column, row)) return false;
        }
    }
    return true;
}

// Item, special and hard bytes count over the whole map, window or not.
bool MapBytesUnchanged() {
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            const MapCell& stored = CurMap.Cells[column - 1][row - 1];
            if (ItemGrid(column, row) != stored.Item || SpecialGrid(column, row) != stored.Special ||
                HardGrid(column, row) != stored.Hard) {
                return false;
            }
        }
    }
    return true;
}

bool MapUnchanged(const EditRect& rect, const std::string& name, const std::string& randomKre,
                  uint16_t chance) {
    // The short comparisons come first and the cell scan last, so a changed name or chance settles
    // the answer without reading the screen.
    return name == CurMap.Name.Get() && randomKre == CurMap.RandomKre.Get() &&
           chance == CurMap.Chance && MapBytesUnchanged() && MapCellsUnchanged(rect);
}

bool TemplateUnchanged(const EditRect& rect, const std::string& name) {
    for (int row = rect.Y1; row <= rect.Y2; ++row) {
        for (int column = rect.X1; column <= rect.X2; ++column) {
            const TemplateCell& stored = WorldHeader.Template[column - 1][row - 1];
            if (ScreenDiffers(column, row, stored.Char, stored.Attr)) return false;
        }
    }
    return name == WorldHeader.Name.Get();
}

void PlaceSaveChoices() {
    // The index is the answer the list returns, so entry 1 must stay the saving one: both save
    // routines test for 1.
    PickItems[1] = "Save Changes";
    PickItems[2] = "Don't Save";
    PickCount = 2;
}

// 1 save, 2 don't save (also Esc).
uint8_t AskSaveChanges() {
    Beep(500, 50);
    return RunPickList();
}

// Every hot spot of the grid within the rectangle, row by row, left to right,
// with its place written into it.
void RebuildHotSpotList(const EditRect& rect) {
    for (int row = rect.Y1; row <= rect.Y2; ++row) {
        for (int column = rect.X1; column <= rect.X2; ++column) {
            // A copy: a save that fails leaves the grid, and so the history,
            // as the author left it.
            HotSpot spot = HotSpotGrid(column, row);
            // A cell without a command is no hot spot and gets no entry.
            if (spot.Command.Empty()) continue;
            // The place is the map's own column and row, not one relative to the rectangle: with
            // X1 = 10, a spot in the rectangle's first column gets Column 10.
            spot.Column = static_cast<uint8_t>(column);
            spot.Row = static_cast<uint8_t>(row);
            AppendHotSpot(spot);
        }
    }
}

bool WriteEditedMap(const EditRect& rect, const std::string& name, const std::string& randomKre,
                    uint16_t chance) {
    // WriteMap takes no arguments, so the record and the hot spot list must both be complete
    // before it runs. Everything here overwrites the stored state in memory; undoing that after a
    // failure is left to SaveMapChanges.
    CurMap.Name.Set(name);
    CurMap.RandomKre.Set(randomKre);
    CurMap.Chance = chance;
    CollectMap(CurMap.Cells, rect);
    RebuildHotSpotList(rect);
    return WriteMap();
}

bool SaveMapChanges(const EditRect& rect, const std::string& name, const std::string& randomKre,
                    uint16_t chance) {
    if (IsUnchanged(false, rect, name, randomKre, chance)) return true;
    // Kept so that a save that fails leaves memory describing the file again,
    // and the edits (still on the screen and in the grids) count as changes.
    auto storedMap = std::make_unique<MapRecord>(CurMap);
    std::list<HotSpot> storedSpots = HotSpotList;
    // The list describes the stored map while the question waits: a cut-off
    // then writes a recovery file that still matches it.
    const uint8_t choice = Config.PromptSave ? AskSaveChanges() : 1;
    bool saved = true;
    if (choice == 1) {
        // The hold comes before the list and the record are touched, and the release follows the
        // write whether or not it succeeded.
        HoldStoredFingerprint(false);
        // RebuildHotSpotList only appends, so without this the old spots would stand in the list
        // beside the new ones.
        FreeHotSpotList();
        saved = WriteEditedMap(rect, name, randomKre, chance);
        ReleaseStoredFingerprint();
    }
    // The recovery file goes only after a successful write; a failed save leaves it in place.
    if (choice == 1 && saved) DiscardRecoveryFile(false, MapNumberOf(CurRow, CurCol));
    // The list is emptied after saving and after declining alike. Only a failed save fills it
    // again, from the copy made above.
    FreeHotSpotList();
    if (!saved) {
        CurMap = *storedMap;
        HotSpotList = std::move(storedSpots);
    }
    return saved;
}

bool SaveTemplateChanges(const EditRect& rect, const std::string& name) {
    WorldHeader.Name.Set(name);
    if (IsUnchanged(true, rect, name, {}, 0)) return true;
    // The template asks every time; Config.PromptSave is consulted for maps only.
    if (AskSaveChanges() != 1) {
        DrawTemplate();
        return true;
    }
    auto stored = std::make_unique<WorldHeaderRecord>(WorldHeader);
    HoldStoredFingerprint(true);
    CollectTemplate(WorldHeader.Template);
    const bool saved = SaveWorldHeader();
    ReleaseStoredFingerprint();
    if (saved) {
        DiscardRecoveryFile(true, 0);
        return true;
    }
    WorldHeader = *stored;
    return false;
}

}  // namespace

void CollectMap(MapCell (&cells)[80][20], const EditRect& rect) {
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            MapCell& cell = cells[column - 1][row - 1];
            // Outside the rectangle the character and attribute already in the array stay. With
            // columns 10 to 20 being edited, a cell in column 5 keeps its look but still takes its
            // three bytes from the grids.
            if (column >= rect.X1 && column <= rect.X2 && row >= rect.Y1 && row <= rect.Y2) {
                cell.Char = ReadChar(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
                cell.Attr = ReadAttr(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
            }
            cell.Item = ItemGrid(column, row);
            cell.Special = SpecialGrid(column, row);
            cell.Hard = HardGrid(column, row);
        }
    }
}

void CollectTemplate(TemplateCell (&cells)[80][20]) {
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            cells[column - 1][row - 1].Char = ReadChar(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
            cells[column - 1][row - 1].Attr = ReadAttr(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
        }
    }
}

bool IsUnchanged(bool isTemplate, const EditRect& rect, const std::string& name,
                 const std::string& randomKre, uint16_t chance, const CellLooks* looks) {
    // The pointer is needed only until this call returns. Clearing it afterwards makes the next
    // comparison read the screen unless it brings looks of its own. For a template, randomKre and
    // chance are ignored.
    LooksCompared = looks;
    const bool unchanged =
        isTemplate ? TemplateUnchanged(rect, name) : MapUnchanged(rect, name, randomKre, chance);
    LooksCompared = nullptr;
    return unchanged;
}

bool SaveChanges(bool isTemplate, const EditRect& rect, const std::string& name,
                 const std::string& randomKre, uint16_t chance) {
    // The choices must stand in the list before either routine can ask.
    PlaceSaveChoices();
    if (isTemplate) return SaveTemplateChanges(rect, name);
    return SaveMapChanges(rect, name, randomKre, chance);
}

EditRect MakeEditRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    auto clamp = [](uint8_t value, uint8_t last) {
        return static_cast<uint8_t>(value < 1 ? 1 : (value > last ? last : value));
    };
    // Corners (90, 0) and (10, 25) are first clamped to (80, 1) and (10, 20); the swap then gives
    // columns 10 to 80 and rows 1 to 20. The result holds at least one cell, so loops over it
    // never run backwards.
    EditRect rect{clamp(x1, MapColumns), clamp(y1, MapRows), clamp(x2, MapColumns), clamp(y2, MapRows)};
    if (rect.X1 > rect.X2) std::swap(rect.X1, rect.X2);
    if (rect.Y1 > rect.Y2) std::swap(rect.Y1, rect.Y2);
    return rect;
}
