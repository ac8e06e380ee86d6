#include "shell/help.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/modes.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/programdir.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

const char* const HelpTopics[HelpTopicCount] = {
    "EDITMAP", "EDITTEMP", "H+H", "BLOCK", "H+HBLOCK", "AERIAL", "BLOCKFIL", "ITEMS", "EDITITEM",
};

namespace {

using platform::DosFile;

constexpr const char* HelpFileName = "tessamir.hlp";

// The file: 25 bytes nobody reads, the 32-bit offset of the index, the topic
// texts, one spare byte, then the index up to the end of the file.
constexpr uint32_t IndexOffsetAt = 25;
constexpr size_t KeyBytes = 9;     // length byte and 8 characters
constexpr size_t EntryBytes = 11;  // key and 16-bit position
// A topic's position P is counted so that position 1 is the byte behind the header.
constexpr uint16_t PositionBase = 28;
constexpr size_t EntriesPerRead = 512;

constexpr int MaxWindowLines = 23;  // a box of the whole screen's height
constexpr int PageLines = 22;       // every 22nd line first asks for a key
constexpr std::string_view MorePrompt = " `9<`BMORE`9>";

struct TopicSpan {
    uint16_t Start = 0;
    uint16_t End = 0;
};

std::string InFolder(std::string directory, const char* name) {
    if (directory.empty()) return {};
    if (directory.back() != platform::DirSeparator) directory += platform::DirSeparator;
    return directory + name;
}

// The help file in the current directory, or else the one beside the program,
// or else the one installed in the program's data folder; empty when there is
// none.
std::string FindHelpFile() {
    if (FileExists(HelpFileName)) return HelpFileName;
    for (const std::string& path : {InFolder(platform::ProgramDirectory(), HelpFileName),
                                    InFolder(platform::DataDirectory(), HelpFileName)}) {
        if (!path.empty() && FileExists(path)) return path;
    }
    return {};
}

bool KeyMatches(const uint8_t* entry, std::string_view key) {
    if (entry[0] != key.size()) return false;
    return std::equal(key.begin(), key.end(), entry + 1,
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

uint16_t PositionOf(const uint8_t* entry) {
    return static_cast<uint16_t>(entry[KeyBytes] | entry[KeyBytes + 1] << 8);
}

// Walks the index to the end of the file. A topic ends where the next entry's
// text begins; the last entry wins when a key occurs twice. A partial entry at
// the end of a truncated file is no entry.
bool FindTopic(DosFile& file, uint32_t indexOffset, std::string_view key, TopicSpan& span) {
    if (platform::DosSeek(file, indexOffset) != platform::DosOk) return false;
    bool found = false;
    bool pending = false;
    std::vector<uint8_t> chunk(EntryBytes * EntriesPerRead);
    for (;;) {
        uint32_t got = 0;
        const int result =
            platform::DosRead(file, chunk.data(), static_cast<uint32_t>(chunk.size()), got);
        if (result != platform::DosOk) break;
        const size_t entries = got / EntryBytes;
        for (size_t i = 0; i < entries; ++i) {
            const uint8_t* entry = chunk.data() + i * EntryBytes;
            if (pending) {
                span.End = PositionOf(entry);
                pending = false;
            }
            if (KeyMatches(entry, key)) {
                found = true;
                pending = true;
                span.Start = PositionOf(entry);
            }
        }
        if (got < chunk.size()) break;
    }
    // Positions are 16-bit: the last topic's end is taken in 16 bits too, which
    // keeps its size right even when the index lies beyond the first 64 KB.
    if (found && pending) span.End = static_cast<uint16_t>(indexOffset - 29);
    return found;
}

// The topic's text, read in one piece. A span reaching past the end of the
// file gives what is there; one that starts behind the end is no topic.
bool ReadTopicText(DosFile& file, const TopicSpan& span, std::vector<uint8_t>& text) {
    const auto size = static_cast<uint16_t>(span.End - span.Start);
    const auto offset = static_cast<uint16_t>(span.Start + PositionBase);
    if (platform::DosSeek(file, offset) != platform::DosOk) return false;
    text.resize(size);
    uint32_t got = 0;
    if (platform::DosRead(file, text.data(), size, got) != platform::DosOk) return false;
    if (got == 0 && size > 0) return false;
    text.resize(got);
    return true;
}

bool LoadTopic(const std::string& path, std::string_view key, std::vector<uint8_t>& text) {
    DosFile file;
    if (platform::DosOpen(path, platform::OpenMode::ReadOnly, file) != platform::DosOk) {
        return false;
    }
    uint8_t header[4];
    TopicSpan span;
    bool loaded = platform::DosSeek(file, IndexOffsetAt) == platform::DosOk &&
                  platform::DosReadExact(file, header, sizeof header) == platform::DosOk;
    if (loaded) {
        const uint32_t indexOffset = static_cast<uint32_t>(header[0]) | header[1] << 8 |
                                     header[2] << 16 | static_cast<uint32_t>(header[3]) << 24;
        loaded = FindTopic(file, indexOffset, key, span) && ReadTopicText(file, span, text);
    }
    platform::DosClose(file);
    return loaded;
}

int WindowLinesFor(const std::vector<uint8_t>& text) {
    const auto feeds = std::count(text.begin(), text.end(), uint8_t{10});
    return static_cast<int>(std::min<std::ptrdiff_t>(feeds + 1, MaxWindowLines));
}


void ShowMorePrompt() {
    WriteColoured(MorePrompt);
    WaitForAnyKey();
    platform::ConClrScr();
    platform::ConGotoXY(1, 2);
}

// Line by line through the colour codes; text behind the last line feed is not
// shown, and a line is cut to the longest a text may be.
void WriteTopic(const std::vector<uint8_t>& text) {
    int lineNumber = 1;
    std::string line;
    for (uint8_t byte : text) {
        if (byte != 10) {
            if (line.size() < MaxTextLength) line += static_cast<char>(byte);
            continue;
        }
        if (lineNumber % PageLines == 0) ShowMorePrompt();
        line += '\n';
        WriteColoured(line);
        line.clear();
        ++lineNumber;
    }
}

void DisplayTopic(const std::vector<uint8_t>& text) {
    const int lines = WindowLinesFor(text);
    ScreenRegion screen;
    SaveRegion(1, 1, 80, 25, screen);
    const platform::ConsoleView console = platform::SaveConsoleView();
    const uint16_t shape = GetCursorShape();
    SetCursorShape(HiddenCursor);

    CurColour = 0x19;
    DrawBox(1, 1, 80, static_cast<uint8_t>(lines + 2), 1);
    platform::ConWindow(2, 2, 79, lines + 1);
    platform::ConClrScr();
    CurColour = 0x1F;
    WriteTopic(text);

    platform::ConWindow(1, 1, 80, 25);
    WaitForAnyKey();
    platform::RestoreConsoleView(console);
    SetCursorShape(shape);
    RestoreRegion(1, 1, screen);
    FreeRegion(screen);
}

}  // namespace

void ShowHelp() {
    const std::string path = FindHelpFile();
    if (path.empty() || CurMode >= HelpTopicCount) return;
    std::vector<uint8_t> text;
    if (!LoadTopic(path, HelpTopics[CurMode], text)) return;
    DisplayTopic(text);
}
