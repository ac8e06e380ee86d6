/*
 * Runs the world cycle without end: choose a world, load it, work in the menu, save the position
 * and map index, choose again.
 */
#include "shell/mainloop.h"

#include "shell/backup.h"
#include "shell/config.h"
#include "shell/startup.h"
#include "shell/worldfile.h"
#include "shell/worldmenu.h"
#include "shell/worldselect.h"
#include "toolkit/text.h"

void MainLoop() {
    for (;;) {
        if (RedrawTitle) ShowTitleScreen();
        RedrawTitle = false;
        if (WelcomePending) ShowWelcome();
        WelcomePending = false;
        SelectWorld();
        // Backed up before LoadWorld, whose recovery can rename or delete files of the world.
        if (FileExists(WorldFile("VMAP.DAT")) && Config.BackupAtStartup != 0) BackupWorld();
        LoadWorld();
        LoadPosition();
        WorldMenu();
        SavePosition();
        SaveMapIndex();
    }
}
