#pragma once
// The settings file tessamir.cfg and the position file tessamir.dat.
#include <cstdint>

#include "toolkit/pstring.h"

#pragma pack(push, 1)
struct ConfigRecord {
    uint8_t ShowArrows = 1;
    uint8_t BackupAtStartup = 0;
    uint8_t PromptSave = 1;
    uint8_t PromptCreate = 1;
    uint8_t ShowMapNames = 1;
    uint16_t OverwriteCursorShape = 0x76;
    uint16_t InsertCursorShape = 0x74;
    PString<70> EditorPath;
    PString<70> KrcPath;
};
#pragma pack(pop)
static_assert(sizeof(ConfigRecord) == 151);

extern ConfigRecord Config;
// Number of the current item of the item mode.
extern uint16_t CurItem;

void LoadConfig();
bool SaveConfig();
void LoadPosition();
bool SavePosition();

// The settings a first run gets (cursor shapes of the adapter found at start-up).
ConfigRecord DefaultConfig();
void ResetConfigState();
