#pragma once
// VWORLD.DAT read as it stands, without the repairs that loading a world for
// editing makes: the subcommands look at a world, they do not open it.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "shell/worldfile.h"

struct StoredWorld {
    bool Exists = false;
    int Result = 0;              // DOS result of reading the file
    std::vector<uint8_t> Bytes;  // the whole file
    WorldHeaderRecord Header;    // as far as the file holds one
    bool HeaderWhole = false;
    std::list<MapIndexEntry> Index;
    uint32_t StrayBytes = 0;     // behind the last whole entry
};

StoredWorld ReadStoredWorld(const std::string& path);

// The world file that belongs to VMAP.DAT: the one a moving save left waiting
// for its last rename, when opening the world would take it for one. Makes the
// directory the open world's.
std::string CurrentWorldFileName(const std::string& worldDir);

// Makes the stored world the open one, for the map file's own readers.
void OpenStoredWorld(const std::string& worldDir, const StoredWorld& world);
