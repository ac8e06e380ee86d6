#include "commands/pngwriter.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "platform/dosfile.h"

namespace {

struct Sink {
    platform::DosFile File;
    bool Failed = false;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (sink->Failed) return;
    sink->Failed = platform::DosWrite(sink->File, data, static_cast<uint32_t>(length)) != platform::DosOk;
    if (sink->Failed) png_error(png, "write failed");
}

void FlushNothing(png_structp) {}

// What comes ahead of the image data. Called only where libpng may jump out.
void WriteHead(png_structp png, png_infop info, const PngLayout& layout, const png_color* palette) {
    const bool indexed = !layout.Palette.empty();
    png_set_IHDR(png, info, layout.Width, layout.Height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) png_set_PLTE(png, info, palette, static_cast<int>(layout.Palette.size()));
    if (layout.Fast) {
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, 3);  // runs only: pictures of maps are mostly runs
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
}

// Everything libpng may jump out of lies in these two, with no object that
// needs its destructor run: row holds plain bytes owned by the caller.
bool Encode(png_structp png, png_infop info, const PngLayout& layout, const png_color* palette,
            const PngRowSource& rows, uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    WriteHead(png, info, layout, palette);
    for (uint32_t y = 0; y < layout.Height; ++y) {
        rows(y, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

// The image data as few chunks as the pieces fit in: libpng frames and
// checksums them.
void WriteImageData(png_structp png, const std::vector<std::vector<uint8_t>>& stream) {
    static constexpr png_byte Idat[5] = "IDAT";
    constexpr size_t MostInAChunk = size_t{1} << 30;
    for (size_t first = 0; first < stream.size();) {
        size_t end = first, length = 0;
        while (end < stream.size() && (end == first || length + stream[end].size() <= MostInAChunk)) {
            length += stream[end++].size();
        }
        png_write_chunk_start(png, Idat, static_cast<png_uint_32>(length));
        for (; first < end; ++first) png_write_chunk_data(png, stream[first].data(), stream[first].size());
        png_write_chunk_end(png);
    }
}

bool EncodeDeflated(png_structp png, png_infop info, const PngLayout& layout, const png_color* palette,
                    const std::vector<std::vector<uint8_t>>& stream) {
    if (setjmp(png_jmpbuf(png))) return false;
    WriteHead(png, info, layout, palette);
    WriteImageData(png, stream);
    static constexpr png_byte Iend[5] = "IEND";
    png_write_chunk(png, Iend, nullptr, 0);
    return true;
}

using Encoder = std::function<bool(png_structp, png_infop, const png_color*)>;

// Encodes into the file; false when any step of it failed.
bool EncodeInto(Sink& sink, const PngLayout& layout, const Encoder& encode) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr) {
        std::vector<png_color> palette;
        for (const Rgb& c : layout.Palette) palette.push_back({c.R, c.G, c.B});
        png_set_write_fn(png, &sink, WriteBytes, FlushNothing);
        written = encode(png, info, palette.data());
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (written) written = platform::DosFlush(sink.File) == platform::DosOk;
    if (platform::DosClose(sink.File) != platform::DosOk) written = false;
    return written;
}

// The picture is written beside the target and only then put in its place:
// a failure or an interruption never leaves half a picture under the
// target's name, nor takes away a file that was there.
bool WriteThrough(const std::string& path, const PngLayout& layout, const Encoder& encode, std::string& reason) {
    if (layout.Palette.size() > 256) {
        reason = "has too many colours for a palette";
        return false;
    }
    const std::string temporary = path + ".tmp";
    bool isDirectory = false;
    if (platform::DosQueryEntry(temporary, isDirectory)) {
        reason = "cannot be written: " + temporary + " is in the way";
        return false;
    }
    Sink sink;
    if (platform::DosCreate(temporary, sink.File) != platform::DosOk) {
        reason = "cannot be created";
        return false;
    }
    bool written = EncodeInto(sink, layout, encode);
    if (written) written = platform::DosRename(temporary, path) == platform::DosOk;
    if (!written) {
        reason = "could not be written whole";
        platform::DosDelete(temporary);
        return false;
    }
    platform::DosFlushDirectoryOf(path);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const PngLayout& layout, const PngRowSource& rows, std::string& reason) {
    std::vector<uint8_t> row(size_t{layout.Width} * (layout.Palette.empty() ? 3 : 1));
    return WriteThrough(
        path, layout,
        [&](png_structp png, png_infop info, const png_color* palette) {
            return Encode(png, info, layout, palette, rows, row.data());
        },
        reason);
}

bool WriteDeflatedPng(const std::string& path, const PngLayout& layout,
                      const std::vector<std::vector<uint8_t>>& stream, std::string& reason) {
    return WriteThrough(
        path, layout,
        [&](png_structp png, png_infop info, const png_color* palette) {
            return EncodeDeflated(png, info, layout, palette, stream);
        },
        reason);
}
