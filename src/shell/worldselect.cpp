/*
 * Builds the start menu from the subdirectories whose world file yields a name field, and turns
 * the choice into WorldDir. The directories are scanned once; the menu then comes back after a
 * failed creation or the configuration dialog, until a world is chosen or created or the program
 * ends. Creating a world here only checks the answer and makes the directory, writing no world
 * file. WorldDir gets a trailing separator in both cases, because file names are appended straight
 * to it.
 */
#include "shell/worldselect.h"

#include <algorithm>

#include "platform/dosfile.h"
#include "platform/process.h"
#include "shell/configdialog.h"
#include "shell/worldfile.h"
#include "toolkit/lineedit.h"
#include "toolkit/picklist.h"
#include "toolkit/pstring.h"
#include "toolkit/text.h"
#include "toolkit/warning.h"

namespace {

constexpr size_t MaxWorldNameLength = 50;
// The create box grows with its prompt; past this the box would leave the screen.
constexpr size_t MaxPromptLength = 62;
constexpr uint8_t MaxDirectoryAnswer = 12;

// The name field at the start of a world file; false when it cannot be read whole.
bool ReadWorldName(const std::string& directory, std::string& name) {
    const std::string path = directory + platform::DirSeparator + "VWORLD.DAT";
    if (!FileExists(path)) return false;
    platform::DosFile file;
    if (platform::DosOpen(path, platform::OpenMode::ReadOnly, file) != platform::DosOk) return false;
    PString<20> stored;
    // The name is the header's first field, so its 21 bytes are enough here; a shorter file counts
    // as no world.
    const bool ok = platform::DosReadExact(file, &stored, sizeof stored) == platform::DosOk;
    platform::DosClose(file);
    if (ok) name = stored.Get();
    return ok;
}

// SelectWorld works out the same positions again, so both must change together. Two worlds give 1
// and 2, a blank 3, create 4, a blank 5, configure 6 and quit 7; without worlds the first blank is
// dropped and create is 1.
void FillWorldMenu(const std::vector<WorldEntry>& worlds) {
    size_t item = 0;
    for (const WorldEntry& world : worlds) PickItems[++item] = world.Name;
    if (!worlds.empty()) PickItems[++item] = "";
    PickItems[++item] = "`ACreate a whole new world!";
    PickItems[++item] = "";
    PickItems[++item] = "`BConfigure Tessamir";
    PickItems[++item] = "`3Quit";
    PickCount = static_cast<uint8_t>(item);
}

// The current directory as the create box shows it: long paths keep their end.
std::string DirectoryPrompt() {
    std::string current;
    platform::DosGetCurrentDir(current);
    std::string prompt = current + platform::DirSeparator;
    if (prompt.size() > MaxPromptLength) {
        // The dots take three of the 62 characters: a prompt of 70 loses its first 11 and keeps
        // its last 59.
        prompt = "..." + prompt.substr(prompt.size() - (MaxPromptLength - 3));
    }
    return prompt;
}

// Asks for the new world's directory and makes it; false goes back to the menu.
bool CreateWorld() {
    const std::string answer = InputBox("Select a directory for the new world", DirectoryPrompt(),
                                        "NEW", MaxDirectoryAnswer);
    if (answer.empty()) return false;
    std::string directory;
    if (!NewWorldDirectory(answer, directory)) {
        ShowWarning("\"" + answer + "\" cannot be a world's directory.",
                    "Give a name below the start directory, or a full path.");
        return false;
    }
    bool isDirectory = false;
    if (!platform::DosQueryEntry(directory, isDirectory)) platform::DosMakeDir(directory);
    // The second query decides, not the result of making the directory; it also catches a plain
    // file that already has the name.
    if (!platform::DosQueryEntry(directory, isDirectory) || !isDirectory) {
        ShowWarning("The directory " + directory + " could not be created.");
        return false;
    }
    // An existing directory is opened under the name it has on the disk.
    WorldDir = platform::ResolveCase(directory) + platform::DirSeparator;
    return true;
}

}  // namespace

bool NewWorldDirectory(const std::string& answer, std::string& directory) {
    std::string path = answer;
    std::replace(path.begin(), path.end(), '\\', platform::DirSeparator);
    path = TrimRight(path, platform::DirSeparator);
    // An answer of separators alone, the root included, is trimmed to nothing and refused.
    if (path.empty()) return false;
    if (path.front() != platform::DirSeparator) {
        // A relative answer stays below the start directory.
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find(platform::DirSeparator, start);
            if (end == std::string::npos) end = path.size();
            // Whole parts are compared, so "NEW/.." is refused while "..NEW" passes. After the
            // last part, start lies one past the end and the loop stops.
            if (path.compare(start, end - start, "..") == 0) return false;
            start = end + 1;
        }
    }
    directory = path;
    return true;
}

std::vector<WorldEntry> ScanWorlds() {
    std::vector<WorldEntry> worlds;
    std::vector<platform::DosDirEntry> entries;
    platform::DosListDirectory(".", entries);
    for (const platform::DosDirEntry& entry : entries) {
        // The limit counts worlds found, not entries looked at, and keeps the menu to 20 items at
        // most.
        if (worlds.size() >= MaxWorlds) break;
        if (!entry.IsDirectory || entry.Name == "." || entry.Name == "..") continue;
        std::string name;
        if (!ReadWorldName(entry.Name, name)) continue;
        if (name.empty()) name = entry.Name;
        worlds.push_back({name.substr(0, MaxWorldNameLength), entry.Name});
    }
    return worlds;
}

void SelectWorld() {
    const std::vector<WorldEntry> worlds = ScanWorlds();
    const size_t count = worlds.size();
    // One for the blank line after the worlds, which is there only when the list has any.
    const size_t s = count > 0 ? 1 : 0;
    for (;;) {
        // Filled anew on each pass, since other menus use the same PickItems.
        FillWorldMenu(worlds);
        const size_t choice = RunPickList();
        if (choice >= 1 && choice <= count) {
            WorldDir = worlds[choice - 1].Dir + platform::DirSeparator;
            return;
        }
        if (choice == count + s + 1) {
            if (CreateWorld()) return;
        } else if (choice == count + s + 3) {
            ConfigDialog();
        } else if (choice == count + s + 4) {
            platform::Halt(0);
        }
    }
}
