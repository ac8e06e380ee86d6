/*
 * Loads the settings and frees the open world's in-memory lists.
 */
#include "shell/mainloop.h"

#include "shell/config.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"

void LoadSettings() { LoadConfig(); }

void ReleaseWorldLists() {
    FreeHotSpotList();
    FreeMapIndex();
}
