/*
 * Writes one map of a world as ANSI art, a PNG or a web page, or the whole world as one PNG atlas.
 * RunExport sorts the arguments and checks the folder, then ExportMap or ExportAtlas checks the
 * output path before opening the world. A single map must also pass DoubtOnPlace before ReadMap
 * loads it, and the format's exporter then draws from the shared CurMap. The atlas takes its own
 * way, straight from the map file and MapIndex. Results go to out and problems to err, with exit
 * code 2 for a wrong command line and 1 for work that could not be done.
 */
#include "commands/export.h"

#include <ostream>

#include "commands/ansiwriter.h"
#include "commands/atlas.h"
#include "commands/consolefont.h"
#include "commands/htmlwriter.h"
#include "commands/mappicture.h"
#include "commands/pngwriter.h"
#include "commands/worldread.h"
#include "mapstore/mapfile.h"
#include "mapstore/maplayout.h"
#include "platform/dosfile.h"
#include "shell/safefile.h"
#include "toolkit/text.h"

namespace {

const char* const ExportUsage =
    "usage: tessamir export WORLD-DIR MAP-NUMBER FILE.ans|FILE.png|FILE.html\n"
    "       tessamir export WORLD-DIR --atlas FILE.png\n";

// Shared by all exports in the process and read when ExportPng runs, so SetFontFolders has to be
// called before that.
std::vector<std::string> FontFolders = DefaultFontFolders();

enum class Format { None, Ansi, Png, Html };

Format FormatOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    // A slash behind the last dot means the dot belongs to a folder: "maps.d/first" has no ending
    // and gives None.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return Format::None;
    std::string ext = path.substr(dot + 1);
    // Folds ASCII capitals only, whatever the locale, so "MAP.PNG" counts as a PNG.
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == "ans") return Format::Ansi;
    if (ext == "png") return Format::Png;
    if (ext == "html" || ext == "htm") return Format::Html;
    return Format::None;
}

// A map number as typed: decimal digits naming a place on the grid.
bool ParseMapNumber(const std::string& text, uint16_t& number) {
    // Five digits hold every valid number and cannot overflow value, which reaches 99999 at most.
    // Leading zeros count as digits: "00012" is map 12, "000012" is refused.
    if (text.empty() || text.size() > 5) return false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint32_t(c - '0');
    }
    // The grid has 60 * 240 = 14400 places, numbered from 1, so the cast to 16 bits below loses
    // nothing.
    if (value < 1 || value > 60 * 240) return false;
    number = static_cast<uint16_t>(value);
    return true;
}

// The whole file or nothing: written beside the target and then renamed; a
// file that holds the temporary's name is someone's, and is left alone.
bool WriteExportFile(const std::string& path, const void* data, size_t size, std::ostream& err) {
    const std::string temporary = path + ".tmp";
    bool isDirectory = false;
    if (platform::DosQueryEntry(temporary, isDirectory)) {
        err << "tessamir export: " << path << " cannot be written: " << temporary << " is in the way\n";
        return false;
    }
    if (ReplaceFileWhole(path, temporary, {{data, static_cast<uint32_t>(size)}}) != platform::DosOk) {
        err << "tessamir export: " << path << " could not be written\n";
        return false;
    }
    return true;
}

// Told before any work, so that a mistyped output path costs nothing.
bool CanWriteTo(const std::string& path, std::ostream& err) {
    bool isDirectory = false;
    // A file already at the path passes, as the export replaces it; only a directory is refused.
    if (platform::DosQueryEntry(path, isDirectory) && isDirectory) {
        err << "tessamir export: " << path << " is a directory\n";
        return false;
    }
    const size_t slash = path.rfind(platform::DirSeparator);
    // A bare name goes to the current directory and "/name" to the root; neither has a folder part
    // to look up.
    if (slash == std::string::npos || slash == 0) return true;
    const std::string folder = path.substr(0, slash);
    const bool exists = platform::DosQueryEntry(folder, isDirectory);
    if (!exists || !isDirectory) {
        err << "tessamir export: " << path << " cannot be written: " << folder
            << (exists ? " is not a directory\n" : ": no such directory\n");
        return false;
    }
    return true;
}

// Expects dir to end in the separator, as IsWorldFolder leaves it: file names are appended
// directly, and the last character is cut off for messages. Must succeed before the map index is
// used.
bool OpenWorld(const std::string& dir, std::ostream& err) {
    const std::string shown = dir.substr(0, dir.size() - 1);
    const StoredWorld world = ReadStoredWorld(dir + CurrentWorldFileName(dir));
    if (!world.Exists) {
        err << "tessamir export: " << shown << ": no world here (no VWORLD.DAT)\n";
        return false;
    }
    // A world file that is there but unreadable, or whose header is incomplete, gets its own
    // message, apart from a folder without a world.
    if (world.Result != platform::DosOk || !world.HeaderWhole) {
        err << "tessamir export: " << shown << "/VWORLD.DAT cannot be read\n";
        return false;
    }
    OpenStoredWorld(dir, world);
    return true;
}

// The fault that makes the bytes at the map's place doubtful as its own: an
// entry outside the file, a record cut short, another map's claim on them, or
// its own record running into the map behind it. Fault None when they are its.
LayoutFinding DoubtOnPlace(const std::string& dir, uint16_t number) {
    platform::DosFile map;
    uint32_t size = 0;
    if (platform::DosOpen(dir + "VMAP.DAT", platform::OpenMode::ReadOnly, map) != platform::DosOk ||
        platform::DosFileSize(map, size) != platform::DosOk) {
        // The size query can fail after the open succeeded, so the handle may need closing here.
        if (map.IsOpen()) platform::DosClose(map);
        return LayoutFinding{LayoutFault::Unreadable, number, 0, 0, 0};
    }
    // Takes the whole index, not just this map's entry, because the doubt can come from a
    // neighbour's place in the file.
    const MapLayout layout = CheckMapLayout(MapIndex, map, size, LayoutDepth::Offsets);
    MapPlace place;
    LayoutFinding doubt;
    if (!layout.PlaceOf(number, place)) {
        doubt = LayoutFinding{LayoutFault::OutsideFile, number, 0, 0, 0};
    } else if (place.Room < MapRecordBytes) {
        // Too little room before another map is an overlap. At the end of the file, no bytes at
        // all mean a missing record, and some bytes a cut one: a last map with Room 100 is cut if
        // a record needs more.
        const LayoutFault fault = !place.LastInFile ? LayoutFault::Overlap
                                  : place.Room == 0 ? LayoutFault::RecordMissing
                                                    : LayoutFault::RecordCut;
        doubt = LayoutFinding{fault, number, place.Offset, 0, 0};
    } else {
        // Asked only when a full record fits. ClaimOn is handed the open file, so the close has to
        // wait until after it.
        doubt = layout.ClaimOn(map, place);
    }
    platform::DosClose(map);
    return doubt;
}

int ExportAnsi(const std::string& path, std::ostream& out, std::ostream& err) {
    const AnsiArt art = MakeAnsiArt(CurMap, SauceDateToday());
    if (!WriteExportFile(path, art.Bytes.data(), art.Bytes.size(), err)) return 1;
    // Only a warning: the file has been written, so the exit code stays 0. It goes to err to keep
    // it apart from the result line.
    if (art.ReplacedControls > 0) {
        err << "tessamir export: " << art.ReplacedControls
            << " cells hold a control character that a terminal would act on; they are written as blanks\n";
    }
    out << path << ": ANSI art of 80 x 20 cells with a SAUCE record\n";
    return 0;
}

int ExportPng(const std::string& path, std::ostream& out, std::ostream& err) {
    ConsoleFont font;
    std::string message;
    // Looked up before drawing, since DrawMapPicture needs the glyphs. Without a font the export
    // ends with 1, and the message names the package to install.
    if (!FindConsoleFont(FontFolders, font, message)) {
        err << "tessamir export: " << message << '\n';
        return 1;
    }
    const std::vector<uint8_t> picture = DrawMapPicture(CurMap, font);
    std::string reason;
    // Three bytes a pixel: 640 pixels make a row of 1920 bytes, so row 2 starts at byte 3840. The
    // picture is held whole in memory and the lambda hands WritePng one row of it at a time.
    const size_t stride = size_t{MapPictureWidth} * 3;
    const PngLayout layout{MapPictureWidth, MapPictureHeight, {}, false};
    if (!WritePng(path, layout,
                  [&](uint32_t y, uint8_t* row) { std::copy_n(picture.data() + y * stride, stride, row); }, reason)) {
        err << "tessamir export: " << path << ' ' << reason << '\n';
        return 1;
    }
    out << path << ": 640 x 320 pixels, drawn with " << font.Path << '\n';
    return 0;
}

int ExportHtml(const std::string& path, std::ostream& out, std::ostream& err) {
    const std::string page = MakeMapPage(CurMap);
    if (!WriteExportFile(path, page.data(), page.size(), err)) return 1;
    out << path << ": a web page of the map\n";
    return 0;
}

int ExportMap(const std::string& dir, const std::string& numberText, const std::string& path, std::ostream& out,
              std::ostream& err) {
    const Format format = FormatOf(path);
    uint16_t number = 0;
    // Faults of the command line come first and give 2, before the disk is touched. When both the
    // ending and the number are wrong, only the ending is reported.
    if (format == Format::None || !ParseMapNumber(numberText, number)) {
        err << (format == Format::None ? "tessamir export: the file must end in .ans, .png or .html\n"
                                       : "tessamir export: a map number is 1 to 14400\n")
            << ExportUsage;
        return 2;
    }
    // The order matters: the output path is tried first, and || leaves the world unopened when it
    // fails. Whichever one failed has already printed its message.
    if (!CanWriteTo(path, err) || !OpenWorld(dir, err)) return 1;
    MapIndexEntry entry;
    if (!FindMapEntry(number, entry)) {
        err << "tessamir export: the world has no map " << number << '\n';
        return 1;
    }
    // Comes before ReadMap, so that bytes which may belong to another map are not exported under
    // this number.
    const LayoutFinding doubt = DoubtOnPlace(dir, number);
    if (doubt.Fault != LayoutFault::None) {
        err << "tessamir export: map " << number << " is not exported: " << DescribeLayoutFault(doubt)
            << " (tessamir check tells more)\n";
        return 1;
    }
    // The exporters below take no map as an argument but draw from CurMap, so none may run unless
    // this succeeded.
    if (!ReadMap(number)) {
        err << "tessamir export: map " << number << " cannot be read from VMAP.DAT (tessamir check tells why)\n";
        return 1;
    }
    switch (format) {
        case Format::Ansi: return ExportAnsi(path, out, err);
        case Format::Png: return ExportPng(path, out, err);
        // Html is the only format left here, as None was refused at the top. A new format needs
        // its own case, or it would be written as a web page.
        default: return ExportHtml(path, out, err);
    }
}

int ExportAtlas(const std::string& dir, const std::string& path, std::ostream& out, std::ostream& err) {
    // A single map may be .ans or .html, but with --atlas those endings are a wrong command line
    // and give 2.
    if (FormatOf(path) != Format::Png) {
        err << "tessamir export: the atlas is a PNG picture: the file must end in .png\n" << ExportUsage;
        return 2;
    }
    if (!CanWriteTo(path, err) || !OpenWorld(dir, err)) return 1;
    AtlasResult atlas;
    std::string reason;
    // Works from the index that OpenWorld made ready and needs neither ReadMap nor a console font.
    // The result fields are read only after success.
    if (!WriteAtlas(dir + "VMAP.DAT", MapIndex, path, atlas, reason)) {
        err << "tessamir export: " << path << ": " << reason << '\n';
        return 1;
    }
    out << path << ": " << atlas.Maps << (atlas.Maps == 1 ? " map" : " maps") << " of grid rows " << atlas.FirstRow
        << " to " << atlas.LastRow << " and columns " << atlas.FirstColumn << " to " << atlas.LastColumn << ", " << atlas.Width << " x "
        << atlas.Height << " pixels; scale 1:" << AtlasScale << " (a pixel for two cells side by side, a map "
        << AtlasMapWidth << " x " << AtlasMapHeight << " pixels)\n";
    return 0;
}

}  // namespace

void SetFontFolders(const std::vector<std::string>& folders) { FontFolders = folders; }

namespace {

struct ExportArgs {
    bool Atlas = false;
    bool Help = false;
    std::string Unknown;               // the first option not known
    std::vector<std::string> Operands;
};

// Options may stand anywhere before a "--"; everything after it is an operand,
// so that a folder or file whose name starts with '-' can still be named.
ExportArgs SplitExportArgs(const std::vector<std::string>& args) {
    ExportArgs split;
    bool operandsOnly = false;
    for (const std::string& arg : args) {
        // Makes "-5" an operand, so that it reaches ParseMapNumber and the user is told the range
        // of map numbers, not that the option is unknown.
        const bool negativeNumber = arg.size() >= 2 && arg[1] >= '0' && arg[1] <= '9';
        // A lone "-" is too short for an option and counts as an operand. After "--" this first
        // branch takes everything, even a second "--".
        if (operandsOnly || arg.size() < 2 || arg[0] != '-' || negativeNumber) {
            split.Operands.push_back(arg);
        } else if (arg == "--") {
            operandsOnly = true;
        } else if (arg == "--atlas") {
            split.Atlas = true;
        } else if (arg == "--help" || arg == "-h") {
            split.Help = true;
        } else if (split.Unknown.empty()) {
            split.Unknown = arg;
        }
    }
    return split;
}

// Refuses a folder that is not there, or a file that is something else.
bool IsWorldFolder(std::string& dir, std::ostream& err) {
    while (dir.size() > 1 && dir.back() == platform::DirSeparator) dir.pop_back();
    bool isDirectory = false;
    if (!platform::DosQueryEntry(dir, isDirectory) || !isDirectory) {
        err << "tessamir export: " << dir
            << (platform::DosQueryEntry(dir, isDirectory) ? ": not a directory\n" : ": no such directory\n");
        return false;
    }
    // Exactly one separator is put back after the loop above has removed them all: "worlds///"
    // becomes "worlds/". Callers append file names without adding one.
    dir += platform::DirSeparator;
    return true;
}

}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ExportArgs split = SplitExportArgs(args);
    // Help wins over everything else on the line, even an unknown option or missing operands, and
    // gives 0.
    if (split.Help) {
        out << ExportUsage;
        return 0;
    }
    if (!split.Unknown.empty()) {
        err << "tessamir export: unknown option " << split.Unknown << '\n' << ExportUsage;
        return 2;
    }
    // The count must match exactly, which is what makes the indexing of Operands below valid:
    // folder and file for the atlas, folder, number and file for a map.
    if (split.Operands.size() != (split.Atlas ? 2u : 3u)) {
        err << ExportUsage;
        return 2;
    }
    // A copy, because IsWorldFolder rewrites the name it is given.
    std::string dir = split.Operands[0];
    if (!IsWorldFolder(dir, err)) return 1;
    if (split.Atlas) return ExportAtlas(dir, split.Operands[1], out, err);
    return ExportMap(dir, split.Operands[1], split.Operands[2], out, err);
}
