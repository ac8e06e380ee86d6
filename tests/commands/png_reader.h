/*
 * Turns exported PNG files back into something a test can check, in two separate ways. ReadPicture
 * lets libpng decode a file into a Picture, whose pixels are then read one at a time. ReadChunks
 * leaves the image data packed and splits the raw bytes of a file into its chunks, working out
 * each checksum again with zlib.
 */
#pragma once
// Reads a PNG back as RGB pixels, to look at what the exports drew.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/vgacolours.h"

namespace command_tests {

struct Picture {
    uint32_t Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
    ::Rgb At(uint32_t x, uint32_t y) const {
        // Three bytes for each pixel, rows without padding. The caller keeps x and y inside the
        // picture.
        const uint8_t* p = Rgb.data() + (size_t{y} * Width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

inline bool ReadPicture(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set before the size is asked for, since PNG_IMAGE_SIZE depends on the format.
    image.format = PNG_FORMAT_RGB;
    picture.Width = image.width;
    picture.Height = image.height;
    picture.Rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

struct Chunk {
    std::string Type;
    std::vector<uint8_t> Data;
    bool CrcRight = false;
};

// The chunks behind the signature, as the file holds them; empty when the
// signature is wrong or a chunk runs past the end.
inline std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& file) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) return {};
    std::vector<Chunk> chunks;
    for (size_t at = 8; at < file.size();) {
        // Length, type and checksum take 4 bytes each, even around empty data.
        if (file.size() - at < 12) return {};
        const size_t length = size_t{file[at]} << 24 | size_t{file[at + 1]} << 16 | size_t{file[at + 2]} << 8 |
                              file[at + 3];
        if (file.size() - at - 12 < length) return {};
        const uint8_t* type = file.data() + at + 4;
        const uint8_t* crc = type + 4 + length;
        // The checksum covers type and data, but not the length.
        const uLong expected = crc32(0, type, static_cast<uInt>(4 + length));
        Chunk chunk{std::string(type, type + 4), std::vector<uint8_t>(type + 4, crc), false};
        chunk.CrcRight = expected == (uLong{crc[0]} << 24 | uLong{crc[1]} << 16 | uLong{crc[2]} << 8 | crc[3]);
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

}  // namespace command_tests
