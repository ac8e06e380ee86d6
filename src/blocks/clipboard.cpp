/*
 * Lays a block out as one run of bytes and replaces the clipboard file with it. The picture comes
 * from the caller's saved region, while the grid entries are read from the map at the moment of
 * the call.
 */
#include "blocks/clipboard.h"

#include <cstring>

#include "blocks/blockcells.h"
#include "editor/keys.h"
#include "shell/safefile.h"

namespace {

// Beside the clipboard, so the rename that replaces it stays on one disk.
constexpr const char* ClipboardTempFile = "CLIPBORD.NEW";

}  // namespace

std::vector<uint8_t> ClipboardBytes(const ScreenRegion& picture, uint8_t c1, uint8_t r1,
                                    uint8_t c2, uint8_t r2) {
    const BlockData data = CopyBlockData(c1, r1, c2, r2);
    // Two bytes per picture cell, character and colour. A block 3 wide and 2 high takes 2 + 12 + 6
    // * 26 = 170 bytes; without picture cells the 12 drop out.
    const size_t pictureBytes =
        picture.Cells == nullptr ? 0 : static_cast<size_t>(picture.Height) * picture.Width * 2;
    const size_t recordBytes = data.Cells.size() * sizeof(BlockCell);
    std::vector<uint8_t> bytes(2 + pictureBytes + recordBytes);
    bytes[0] = picture.Height;
    bytes[1] = picture.Width;
    if (pictureBytes > 0) std::memcpy(bytes.data() + 2, picture.Cells.get(), pictureBytes);
    if (recordBytes > 0) std::memcpy(bytes.data() + 2 + pictureBytes, data.Cells.data(), recordBytes);
    return bytes;
}

int MoveToClipboard(const ScreenRegion& picture, uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2) {
    const std::vector<uint8_t> bytes = ClipboardBytes(picture, c1, r1, c2, r2);
    return ReplaceFileWhole(ClipboardFile, ClipboardTempFile,
                            {{bytes.data(), static_cast<uint32_t>(bytes.size())}});
}
