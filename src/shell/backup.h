#pragma once
// A file copy that keeps its source's date and time, and the world's backup.
#include <cstdint>
#include <string>

// Called after each piece read: bytes done so far, and the source's size.
using CopyProgress = void (*)(int32_t done, int32_t total);

// Copies the source to the destination in pieces of 32 KB, calling the
// progress after each piece read; the copy gets the source's date and time.
// The destination is replaced only by a whole copy on the disk: when a step
// fails it stays as it was. Nothing happens when the two are the same text.
// Gives the DOS result of the first step that failed.
int CopyFile(const std::string& source, const std::string& destination, CopyProgress progress);

// Copies VWORLD.DAT and VMAP.DAT of the world to VWORLD.BAK and VMAP.BAK, each
// under its own progress window. Both backup files are replaced, or, told in a
// warning box, neither is; false then.
bool BackupWorld();
