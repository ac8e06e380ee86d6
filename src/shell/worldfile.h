#pragma once
// The world file VWORLD.DAT: the world header and the map index.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "toolkit/pstring.h"

#pragma pack(push, 1)
struct MapWindowRect {
    uint8_t X1 = 1, Y1 = 1, X2 = 80, Y2 = 20;
};

struct TemplateCell {
    uint8_t Char = 0x20;
    uint8_t Attr = 0x0F;
};

struct WorldHeaderRecord {
    PString<20> Name;
    uint8_t HasTemplate = 0;
    MapWindowRect MapWindow;
    TemplateCell Template[80][20];  // column by column: Template[column - 1][row - 1]
};

struct MapIndexEntry {
    uint16_t Number = 0;  // (row - 1) * 240 + column
    int32_t Offset = 0;   // where the map's record begins in VMAP.DAT
    uint8_t Marker = 1;   // 0, 1 or 2
};
#pragma pack(pop)
static_assert(sizeof(WorldHeaderRecord) == 3226);
static_assert(sizeof(MapIndexEntry) == 7);

extern WorldHeaderRecord WorldHeader;
// The index of the open world, in file order.
extern std::list<MapIndexEntry> MapIndex;
extern uint16_t MapCount;
// Directory of the open world, ending in the directory separator.
extern std::string WorldDir;

// WorldDir followed by a file name.
std::string WorldFile(const std::string& name);

void LoadWorld();
void CreateDefaultWorld();
// Both return false when the file could not be written; the author is told.
bool SaveWorldHeader();
bool SaveMapIndex();
bool FindMapEntry(uint16_t number, MapIndexEntry& entry);
void AppendMapEntry(const MapIndexEntry& entry);
void FreeMapIndex();
void DrawTemplate();

extern const char* const WorldFileName;   // VWORLD.DAT
extern const char* const WorldTempName;   // the world file being replaced on its own
// A save that moves maps writes both files anew under these names, then renames
// the map file and the world file over the originals, in that order.
extern const char* const MovedWorldName;
extern const char* const MovedMapName;

// --- The files a save that moves maps leaves beside the world's own --------
//
// Creates one of them (a moved or temporary name) for writing. A file this run
// created is its own until it is gone, and may be removed without a word; any
// other file under those names is never removed (see RecoverWorldFiles).
int CreateWorldTemporary(const char* name, platform::DosFile& file);
// Makes way for a save that moves maps: recovery first, then true when neither
// moved name is taken.
bool ClearMovedFiles();
// Renames the moved map file over VMAP.DAT. From then the moved world file is
// the world file that belongs to the map file, waiting for its own rename.
bool PutMovedMapFileInPlace();
// Takes back both moved files of a save that could not be finished, the world
// file first: a moved map file left alone is never taken for a finished save.
void RemoveMovedFiles();

// Removes a file of that name that this run created; true when it is gone.
// With `flush` the directory is flushed after it, for a file whose coming back
// after a power cut would be acted on.
bool RemoveWorldTemporary(const char* name, bool flush = true);
// Settles the journal of a shift in place that a save left: finished or taken
// back where it proves which, else kept under a name of its own with a box.
// True when no journal is left; a map file that needs one is written only then.
bool SettleMapJournal();
// Writes the header held in memory and these index bytes to the world file's
// temporary name, left open and not yet flushed, so that the caller flushes it
// together with files of its own; no box. False leaves no file behind.
bool StageWorldFile(const std::vector<uint8_t>& index, platform::DosFile& staged);
// Closes the staged world file, flushed by the caller, and puts it in place of
// the world file; false leaves the world file as it was and the staged one gone.
bool PutStagedWorldFileInPlace(platform::DosFile& staged);

// The header as it is written: HasTemplate recomputed, and a stored map
// window the editor could not use kept as the file held it.
WorldHeaderRecord WorldHeaderToStore();
// The author has chosen the map window: from now it is written as it stands.
void MapWindowSetByAuthor();

// HasTemplate from the map window and the template cells.
void UpdateHasTemplate();
// The index as the world file holds it.
std::vector<uint8_t> IndexBytes(const std::list<MapIndexEntry>& index);
// The entries a world file's bytes hold behind the header, and how many bytes
// lie behind the last whole one; false when memory for the entries runs out.
bool IndexOfWorldBytes(const std::vector<uint8_t>& bytes, std::list<MapIndexEntry>& index, uint32_t& strayBytes);
// Does the last rename of a moving save that was cut short; false when it
// is still outstanding.
bool FinishPendingWorld();
// Decides what each leftover of a save cut short is. A shift journal goes
// first (see SettleMapJournal). A moved world file is put
// in place only when it is this run's own waiting one, or when it can be shown
// to be one: its index fits the map file that is there now and the present
// world file's index does not. Every other leftover this run did not create is
// kept under a new name of its own, and the author is told in a box.
void RecoverWorldFiles();
// What recovery did with one leftover, for a caller that tells it itself.
struct LeftoverOutcome {
    std::string Name;
    bool Finished = false;  // the waiting world file, put in place as VWORLD.DAT
    std::string KeptAs;     // the name it was moved aside to; empty when it could not be moved
    // For the shift journal, which is acted on where it lies: what was made
    // of it, or, with Stuck, why it is still there.
    std::string Settled;
    bool Stuck = false;
};
// RecoverWorldFiles without its boxes: what it did is given back instead.
std::vector<LeftoverOutcome> RecoverWorldFilesQuietly();
// True when the moved world file of the open world's folder is the last step
// of a save cut short, still to be renamed: what RecoverWorldFiles decides.
bool MovedWorldFileIsWaiting();
// The world file that goes with VMAP.DAT after RecoverWorldFiles.
std::string CurrentWorldFile();
// False, with a warning, when the open world's file could not be read whole:
// then nothing of the world is written.
bool WorldIsWritable();
// Writes the header (HasTemplate recomputed) and the index held in memory.
bool SaveWorldFile();
void ResetWorldFileState();
