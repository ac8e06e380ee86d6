// Terminal input: the bytes a terminal sends, fed to the key decoder whole and
// in pieces of sizes drawn from the first byte, whose top bit also gives the
// decoder the sequences a terminal description adds. The keys must not depend
// on how the input was cut up.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/keydecoder.h"

namespace {

// What is still waiting once the input goes quiet, as the front end takes it.
void Drain(platform::KeyDecoder& decoder, std::vector<uint16_t>& keys) {
    while (decoder.HasPartial()) {
        if (auto key = decoder.Next()) {
            keys.push_back(*key);
        } else if (auto late = decoder.Expire()) {
            keys.push_back(*late);
        }
    }
}

// Sequences of the kind a terminal description adds: one the decoder also
// knows, one that is a prefix of known ones, one of its own.
void AddDescribed(platform::KeyDecoder& decoder) {
    decoder.AddSequence("\x1b[Z", 0x0F00);
    decoder.AddSequence("\x1b[1", 0x4700);
    decoder.AddSequence("\x1bOw", 0x4F00);
}

std::vector<uint16_t> DecodeWhole(std::string_view bytes, bool described) {
    platform::KeyDecoder decoder;
    if (described) AddDescribed(decoder);
    decoder.Feed(bytes);
    std::vector<uint16_t> keys;
    Drain(decoder, keys);
    return keys;
}

std::vector<uint16_t> DecodeInPieces(std::string_view bytes, uint8_t seed) {
    platform::KeyDecoder decoder;
    if (seed & 0x80) AddDescribed(decoder);
    std::vector<uint16_t> keys;
    uint32_t state = seed * 2654435761u + 1;
    const uint32_t longest = seed % 9 + 1;
    for (size_t at = 0; at < bytes.size();) {
        state = state * 1103515245u + 12345u;
        const size_t length = 1 + (state >> 16) % longest;
        decoder.Feed(bytes.substr(at, length));
        at += length;
        while (auto key = decoder.Next()) keys.push_back(*key);
    }
    Drain(decoder, keys);
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<uint16_t> whole = DecodeWhole(bytes, (data[0] & 0x80) != 0);
    if ((data[0] & 0x80) == 0) {
        fuzzing::Require(platform::DecodeKeys(bytes) == whole, "the decoder gives the keys the tools' decoding gives");
    }
    fuzzing::Require(whole.size() <= bytes.size(), "no byte makes more than one key");
    fuzzing::Require(DecodeInPieces(bytes, data[0]) == whole,
                     "the keys are the same whether the input comes whole or in pieces");
    return 0;
}
