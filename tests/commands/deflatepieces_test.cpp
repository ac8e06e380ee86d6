// Pieces deflated apart and laid end to end are one zlib stream that gives
// back every byte, whatever the pieces hold and however they are cut.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "commands/deflatepieces.h"

namespace command_tests {
namespace {

enum class Content { Runs, Noise };

std::vector<uint8_t> Bytes(Content content, size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t seed = 12345;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Runs of one value a few hundred bytes long, or no pattern at all.
        bytes[i] = content == Content::Runs ? static_cast<uint8_t>(i / 300 % 7) : static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
}

TEST(DeflatedPieces, LaidEndToEndTheyInflateToEveryByte) {
    const struct {
        const char* What;
        Content Holds;
        std::vector<size_t> Pieces;
    } cases[] = {
        {"runs in three pieces", Content::Runs, {50000, 70000, 30000}},
        {"noise that outgrows the first guess of the size", Content::Noise, {100000, 300000}},
        {"one piece, the last", Content::Noise, {1000}},
        {"an empty piece between two", Content::Runs, {5000, 0, 5000}},
        {"nothing at all", Content::Runs, {0}},
    };
    for (const auto& c : cases) {
        size_t total = 0;
        for (size_t size : c.Pieces) total += size;
        const std::vector<uint8_t> data = Bytes(c.Holds, total);
        std::vector<DeflatedPiece> pieces(c.Pieces.size());
        std::vector<uint8_t> stream = ZlibStreamHead();
        size_t at = 0;
        for (size_t p = 0; p < c.Pieces.size(); ++p) {
            const bool last = p + 1 == c.Pieces.size();
            ASSERT_TRUE(DeflatePiece(data.data() + at, c.Pieces[p], last, pieces[p])) << c.What;
            stream.insert(stream.end(), pieces[p].Bytes.begin(), pieces[p].Bytes.end());
            at += c.Pieces[p];
        }
        const std::vector<uint8_t> tail = ZlibStreamTail(pieces);
        stream.insert(stream.end(), tail.begin(), tail.end());
        // uncompress checks the header and the checksum too; one byte of room
        // more than needed shows a stream that would give too much.
        std::vector<uint8_t> back(total + 1);
        uLongf length = static_cast<uLongf>(back.size());
        ASSERT_EQ(uncompress(back.data(), &length, stream.data(), static_cast<uLong>(stream.size())), Z_OK) << c.What;
        back.resize(length);
        EXPECT_TRUE(back == data) << c.What;
        if (c.Holds == Content::Runs && total > 0) {
            EXPECT_LT(stream.size(), total / 20) << c.What;
        }
    }
}

}  // namespace
}  // namespace command_tests
