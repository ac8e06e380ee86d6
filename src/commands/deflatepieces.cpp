#include "commands/deflatepieces.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// The fastest level. Runs reach back one byte, but a smaller window would have
// deflate slide its tables more often; blocks of 8192 symbols (memory level 7)
// keep the tables small and cost no size on pictures of maps.
constexpr int Level = 1, WindowBits = 15, MemoryLevel = 7;

// Keeps handing deflate room until it has taken every byte and the flush
// asked for is complete: deflate says so by leaving room unused.
bool DeflateAll(z_stream& z, int flush, std::vector<uint8_t>& out) {
    for (;;) {
        if (z.avail_out == 0) {
            const size_t used = out.size();
            out.resize(used + std::max<size_t>(used, 4096));
            z.next_out = out.data() + used;
            z.avail_out = static_cast<uInt>(out.size() - used);
        }
        const int result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR) return false;
        if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_out != 0) return true;
        if (z.avail_out != 0) return false;  // room left and still not finished: no way on
    }
}

}  // namespace

bool DeflatePiece(const uint8_t* data, size_t size, bool last, DeflatedPiece& piece) {
    piece = DeflatedPiece{};
    if (size > std::numeric_limits<uInt>::max()) return false;
    z_stream z{};
    // Raw deflate: the stream's header and checksum are written apart.
    if (deflateInit2(&z, Level, Z_DEFLATED, -WindowBits, MemoryLevel, Z_RLE) != Z_OK) return false;
    // Pictures of maps are mostly runs: a tenth of the size is a fair first guess.
    piece.Bytes.resize(size / 10 + 64);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = piece.Bytes.data();
    z.avail_out = static_cast<uInt>(piece.Bytes.size());
    const bool deflated = DeflateAll(z, last ? Z_FINISH : Z_SYNC_FLUSH, piece.Bytes);
    piece.Bytes.resize(piece.Bytes.size() - z.avail_out);
    deflateEnd(&z);
    if (!deflated) return false;
    piece.Adler = static_cast<uint32_t>(adler32_z(1, data, size));
    piece.Size = size;
    return true;
}

std::vector<uint8_t> ZlibStreamHead() {
    // Deflate with a 32 KB window (0x78), made at the fastest level, no
    // dictionary, and the check bits that make the pair a multiple of 31.
    return {0x78, 0x01};
}

std::vector<uint8_t> ZlibStreamTail(const std::vector<DeflatedPiece>& pieces) {
    uLong adler = adler32(0, nullptr, 0);
    for (const DeflatedPiece& piece : pieces) {
        adler = adler32_combine(adler, piece.Adler, static_cast<z_off_t>(piece.Size));
    }
    return {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16), static_cast<uint8_t>(adler >> 8),
            static_cast<uint8_t>(adler)};
}
