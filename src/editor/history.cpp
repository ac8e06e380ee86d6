/*
 * Records each editing command as the bytes it changed, and plays those bytes back to undo or redo
 * it. BeginChange takes a snapshot of the map, the command then works on the screen and grids, and
 * EndChange compares the two and appends one record to the undo list. Undo and redo move the last
 * record between two lists of the same format, choosing the before or after values. All of this
 * shares a single History object, whose snapshot counts only while a change is open.
 */
#include "editor/history.h"

#include <cstring>
#include <vector>

#include "editor/grids.h"
#include "toolkit/screen.h"

namespace {

// The fields of a cell, in the order of the change mask's bits.
enum Field : uint8_t {
    FieldChar = 1,
    FieldAttr = 2,
    FieldItem = 4,
    FieldSpecial = 8,
    FieldHard = 16,
    FieldSpot = 32,
};

struct CellState {
    uint8_t Char = 0, Attr = 0, Item = 0, Special = 0, Hard = 0;
    HotSpot Spot;
};

// A record: cursor column and row, then per changed cell its column, row, the
// mask of changed fields and, field by field, the value before and after;
// closed by the record's length (4 bytes) so that the list can be walked from
// its end.
using RecordList = std::vector<uint8_t>;

// Before, Rect, Looks and the cursor belong to the open change and are overwritten by the next
// BeginChange; the two lists last until ClearHistory.
struct History {
    RecordList Undo;
    RecordList Redo;
    CellState Before[80][20];
    EditRect Rect;
    const CellLooks* Looks = nullptr;
    uint8_t CursorColumn = 1, CursorRow = 1;
    bool Open = false;
};

History& TheHistory() {
    static History history;
    return history;
}

// Only the characters within the command's length are compared, so bytes left behind it by an
// earlier, longer command do not count as a change.
bool SameSpot(const HotSpot& a, const HotSpot& b) {
    if (a.Column != b.Column || a.Row != b.Row || a.Command.Size() != b.Command.Size()) return false;
    return std::memcmp(a.Command.Chars, b.Command.Chars, a.Command.Size()) == 0;
}

bool InRect(const EditRect& rect, int column, int row) {
    return column >= rect.X1 && column <= rect.X2 && row >= rect.Y1 && row <= rect.Y2;
}

// The looks, when given, replace only the character and attribute; the other fields come from the
// grids either way.
CellState ReadCell(int column, int row, const CellLooks* looks) {
    CellState cell;
    const auto x = static_cast<uint8_t>(column), y = static_cast<uint8_t>(row);
    if (looks != nullptr) {
        cell.Char = (*looks)[column - 1][row - 1].Char;
        cell.Attr = (*looks)[column - 1][row - 1].Attr;
    } else {
        cell.Char = ReadChar(x, y);
        cell.Attr = ReadAttr(x, y);
    }
    cell.Item = ItemGrid(column, row);
    cell.Special = SpecialGrid(column, row);
    cell.Hard = HardGrid(column, row);
    cell.Spot = HotSpotGrid(column, row);
    return cell;
}

uint8_t ChangedFields(const CellState& a, const CellState& b) {
    uint8_t mask = 0;
    if (a.Char != b.Char) mask |= FieldChar;
    if (a.Attr != b.Attr) mask |= FieldAttr;
    if (a.Item != b.Item) mask |= FieldItem;
    if (a.Special != b.Special) mask |= FieldSpecial;
    if (a.Hard != b.Hard) mask |= FieldHard;
    if (!SameSpot(a.Spot, b.Spot)) mask |= FieldSpot;
    return mask;
}

void AppendBytes(RecordList& list, const void* bytes, size_t count) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    list.insert(list.end(), p, p + count);
}

void AppendField(RecordList& list, uint8_t mask, Field field, uint8_t before, uint8_t after) {
    if ((mask & field) == 0) return;
    list.push_back(before);
    list.push_back(after);
}

// The fields must be written in the order in which PlayCell reads them, since only the mask tells
// which are there. A cell whose character alone changed takes 5 bytes: column, row, mask 1,
// before, after.
void AppendCell(RecordList& list, int column, int row, uint8_t mask, const CellState& before,
                const CellState& after) {
    list.push_back(static_cast<uint8_t>(column));
    list.push_back(static_cast<uint8_t>(row));
    list.push_back(mask);
    AppendField(list, mask, FieldChar, before.Char, after.Char);
    AppendField(list, mask, FieldAttr, before.Attr, after.Attr);
    AppendField(list, mask, FieldItem, before.Item, after.Item);
    AppendField(list, mask, FieldSpecial, before.Special, after.Special);
    AppendField(list, mask, FieldHard, before.Hard, after.Hard);
    if ((mask & FieldSpot) != 0) {
        AppendBytes(list, &before.Spot, sizeof(HotSpot));
        AppendBytes(list, &after.Spot, sizeof(HotSpot));
    }
}

void CloseRecord(RecordList& list, size_t start) {
    // The length leaves out its own 4 bytes. With one such cell the record has 2 + 5 = 7 bytes
    // before it and 11 in all.
    const auto length = static_cast<uint32_t>(list.size() - start);
    AppendBytes(list, &length, sizeof length);
}

// The last record of the list: its first byte and its end (before the length).
bool LastRecord(const RecordList& list, size_t& start, size_t& end) {
    if (list.size() < sizeof(uint32_t)) return false;
    uint32_t length = 0;
    end = list.size() - sizeof length;
    std::memcpy(&length, list.data() + end, sizeof length);
    // For a list of just that 11-byte record, end is 7, the length read is 7 and start is 0.
    start = end - length;
    return true;
}

// Writes one side of a record (before when undoing, after when redoing) into
// the screen and the grids.
class RecordPlayer {
public:
    RecordPlayer(const uint8_t* at, const uint8_t* end, bool after) : At(at), End(end), After(after) {}

    void PlayAll() {
        while (At < End) PlayCell();
    }

private:
    // Steps over both values whichever is taken, so that At stays on the next field.
    uint8_t Pick() {
        const uint8_t value = After ? At[1] : At[0];
        At += 2;
        return value;
    }

    void PlayCell() {
        const int column = At[0], row = At[1];
        const uint8_t mask = At[2];
        At += 3;
        const auto x = static_cast<uint8_t>(column), y = static_cast<uint8_t>(row);
        // PutChar writes character and colour together, so the half that did not change is read
        // from the screen first.
        const uint8_t character = (mask & FieldChar) ? Pick() : ReadChar(x, y);
        const uint8_t attribute = (mask & FieldAttr) ? Pick() : ReadAttr(x, y);
        if (mask & (FieldChar | FieldAttr)) {
            // PutChar draws in CurColour, which is put back afterwards so that a replay leaves the
            // drawing colour as it was.
            const uint8_t saved = CurColour;
            CurColour = attribute;
            PutChar(x, y, character);
            CurColour = saved;
        }
        if (mask & FieldItem) ItemGrid(column, row) = Pick();
        if (mask & FieldSpecial) SpecialGrid(column, row) = Pick();
        if (mask & FieldHard) HardGrid(column, row) = Pick();
        if (mask & FieldSpot) {
            std::memcpy(&HotSpotGrid(column, row), At + (After ? sizeof(HotSpot) : 0), sizeof(HotSpot));
            // Both hot spots lie in the record, before then after, and both are passed over.
            At += 2 * sizeof(HotSpot);
        }
    }

    const uint8_t* At;
    const uint8_t* End;
    bool After;
};

// Moves the last record of one list to the other, playing it on the way.
bool Replay(RecordList& from, RecordList& to, bool after, uint8_t& cursorColumn, uint8_t& cursorRow) {
    size_t start = 0, end = 0;
    // With no record to play, the caller's cursor variables stay untouched.
    if (!LastRecord(from, start, end)) return false;
    cursorColumn = from[start];
    cursorRow = from[start + 1];
    RecordPlayer(from.data() + start + 2, from.data() + end, after).PlayAll();
    // The record goes over whole, with its length, so it can be replayed the other way later. The
    // player points into the source list, so that list is cut only after playing and copying.
    to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(start), from.end());
    from.resize(start);
    return true;
}

}  // namespace

void ClearHistory() {
    History& h = TheHistory();
    // A new list is assigned because clear() would keep the capacity that HistoryBytes counts.
    h.Undo = RecordList{};
    h.Redo = RecordList{};
    h.Open = false;
}

// Snapshots the whole map, not just the rectangle, which is kept for EndChange to test against.
// The looks are held by pointer and read again there, so they must outlive the change. A second
// call before EndChange replaces the first snapshot.
void BeginChange(const EditRect& rect, uint8_t cursorColumn, uint8_t cursorRow, const CellLooks* looks) {
    History& h = TheHistory();
    h.Rect = rect;
    h.Looks = looks;
    h.CursorColumn = cursorColumn;
    h.CursorRow = cursorRow;
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) h.Before[column - 1][row - 1] = ReadCell(column, row, looks);
    }
    h.Open = true;
}

bool EndChange() {
    History& h = TheHistory();
    if (!h.Open) return false;
    // Closed before the comparison, so a change is recorded at most once, even when nothing turns
    // out to differ.
    h.Open = false;
    const size_t start = h.Undo.size();
    h.Undo.push_back(h.CursorColumn);
    h.Undo.push_back(h.CursorRow);
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            const CellState& before = h.Before[column - 1][row - 1];
            const CellState after = ReadCell(column, row, h.Looks);
            uint8_t mask = ChangedFields(before, after);
            // Looks kept by a mode cover only its rectangle; read from the
            // screen, a cell outside it (the template, which Backspace at the
            // window's left edge shifts) is given back as the command left it.
            if (h.Looks != nullptr && !InRect(h.Rect, column, row)) {
                // Clears bits 1 and 2 only, so grid changes outside the rectangle are still
                // recorded: a mask of 7 becomes 4.
                mask &= static_cast<uint8_t>(~(FieldChar | FieldAttr));
            }
            if (mask != 0) AppendCell(h.Undo, column, row, mask, before, after);
        }
    }
    // Only the two cursor bytes were added, so they are taken off again and the redo list survives
    // a command that changed nothing.
    if (h.Undo.size() == start + 2) {
        h.Undo.resize(start);
        return false;
    }
    CloseRecord(h.Undo, start);
    // The redo records hold values from a state that this new change has replaced, so they can no
    // longer be played.
    h.Redo = RecordList{};
    return true;
}

bool UndoChange(uint8_t& cursorColumn, uint8_t& cursorRow) {
    History& h = TheHistory();
    return Replay(h.Undo, h.Redo, false, cursorColumn, cursorRow);
}

bool RedoChange(uint8_t& cursorColumn, uint8_t& cursorRow) {
    History& h = TheHistory();
    return Replay(h.Redo, h.Undo, true, cursorColumn, cursorRow);
}

// The cells stay as they are; only the snapshot is given up, and a following EndChange returns
// false without recording.
void CancelChange() { TheHistory().Open = false; }

bool HistoryOpen() { return TheHistory().Open; }

void CleanLooks(CellLooks& looks) {
    const History& h = TheHistory();
    // Without an open change the snapshot is out of date or was never filled, so the screen is
    // read instead.
    if (!h.Open) return LooksOfScreen(looks);
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            looks[column - 1][row - 1].Char = h.Before[column - 1][row - 1].Char;
            looks[column - 1][row - 1].Attr = h.Before[column - 1][row - 1].Attr;
        }
    }
}

void LooksOfScreen(CellLooks& looks) {
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            looks[column - 1][row - 1].Char = ReadChar(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
            looks[column - 1][row - 1].Attr = ReadAttr(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
        }
    }
}

bool CanUndo() { return !TheHistory().Undo.empty(); }
bool CanRedo() { return !TheHistory().Redo.empty(); }

size_t HistoryBytes() {
    const History& h = TheHistory();
    // Counts the capacity reserved, which may be more than the records themselves fill.
    return h.Undo.capacity() + h.Redo.capacity();
}
