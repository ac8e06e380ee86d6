#pragma once
// Reads a PNG back as RGB pixels, to look at what the exports drew.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "commands/vgacolours.h"

namespace command_tests {

struct Picture {
    uint32_t Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
    ::Rgb At(uint32_t x, uint32_t y) const {
        const uint8_t* p = Rgb.data() + (size_t{y} * Width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

inline bool ReadPicture(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture.Width = image.width;
    picture.Height = image.height;
    picture.Rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace command_tests
