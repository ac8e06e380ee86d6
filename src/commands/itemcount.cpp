/*
 * Tells an absent item file from an unreadable one and a measured one, and closes the handle
 * whether or not the size could be taken.
 */
#include "commands/itemcount.h"

#include "platform/dosfile.h"
#include "toolkit/text.h"

ItemFileSize MeasureItemFile(const std::string& path) {
    ItemFileSize size;
    if (!FileExists(path)) return size;
    size.Exists = true;
    platform::DosFile file;
    if (platform::DosOpen(path, platform::OpenMode::ReadOnly, file) != platform::DosOk) {
        size.Readable = false;
        return size;
    }
    size.Readable = platform::DosFileSize(file, size.Bytes) == platform::DosOk;
    platform::DosClose(file);
    return size;
}
