#pragma once
// Recovery after a cut connection. When the program is ended from outside
// (hang-up, terminate, interrupt) while a map or the template holds unsaved
// changes, the working copy - the cells, the grids with the hot spots, the
// name, random KRE and chance - is written to a recovery file of its own in
// the world directory; the world's own files are not touched. When that map
// (or the template) is next opened, the author is asked whether to restore it.
//
// The file: "Tessamir recover" (16 bytes), version 1, kind (0 map, 1
// template), the map number (16 bits), a fingerprint (CRC-32) of the stored
// map or template the changes were made to, the length of the body (32 bits),
// the body - a map record with its hot spots behind it, or the world's name
// and template cells - and a CRC-32 of everything before it.
#include <cstdint>
#include <string>

#include "editor/keys.h"

// The recovery file of a map, or of the template.
std::string RecoveryFilePath(bool isTemplate, uint16_t number);

// While the editor runs, an end of the program from outside writes the
// recovery file of what it edits (when that differs from what is stored).
void WatchForCutOff(bool isTemplate, const EditRect& rect, const EditorState* state);
void StopWatchingForCutOff();
// Writes it now; false when nothing needed writing or the write failed.
bool WriteRecoveryFile(bool isTemplate, const EditRect& rect, const EditorState& state);

// On entering the editor, with the stored map (or template) on the screen:
// when a recovery file waits for it, asks whether to restore it. Restored
// changes stand on the screen and in the grids as unsaved edits (and in the
// state, the name, random KRE and chance). The file goes once answered.
void OfferRecovery(bool isTemplate, const EditRect& rect, EditorState& state);
// While a save is under way the records in memory hold the edits already: a
// cut-off at its warning writes the copy as made to the records as they were.
void HoldStoredFingerprint(bool isTemplate);
void ReleaseStoredFingerprint();
// A save wrote what the editor holds: the waiting recovery file is obsolete.
void DiscardRecoveryFile(bool isTemplate, uint16_t number);
// On opening a world: recovery files of maps the world no longer has are put
// aside under a name of their own, and the author is told.
void SetAsideOrphanRecoveries();

void ResetRecoveryState();
