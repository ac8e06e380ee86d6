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
#include "platform/dosfile.h"
#include "shell/safefile.h"
#include "toolkit/text.h"

namespace {

const char* const ExportUsage =
    "usage: tessamir export WORLD-DIR MAP-NUMBER FILE.ans|FILE.png|FILE.html\n"
    "       tessamir export WORLD-DIR --atlas FILE.png\n";

std::vector<std::string> FontFolders = DefaultFontFolders();

enum class Format { None, Ansi, Png, Html };

Format FormatOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return Format::None;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == "ans") return Format::Ansi;
    if (ext == "png") return Format::Png;
    if (ext == "html" || ext == "htm") return Format::Html;
    return Format::None;
}

// A map number as typed: decimal digits naming a place on the grid.
bool ParseMapNumber(const std::string& text, uint16_t& number) {
    if (text.empty() || text.size() > 5) return false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value < 1 || value > 60 * 240) return false;
    number = static_cast<uint16_t>(value);
    return true;
}

// The whole file or nothing: written beside the target and then renamed.
bool WriteExportFile(const std::string& path, const void* data, size_t size) {
    return ReplaceFileWhole(path, path + ".tmp", {{data, static_cast<uint32_t>(size)}}) == platform::DosOk;
}

bool OpenWorld(const std::string& dir, std::ostream& err) {
    const std::string shown = dir.substr(0, dir.size() - 1);
    const StoredWorld world = ReadStoredWorld(dir + CurrentWorldFileName(dir));
    if (!world.Exists) {
        err << "tessamir export: " << shown << ": no world here (no VWORLD.DAT)\n";
        return false;
    }
    if (world.Result != platform::DosOk || !world.HeaderWhole) {
        err << "tessamir export: " << shown << "/VWORLD.DAT cannot be read\n";
        return false;
    }
    OpenStoredWorld(dir, world);
    return true;
}

int ExportAnsi(const std::string& path, std::ostream& out, std::ostream& err) {
    const AnsiArt art = MakeAnsiArt(CurMap, SauceDateToday());
    if (!WriteExportFile(path, art.Bytes.data(), art.Bytes.size())) {
        err << "tessamir export: " << path << " could not be written\n";
        return 1;
    }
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
    if (!FindConsoleFont(FontFolders, font, message)) {
        err << "tessamir export: " << message << '\n';
        return 1;
    }
    const std::vector<uint8_t> picture = DrawMapPicture(CurMap, font);
    std::string reason;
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
    if (!WriteExportFile(path, page.data(), page.size())) {
        err << "tessamir export: " << path << " could not be written\n";
        return 1;
    }
    out << path << ": a web page of the map\n";
    return 0;
}

int ExportMap(const std::string& dir, const std::string& numberText, const std::string& path, std::ostream& out,
              std::ostream& err) {
    const Format format = FormatOf(path);
    uint16_t number = 0;
    if (format == Format::None || !ParseMapNumber(numberText, number)) {
        err << (format == Format::None ? "tessamir export: the file must end in .ans, .png or .html\n"
                                       : "tessamir export: a map number is 1 to 14400\n")
            << ExportUsage;
        return 2;
    }
    if (!OpenWorld(dir, err)) return 1;
    MapIndexEntry entry;
    if (!FindMapEntry(number, entry)) {
        err << "tessamir export: the world has no map " << number << '\n';
        return 1;
    }
    if (!ReadMap(number)) {
        err << "tessamir export: map " << number << " cannot be read from VMAP.DAT (tessamir check tells why)\n";
        return 1;
    }
    switch (format) {
        case Format::Ansi: return ExportAnsi(path, out, err);
        case Format::Png: return ExportPng(path, out, err);
        default: return ExportHtml(path, out, err);
    }
}

int ExportAtlas(const std::string& dir, const std::string& path, std::ostream& out, std::ostream& err) {
    if (FormatOf(path) != Format::Png) {
        err << "tessamir export: the atlas is a PNG picture: the file must end in .png\n" << ExportUsage;
        return 2;
    }
    if (!OpenWorld(dir, err)) return 1;
    AtlasResult atlas;
    std::string reason;
    if (!WriteAtlas(dir + "VMAP.DAT", MapIndex, path, atlas, reason)) {
        err << "tessamir export: " << path << ": " << reason << '\n';
        return 1;
    }
    out << path << ": " << atlas.Maps << " maps of grid rows " << atlas.FirstRow << " to " << atlas.LastRow
        << " and columns " << atlas.FirstColumn << " to " << atlas.LastColumn << ", " << atlas.Width << " x "
        << atlas.Height << " pixels; scale 1:" << AtlasScale << " (a pixel for two cells side by side, a map "
        << AtlasMapWidth << " x " << AtlasMapHeight << " pixels)\n";
    return 0;
}

}  // namespace

void SetFontFolders(const std::vector<std::string>& folders) { FontFolders = folders; }

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) {
        err << ExportUsage;
        return 2;
    }
    std::string dir = args[0];
    while (dir.size() > 1 && dir.back() == platform::DirSeparator) dir.pop_back();
    bool isDirectory = false;
    if (!platform::DosQueryEntry(dir, isDirectory) || !isDirectory) {
        err << "tessamir export: " << dir << ": no such directory\n";
        return 1;
    }
    dir += platform::DirSeparator;
    if (args[1] == "--atlas") return ExportAtlas(dir, args[2], out, err);
    if (args[1].starts_with("-")) {
        err << "tessamir export: unknown option " << args[1] << '\n' << ExportUsage;
        return 2;
    }
    return ExportMap(dir, args[1], args[2], out, err);
}
