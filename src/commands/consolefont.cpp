/*
 * Builds a full set of 256 glyphs, 8 x 16 each, from the PSF fonts found in a list of folders.
 * Each file is read whole, unpacked if it is gzip, checked by its header, and its glyphs are
 * sorted into code page 437 order through the font's own Unicode table. The first font that loads
 * becomes the base; later ones only fill its gaps, until none are left or the candidates run out.
 * Characters still without a glyph show a box and are counted in Missing, which has to agree with
 * the false entries in Has.
 */
#include "commands/consolefont.h"

#include <zlib.h>

#include <cstring>
#include <map>

#include "platform/cp437.h"
#include "platform/dosfile.h"
#include "shell/safefile.h"

const char* const FontPackage = "console-setup-linux";

namespace {

// No console font is anywhere near this size; a larger file is refused.
constexpr uint32_t MaxFontFileBytes = 4u << 20;
constexpr uint32_t MaxGlyphs = 65536;

// Fonts that hold all of code page 437 in the VGA's own shapes, best first.
const char* const PreferredFonts[] = {"Uni2-VGA16.psf.gz", "Uni1-VGA16.psf.gz", "Uni3-VGA16.psf.gz",
                                      "Lat15-VGA16.psf.gz", "default8x16.psf.gz", "default8x16.psfu.gz"};

bool Gunzip(const std::vector<uint8_t>& packed, std::vector<uint8_t>& bytes) {
    z_stream z{};
    // 15 is the largest window, and adding 32 has zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    std::vector<uint8_t> piece(1 << 16);
    while (result == Z_OK) {
        z.next_out = piece.data();
        z.avail_out = static_cast<uInt>(piece.size());
        result = inflate(&z, Z_NO_FLUSH);
        bytes.insert(bytes.end(), piece.data(), piece.data() + (piece.size() - z.avail_out));
        // Keeps a small file from unpacking without end. The test comes after each piece of 65536
        // bytes, so the buffer can pass the limit by at most one piece before the loop stops.
        if (bytes.size() > MaxFontFileBytes) result = Z_DATA_ERROR;
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    // A file cut short runs out of input with Z_BUF_ERROR and fails here; Z_STREAM_END also means
    // that the checksum at the end matched.
    return result == Z_STREAM_END;
}

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

struct PsfLayout {
    uint32_t Offset = 0, Count = 0, Bytes = 0, Height = 0, Width = 0;
    bool HasTable = false;
    bool Version2 = false;
};

bool ReadPsfHeader(const std::vector<uint8_t>& f, PsfLayout& psf, std::string& reason) {
    if (f.size() >= 4 && f[0] == 0x36 && f[1] == 0x04) {
        // Version 1 has a four-byte header and a fixed width of 8, so one byte, f[3], gives both
        // the height and the bytes per glyph. Bit 0 of the mode selects 512 glyphs, bit 1
        // announces a table.
        psf = {4, (f[2] & 1) ? 512u : 256u, f[3], f[3], 8, (f[2] & 2) != 0, false};
    } else if (f.size() >= 32 && Le32(f.data()) == 0x864AB572) {
        psf = {Le32(&f[8]), Le32(&f[16]), Le32(&f[20]), Le32(&f[24]), Le32(&f[28]), (Le32(&f[12]) & 1) != 0, true};
    } else {
        reason = "not a PSF font";
        return false;
    }
    if (psf.Width != 8 || psf.Height != 16 || psf.Bytes != 16) {
        reason = "not an 8 x 16 font";
        return false;
    }
    // Added in 64 bits, since an offset near 4 GB would wrap in 32 and pass. A version 1 font of
    // 256 glyphs needs 4 + 256 * 16 = 4100 bytes. CopyGlyph has no bounds check of its own and
    // relies on this one.
    if (psf.Count == 0 || psf.Count > MaxGlyphs || uint64_t{psf.Offset} + uint64_t{psf.Count} * 16 > f.size()) {
        reason = "glyphs missing from the file";
        return false;
    }
    return true;
}

// Code point -> glyph, from the font's table (UTF-8 in version 2, 16-bit
// little-endian in version 1; sequences of combined characters are skipped).
std::map<char32_t, uint32_t> ReadUnicodeTable(const std::vector<uint8_t>& f, const PsfLayout& psf) {
    std::map<char32_t, uint32_t> table;
    size_t at = psf.Offset + size_t{psf.Count} * 16;
    // A terminator in the table moves on to the next glyph, so the loop's limit also keeps every
    // stored index below Count. A table that ends early leaves the remaining glyphs unmapped.
    for (uint32_t glyph = 0; glyph < psf.Count && at < f.size(); ++glyph) {
        bool inSequence = false;
        while (at < f.size()) {
            char32_t cp = 0;
            if (psf.Version2) {
                const uint8_t b = f[at];
                if (b == 0xFF) { ++at; break; }
                if (b == 0xFE) { inSequence = true; ++at; continue; }
                const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                // The mask drops the length bits of the lead byte. For E2 96 92, extra is 2 and
                // the mask 0x0F: 2, then 0x96, then 0x2592, the medium shade.
                cp = extra == 0 ? b : b & (0x3F >> extra);
                for (int i = 1; i <= extra && at + size_t(i) < f.size(); ++i) cp = cp << 6 | (f[at + size_t(i)] & 0x3F);
                at += size_t(extra) + 1;
            } else {
                if (at + 1 >= f.size()) { at = f.size(); break; }
                cp = char32_t(f[at] | f[at + 1] << 8);
                at += 2;
                if (cp == 0xFFFF) break;
                // Everything from here to the glyph's terminator belongs to combined sequences, so
                // inSequence is cleared only when the next glyph begins.
                if (cp == 0xFFFE) { inSequence = true; continue; }
            }
            // emplace keeps the first entry: a code point listed under two glyphs stays with the
            // lower one.
            if (!inSequence) table.emplace(cp, glyph);
        }
    }
    return table;
}

void CopyGlyph(const std::vector<uint8_t>& f, const PsfLayout& psf, uint32_t glyph, std::array<uint8_t, 16>& to) {
    std::memcpy(to.data(), f.data() + psf.Offset + size_t{glyph} * 16, 16);
}

// A hollow frame six pixels wide, from row 2 to row 12, which shows a missing character instead of
// leaving a blank.
constexpr std::array<uint8_t, 16> BoxGlyph{0, 0, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                                           0x42, 0x42, 0x42, 0x42, 0x7E, 0, 0, 0};

}  // namespace

std::vector<std::string> DefaultFontFolders() { return {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts"}; }

bool LoadConsoleFont(const std::string& path, ConsoleFont& font, std::string& reason) {
    std::vector<uint8_t> raw;
    if (ReadWholeFile(path, raw, MaxFontFileBytes) != platform::DosOk) {
        reason = "cannot be read";
        return false;
    }
    std::vector<uint8_t> f;
    // The first two bytes decide, not the file's name, so an unpacked font named .gz loads too.
    if (raw.size() >= 2 && raw[0] == 0x1F && raw[1] == 0x8B) {
        if (!Gunzip(raw, f)) {
            reason = "broken gzip data";
            return false;
        }
    } else {
        f = std::move(raw);
    }
    PsfLayout psf;
    if (!ReadPsfHeader(f, psf, reason)) return false;
    // Cleared only once the header has passed: after a failure the caller's font is as it was.
    font = ConsoleFont{};
    font.Path = path;
    if (!psf.HasTable) {
        // Without a table the glyphs stand in code page order.
        for (uint32_t c = 0; c < 256; ++c) {
            // Of a 512-glyph font only the first 256 are used here.
            font.Has[c] = c < psf.Count;
            if (font.Has[c]) CopyGlyph(f, psf, c, font.Glyphs[c]);
            else font.Glyphs[c] = BoxGlyph, ++font.Missing;
        }
        return true;
    }
    const std::map<char32_t, uint32_t> table = ReadUnicodeTable(f, psf);
    for (uint32_t c = 0; c < 256; ++c) {
        // Character 0 is looked up as a space, so it is not missing in a font that maps the space.
        const char32_t cp = c == 0 ? U' ' : platform::Cp437ToUnicode(static_cast<uint8_t>(c));
        const auto found = table.find(cp);
        font.Has[c] = found != table.end();
        if (font.Has[c]) {
            CopyGlyph(f, psf, found->second, font.Glyphs[c]);
        } else {
            font.Glyphs[c] = BoxGlyph;
            ++font.Missing;
        }
    }
    return true;
}

namespace {

std::vector<std::string> FontCandidates(const std::vector<std::string>& folders) {
    std::vector<std::string> candidates;
    for (const std::string& folder : folders) {
        // Added without looking whether they exist; LoadIfThere passes over those that do not. The
        // listing below may name them again, which costs a second load but changes no glyph.
        for (const char* name : PreferredFonts) candidates.push_back(folder + "/" + name);
        std::vector<platform::DosDirEntry> entries;
        if (platform::DosListDirectory(folder, entries) != platform::DosOk) continue;
        // Glyphs the preferred fonts lack come first from the other fonts of
        // the VGA's own shapes, so that a picture does not mix in letters of
        // another style where a VGA font has them.
        std::vector<std::string> vgaShaped, others;
        for (const auto& entry : entries) {
            // Screens by name before opening anything: "16.psf" also matches ".psf.gz" and
            // ".psfu.gz". The real size is checked later by ReadPsfHeader.
            if (entry.IsDirectory || entry.Name.find("16.psf") == std::string::npos) continue;
            const bool vga = entry.Name.find("-VGA16.psf") != std::string::npos;
            (vga ? vgaShaped : others).push_back(folder + "/" + entry.Name);
        }
        candidates.insert(candidates.end(), vgaShaped.begin(), vgaShaped.end());
        candidates.insert(candidates.end(), others.begin(), others.end());
    }
    return candidates;
}

// The reason is dropped on purpose of the search: a file that fails to load is skipped, and the
// next candidate gets its turn.
bool LoadIfThere(const std::string& path, ConsoleFont& font) {
    bool isDirectory = false;
    std::string reason;
    return platform::DosQueryEntry(path, isDirectory) && !isDirectory && LoadConsoleFont(path, font, reason);
}

void FillMissing(ConsoleFont& font, const ConsoleFont& other) {
    for (size_t c = 0; c < 256; ++c) {
        // Glyphs already there are never replaced, so the order of the candidates decides which
        // font wins a character.
        if (font.Has[c] || !other.Has[c]) continue;
        font.Glyphs[c] = other.Glyphs[c];
        font.Has[c] = true;
        --font.Missing;
    }
}

}  // namespace

bool FindConsoleFont(const std::vector<std::string>& folders, ConsoleFont& font, std::string& message) {
    const std::vector<std::string> candidates = FontCandidates(folders);
    bool found = false;
    for (const std::string& path : candidates) {
        if (found && font.Missing == 0) break;
        ConsoleFont candidate;
        if (!LoadIfThere(path, candidate)) continue;
        if (found) {
            FillMissing(font, candidate);
        } else {
            // Path is set by this font alone; FillMissing leaves it, so it names the base even
            // when others lent glyphs.
            font = candidate;
            found = true;
        }
    }
    if (!found) {
        message = "no 8 x 16 console font found (looked in";
        for (const std::string& folder : folders) message += " " + folder;
        message += "); install the package " + std::string(FontPackage) + " (apt-get install " + FontPackage + ")";
    }
    return found;
}
