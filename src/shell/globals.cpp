/*
 * Brings the emulated adapter, the console and the shared state of the program's modules back to
 * their starting values in one call, for the given video mode.
 */
#include "shell/globals.h"

#include "editor/editor.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/video.h"
#include "mapstore/mapfile.h"
#include "shell/config.h"
#include "shell/external.h"
#include "shell/startup.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"
#include "toolkit/picklist.h"
#include "toolkit/progress.h"
#include "toolkit/screen.h"

void ResetProgramState(uint8_t videoMode) {
    platform::ResetVideo(videoMode);
    platform::ResetConsole();
    platform::DisarmFileFault();
    platform::ClearTermination();
    // Drops an exit procedure that was set earlier.
    platform::ExitProc = nullptr;
    ResetToolkitState();
    ResetPickListState();
    ResetProgressState();
    ResetStartupState();
    ResetWorldFileState();
    ResetMapFileState();
    ResetHotSpotState();
    ResetConfigState();
    ResetEditorState();
    // Registers the line editor's runner anew, after the toolkit has been reset.
    InstallExternalPrograms();
}
