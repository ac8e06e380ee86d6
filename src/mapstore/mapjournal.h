#pragma once
// The journal of a save that shifts the tail of VMAP.DAT in place.
//
// When little of the map file lies behind a map that changes size, moving
// that part is cheaper than writing the whole file anew. Before a byte of the
// map file changes, the journal holds everything needed to finish the shift or
// to take it back: the map's old bytes, its new image, the tail, and which
// index goes with each side. It is flushed, with its directory entry, first.
// Then the new image and the tail are copied into place and flushed together
// with the new world file written beside it, then that file replaces the old
// world file, and last the journal goes. Whatever instant a run ends at, the
// next one finds the old world, the new one, or a journal that tells which to
// make of it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dosfile.h"

extern const char* const MapJournalName;  // VMAP.JNL

// The shift, as the map file lies before it.
struct TailShift {
    uint32_t Start = 0;    // where the map that changes size begins
    uint32_t OldRoom = 0;  // its bytes up to the next record
    uint32_t OldSize = 0;  // the map file's size
};

// Writes the journal for the shift of the open map file to the open, empty
// journal file, for the caller to flush with its directory entry before the
// map file changes. The map file is only read. `buffer` holds at least
// `bufferBytes`.
bool WriteMapJournal(platform::DosFile& map, const TailShift& shift, const std::vector<uint8_t>& image,
                     const std::vector<uint8_t>& oldIndex, const std::vector<uint8_t>& newIndex,
                     platform::DosFile& journal, uint8_t* buffer, uint32_t bufferBytes);
// Copies the new image and the tail from the journal into place in the map
// file and gives it its new size, for the caller to flush.
bool ApplyMapJournal(platform::DosFile& map, platform::DosFile& journal, uint8_t* buffer, uint32_t bufferBytes);
// Puts the map file back as it was before the shift the journal describes,
// and flushes it.
bool UndoMapJournal(const std::string& journalPath, const std::string& mapPath);

enum class JournalState {
    NotWhole,     // not a journal of ours, or one not written to its end
    BeforeIndex,  // whole; the world file still holds the old index: to be undone
    AfterIndex,   // whole; the world file holds the new index: the shift is done
    Unproven,     // whole, but the world file or the map file fits neither side
};
// What the journal at the path is, against the map file and the world file.
JournalState JudgeMapJournal(const std::string& journalPath, const std::string& mapPath,
                             const std::string& worldPath);

// True when the world file at the path holds exactly this index.
bool WorldFileHoldsIndex(const std::string& worldPath, const std::vector<uint8_t>& index);
