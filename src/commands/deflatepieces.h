#pragma once
// One zlib stream deflated in pieces that do not look into each other, so that
// the pieces of one picture can be deflated on several threads at once. Each
// piece but the last ends on a byte boundary with an empty stored block, so that
// the pieces laid end to end, behind ZlibStreamHead and ahead of
// ZlibStreamTail, are one valid stream.
//
// The pieces are deflated for runs only: matches reach back one byte, so a
// piece loses next to nothing by not seeing the one before it.
#include <cstddef>
#include <cstdint>
#include <vector>

struct DeflatedPiece {
    std::vector<uint8_t> Bytes;
    uint32_t Adler = 1;  // of the bytes before deflating
    size_t Size = 0;     // how many bytes those were
};

// Deflates one piece; false when zlib could not be set up or failed.
bool DeflatePiece(const uint8_t* data, size_t size, bool last, DeflatedPiece& piece);

// The two bytes that open the stream, and the checksum of all the pieces' bytes
// that closes it.
std::vector<uint8_t> ZlibStreamHead();
std::vector<uint8_t> ZlibStreamTail(const std::vector<DeflatedPiece>& pieces);
