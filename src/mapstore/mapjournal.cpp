/*
 * Guards the replacement of one stretch of the map file, whose new content may differ in length
 * and so moves everything behind it. WriteMapJournal first saves the old stretch, the new image
 * and the tail to a journal, and ApplyMapJournal then rewrites the map file from that copy. After
 * an interruption JudgeMapJournal compares the journal with the index in the world file to tell on
 * which side of the index update things stopped, and UndoMapJournal can put the old bytes back.
 * The index decides: a shift counts as done once the world file holds the new one.
 */
#include "mapstore/mapjournal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "shell/safefile.h"
#include "shell/worldfile.h"

const char* const MapJournalName = "VMAP.JNL";

namespace {

using platform::DosFile;
using platform::DosOk;

constexpr char JournalMagic[8] = {'T', 'S', 'M', 'S', 'H', 'I', 'F', 'T'};
constexpr uint64_t MaxOffset = INT32_MAX;  // offsets in the index are signed 32-bit
// Map numbers are 16-bit, so the index is taken to hold at most 65536 entries behind the world
// header.
constexpr uint32_t MaxWorldFileBytes = sizeof(WorldHeaderRecord) + sizeof(MapIndexEntry) * 65536u;
// Copies into place go in pieces of this size, each sent on its way to the
// disk at once, so that the flush at the end finds little left to write.
constexpr uint32_t CopyPieceBytes = 8u << 20;

#pragma pack(push, 1)
// Written to disk as it stands, 68 bytes packed, followed by the body. Example: Start 100, OldRoom
// 50, OldSize 400 and an image of 70 bytes give TailBytes 250, a new map size of 100 + 70 + 250 =
// 420, a body of 50 + 70 + 250 = 370 and a journal of 438 bytes.
struct JournalHeader {
    char Magic[8] = {};
    uint32_t Start = 0;
    uint32_t OldRoom = 0;
    uint32_t OldSize = 0;
    uint32_t ImageBytes = 0;
    uint32_t TailBytes = 0;
    uint32_t OldIndexBytes = 0;
    uint32_t NewIndexBytes = 0;
    uint64_t OldIndexHash = 0;
    uint64_t NewIndexHash = 0;
    uint64_t BodyHash = 0;    // the old room, the new image and the tail, in that order
    uint64_t HeaderHash = 0;  // every field above
};
#pragma pack(pop)
constexpr uint32_t HeaderBytes = sizeof(JournalHeader);

// A 64-bit hash that can be fed in pieces of any length: a journal that a
// power cut left with a block of zeros or of stale bytes does not pass for
// one written to its end.
class ByteHash {
public:
    // The result depends on the bytes alone, not on how they are split. With 3 bytes held, a call
    // with 7 more uses 5 to fill the pending word and holds the last 2.
    void Add(const uint8_t* bytes, size_t count) {
        Length += count;
        while (count > 0 && Held != 0) {
            TakeByte(*bytes++);
            --count;
        }
        for (; count >= 8; bytes += 8, count -= 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes, 8);
            Mix(word);
        }
        while (count-- > 0) TakeByte(*bytes++);
    }
    // Finishes on a copy, so more bytes can still be added afterwards. The length is mixed in
    // because a partial word is padded with zeros: without it, one byte and the same byte followed
    // by a zero would hash alike.
    uint64_t Value() const {
        ByteHash last = *this;
        if (last.Held != 0) last.Mix(last.Pending);
        last.Mix(last.Length);
        uint64_t h = last.State;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 33);
    }

private:
    void Mix(uint64_t word) {
        State = (State ^ word) * 0xFF51AFD7ED558CCDull;
        State ^= State >> 32;
    }
    // The first byte goes lowest, which matches what the eight-byte memcpy in Add reads on a
    // little-endian machine; both ways must build the same word.
    void TakeByte(uint8_t byte) {
        Pending |= uint64_t{byte} << (8 * Held);
        if (++Held == 8) {
            Mix(Pending);
            Pending = 0;
            Held = 0;
        }
    }
    uint64_t State = 0x9E3779B97F4A7C15ull;
    uint64_t Length = 0;
    uint64_t Pending = 0;
    unsigned Held = 0;
};

uint64_t HashOf(const void* bytes, size_t count) {
    ByteHash hash;
    hash.Add(static_cast<const uint8_t*>(bytes), count);
    return hash.Value();
}

// Covers the 60 bytes before HeaderHash. The struct is packed, so no padding of unknown content
// gets into the hash.
uint64_t HeaderHashOf(const JournalHeader& header) {
    return HashOf(&header, offsetof(JournalHeader, HeaderHash));
}

// The sums here and in the next two helpers are widened to 64 bits, so that sizes read from a
// damaged header cannot wrap around and pass a check.
uint64_t TailStartOf(const JournalHeader& header) { return uint64_t{header.Start} + header.OldRoom; }

uint64_t NewSizeOf(const JournalHeader& header) {
    return uint64_t{header.Start} + header.ImageBytes + header.TailBytes;
}

uint64_t BodyBytesOf(const JournalHeader& header) {
    return uint64_t{header.OldRoom} + header.ImageBytes + header.TailBytes;
}

// A header that describes a shift some map file could have had: the read
// bytes are untrusted, and every size they give is checked before it is used.
bool IsSoundHeader(const JournalHeader& header) {
    // The order matters: the tail must start within OldSize before the subtraction, which would
    // otherwise wrap below zero.
    return std::memcmp(header.Magic, JournalMagic, sizeof JournalMagic) == 0 &&
           header.HeaderHash == HeaderHashOf(header) && TailStartOf(header) <= header.OldSize &&
           header.OldSize - TailStartOf(header) == header.TailBytes && NewSizeOf(header) <= MaxOffset &&
           header.OldIndexBytes <= MaxWorldFileBytes && header.NewIndexBytes <= MaxWorldFileBytes;
}

bool ReadHeader(DosFile& journal, JournalHeader& header) {
    uint32_t size = 0;
    // The length must match exactly, so a journal cut short or with extra bytes behind the body is
    // refused. The body's content is not checked here; BodyMatches does that.
    return platform::DosSeek(journal, 0) == DosOk &&
           platform::DosReadExact(journal, &header, HeaderBytes) == DosOk && IsSoundHeader(header) &&
           platform::DosFileSize(journal, size) == DosOk && size == HeaderBytes + BodyBytesOf(header);
}

// Copies `count` bytes from the source's position to the target's, in pieces
// whose writing to the disk starts at once.
bool CopyInPieces(DosFile& from, DosFile& to, uint64_t count, uint8_t* buffer, uint32_t bufferBytes) {
    uint32_t at = 0;
    // The flush calls need the offset in the target, so counting starts from wherever the caller
    // has placed it. A count of 20 MiB goes as 8, 8 and 4.
    if (platform::DosTell(to, at) != DosOk) return false;
    while (count > 0) {
        const auto piece = static_cast<uint32_t>(std::min<uint64_t>(count, CopyPieceBytes));
        if (platform::DosCopy(from, to, piece, buffer, bufferBytes) != DosOk) return false;
        // Only a head start for the disk: the result is not looked at, and the copy does not
        // depend on it.
        platform::DosStartFlush(to, at, piece);
        at += piece;
        count -= piece;
    }
    return true;
}

// Copies the tail of the map file into the journal through the buffer, so
// that its hash is taken on the way.
bool CopyTailHashed(DosFile& map, uint32_t start, uint32_t count, DosFile& journal, uint8_t* buffer,
                    uint32_t bufferBytes, ByteHash& hash) {
    // The journal is written at its current position, directly behind the image. A count of zero
    // succeeds without reading; otherwise bufferBytes must be above zero, or the loop would not
    // advance.
    if (platform::DosSeek(map, start) != DosOk) return false;
    while (count > 0) {
        const uint32_t piece = std::min(count, bufferBytes);
        if (platform::DosReadExact(map, buffer, piece) != DosOk) return false;
        hash.Add(buffer, piece);
        if (platform::DosWrite(journal, buffer, piece) != DosOk) return false;
        count -= piece;
    }
    return true;
}

// Reads the whole body back in one pass, in the order in which WriteMapJournal hashed it.
bool BodyMatches(DosFile& journal, const JournalHeader& header) {
    std::vector<uint8_t> piece(1u << 20);
    ByteHash hash;
    uint64_t left = BodyBytesOf(header);
    if (platform::DosSeek(journal, HeaderBytes) != DosOk) return false;
    while (left > 0) {
        const auto want = static_cast<uint32_t>(std::min<uint64_t>(left, piece.size()));
        if (platform::DosReadExact(journal, piece.data(), want) != DosOk) return false;
        hash.Add(piece.data(), want);
        left -= want;
    }
    return hash.Value() == header.BodyHash;
}

// The index bytes of the world file, behind its header; false when it cannot
// be read whole.
bool ReadWorldIndex(const std::string& worldPath, std::vector<uint8_t>& index) {
    std::vector<uint8_t> whole;
    // A world file that is just a header passes and gives an empty index.
    if (ReadWholeFile(worldPath, whole, MaxWorldFileBytes) != DosOk || whole.size() < sizeof(WorldHeaderRecord)) {
        return false;
    }
    index.assign(whole.begin() + sizeof(WorldHeaderRecord), whole.end());
    return true;
}

// A shift from 400 to 420 bytes that stopped midway leaves a size from 400 to 420, and a shrinking
// one stays at the old size until the cut. A size outside that range, or one that cannot be read,
// means the journal does not fit this map file.
bool SizeLiesBetween(const std::string& mapPath, const JournalHeader& header) {
    DosFile map;
    uint32_t size = 0;
    const bool known = platform::DosOpen(mapPath, platform::OpenMode::ReadOnly, map) == DosOk &&
                       platform::DosFileSize(map, size) == DosOk;
    if (map.IsOpen()) platform::DosClose(map);
    const uint64_t newSize = NewSizeOf(header);
    return known && size >= std::min<uint64_t>(header.OldSize, newSize) &&
           size <= std::max<uint64_t>(header.OldSize, newSize);
}

bool IndexIs(const std::vector<uint8_t>& index, uint32_t bytes, uint64_t hash) {
    return index.size() == bytes && HashOf(index.data(), index.size()) == hash;
}

}  // namespace

// Only reads the map file. The shift must satisfy Start + OldRoom <= OldSize, since TailBytes is
// an unsigned difference, and the journal must stand at offset 0. Nothing is flushed here, so a
// caller that needs the journal on disk before the map changes must see to that.
bool WriteMapJournal(DosFile& map, const TailShift& shift, const std::vector<uint8_t>& image,
                     const std::vector<uint8_t>& oldIndex, const std::vector<uint8_t>& newIndex, DosFile& journal,
                     uint8_t* buffer, uint32_t bufferBytes) {
    JournalHeader header;
    std::memcpy(header.Magic, JournalMagic, sizeof JournalMagic);
    header.Start = shift.Start;
    header.OldRoom = shift.OldRoom;
    header.OldSize = shift.OldSize;
    header.ImageBytes = static_cast<uint32_t>(image.size());
    header.TailBytes = shift.OldSize - shift.Start - shift.OldRoom;
    header.OldIndexBytes = static_cast<uint32_t>(oldIndex.size());
    header.NewIndexBytes = static_cast<uint32_t>(newIndex.size());
    header.OldIndexHash = HashOf(oldIndex.data(), oldIndex.size());
    header.NewIndexHash = HashOf(newIndex.data(), newIndex.size());
    std::vector<uint8_t> room(shift.OldRoom);
    if (platform::DosSeek(map, shift.Start) != DosOk || platform::DosReadExact(map, room.data(), shift.OldRoom) != DosOk) {
        return false;
    }
    ByteHash body;
    body.Add(room.data(), room.size());
    body.Add(image.data(), image.size());
    // The header goes in last, so that a journal cut short never has a sound one.
    const JournalHeader blank;
    if (platform::DosWrite(journal, &blank, HeaderBytes) != DosOk ||
        platform::DosWrite(journal, room.data(), shift.OldRoom) != DosOk ||
        platform::DosWrite(journal, image.data(), header.ImageBytes) != DosOk ||
        !CopyTailHashed(map, shift.Start + shift.OldRoom, header.TailBytes, journal, buffer, bufferBytes, body)) {
        return false;
    }
    // BodyHash has to be set first, because HeaderHash covers it.
    header.BodyHash = body.Value();
    header.HeaderHash = HeaderHashOf(header);
    return platform::DosSeek(journal, 0) == DosOk && platform::DosWrite(journal, &header, HeaderBytes) == DosOk;
}

// Writes image and tail as one run, since they lie together in the journal. In the example above
// it reads from offset 118 and puts 320 bytes at 100, ending at 420.
bool ApplyMapJournal(DosFile& map, DosFile& journal, uint8_t* buffer, uint32_t bufferBytes) {
    JournalHeader header;
    if (!ReadHeader(journal, header)) return false;
    const uint64_t newSize = NewSizeOf(header);
    // When the file shrinks, the cut relies on the copy having left the map position at the new
    // end; otherwise the old last bytes would remain.
    return platform::DosSeek(journal, static_cast<uint32_t>(HeaderBytes + header.OldRoom)) == DosOk &&
           platform::DosSeek(map, header.Start) == DosOk &&
           CopyInPieces(journal, map, uint64_t{header.ImageBytes} + header.TailBytes, buffer, bufferBytes) &&
           (newSize >= header.OldSize || platform::DosTruncate(map) == DosOk);
}

// Puts the old room back at Start, skips the image, and lets the tail follow, which ends at
// OldSize, where the file is cut. All bytes come from the journal, so an undo that was itself
// interrupted can be run again. The body hash is not tested here; JudgeMapJournal does that and
// should come first.
bool UndoMapJournal(const std::string& journalPath, const std::string& mapPath) {
    DosFile journal;
    DosFile map;
    JournalHeader header;
    std::vector<uint8_t> buffer(1u << 20);
    const auto bufferBytes = static_cast<uint32_t>(buffer.size());
    bool undone = platform::DosOpen(journalPath, platform::OpenMode::ReadOnly, journal) == DosOk &&
                  ReadHeader(journal, header) &&
                  platform::DosOpen(mapPath, platform::OpenMode::ReadWrite, map) == DosOk &&
                  platform::DosSeek(journal, HeaderBytes) == DosOk && platform::DosSeek(map, header.Start) == DosOk &&
                  CopyInPieces(journal, map, header.OldRoom, buffer.data(), bufferBytes) &&
                  platform::DosSeek(journal, static_cast<uint32_t>(HeaderBytes + header.OldRoom + header.ImageBytes)) ==
                      DosOk &&
                  CopyInPieces(journal, map, header.TailBytes, buffer.data(), bufferBytes) &&
                  platform::DosTruncate(map) == DosOk && platform::DosFlush(map) == DosOk;
    if (journal.IsOpen()) platform::DosClose(journal);
    // The close comes before the && so that it runs even after a failure; a failed close also
    // makes the undo fail.
    if (map.IsOpen()) undone = platform::DosClose(map) == DosOk && undone;
    return undone;
}

JournalState JudgeMapJournal(const std::string& journalPath, const std::string& mapPath,
                             const std::string& worldPath) {
    DosFile journal;
    JournalHeader header;
    const bool whole = platform::DosOpen(journalPath, platform::OpenMode::ReadOnly, journal) == DosOk &&
                       ReadHeader(journal, header) && BodyMatches(journal, header);
    if (journal.IsOpen()) platform::DosClose(journal);
    if (!whole) return JournalState::NotWhole;
    std::vector<uint8_t> index;
    if (!ReadWorldIndex(worldPath, index)) return JournalState::Unproven;
    // Tested before the old index, so if both are the same the shift counts as finished and
    // nothing is put back.
    if (IndexIs(index, header.NewIndexBytes, header.NewIndexHash)) return JournalState::AfterIndex;
    // Only a map file that the shift can have left is put back by it.
    if (IndexIs(index, header.OldIndexBytes, header.OldIndexHash) && SizeLiesBetween(mapPath, header)) {
        return JournalState::BeforeIndex;
    }
    return JournalState::Unproven;
}

// Compares the bytes themselves rather than a hash; a world file that cannot be read counts as not
// holding the index.
bool WorldFileHoldsIndex(const std::string& worldPath, const std::vector<uint8_t>& index) {
    std::vector<uint8_t> stored;
    return ReadWorldIndex(worldPath, stored) && stored == index;
}
