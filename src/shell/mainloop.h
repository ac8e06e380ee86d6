#pragma once
// The world cycle and what start-up and exit ask of the other subsystems.

// Reads the settings file, or writes the defaults.
void LoadSettings();
// Releases the hot-spot list and the map index.
void ReleaseWorldLists();
