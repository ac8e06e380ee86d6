/*
 * Turns UTF-8 help sources into code page 437 topic texts and packs those into one binary help
 * file. ConvertSource works line by line, checking colour codes, characters and widths, and its
 * result is what a Topic carries as its text. BuildHelpFile then checks the keys, lays the texts
 * behind a fixed header while noting their positions, and writes the index last, because the
 * positions are known only once the texts are placed. It does not check the texts' contents again,
 * only their size and place.
 */
#include "helpbuild/helpbuild.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"

namespace helpbuild {

namespace {

constexpr char Signature[] = "Tessamir help file\r\n\x1A";
constexpr size_t SignatureBytes = 25;
constexpr size_t HeaderBytes = 29;  // signature and the index offset
// Positions count from 1 at the first text: it starts at offset 29, and 29 - 28 = 1.
constexpr uint32_t PositionBase = 28;
constexpr size_t MaxLineBytes = 254;  // 255 with its carriage return
constexpr uint8_t SpareByte = 0x1A;

// Bytes the console acts on instead of showing them.
bool IsConsoleControl(int byte) { return byte == 7 || byte == 8 || byte == 10 || byte == 13; }

// Decodes one UTF-8 sequence at the front of text; -1 for a malformed one.
int64_t DecodeUtf8(std::string_view text, size_t& length) {
    // The text must not be empty. The lead byte's high bits tell how many bytes follow, and each
    // of those adds six bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    const auto lead = static_cast<uint8_t>(text[0]);
    length = 1;
    if (lead < 0x80) return lead;
    size_t extra;
    char32_t cp;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07u;
    } else {
        return -1;
    }
    // The sequence is cut off by the end of the line.
    if (text.size() <= extra) return -1;
    for (size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (next & 0x3Fu);
    }
    length = extra + 1;
    return cp;
}

// Takes what follows the backtick; length leaves the backtick out and means something only when
// the result is true. Letters count in upper case only.
bool IsColourCode(std::string_view rest, size_t& length) {
    if (rest.empty()) return false;
    const char c = rest[0];
    length = 1;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) return true;
    length = 2;
    return c == 'R' && rest.size() > 1 && rest[1] >= '0' && rest[1] <= '7';
}

std::string LineError(size_t lineNumber, const std::string& fault) {
    return "line " + std::to_string(lineNumber) + ": " + fault;
}

// One source line to code page 437, its colour codes kept as they stand.
bool ConvertLine(std::string_view line, size_t lineNumber, std::string& out,
                 std::string& error) {
    // Counts shown characters only; colour codes take no column.
    size_t visible = 0;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '`') {
            size_t length = 0;
            // For a backtick at the very end the rest is empty, which IsColourCode refuses.
            if (!IsColourCode(line.substr(i + 1), length)) {
                error = LineError(lineNumber, "a backtick that is not a colour code");
                return false;
            }
            out.append(line.substr(i, length + 1));
            i += length + 1;
            continue;
        }
        size_t length = 0;
        const int64_t cp = DecodeUtf8(line.substr(i), length);
        const int byte = cp < 0 ? -1 : platform::UnicodeToCp437(static_cast<char32_t>(cp));
        // Zero is refused together with the negative results, so no NUL byte gets into a topic
        // text.
        if (byte <= 0 || IsConsoleControl(byte)) {
            error = LineError(lineNumber, "a character the screen cannot show");
            return false;
        }
        out += static_cast<char>(byte);
        ++visible;
        i += length;
    }
    if (visible > MaxVisibleWidth) {
        error = LineError(lineNumber, "wider than " + std::to_string(MaxVisibleWidth) +
                                          " columns");
        return false;
    }
    return true;
}

// The image must already reach to at + bytes, as nothing is resized here. With two bytes, 300 is
// stored as 2C 01.
void PutLittleEndian(std::vector<uint8_t>& image, size_t at, uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Must pass before any index entry is written: AppendIndexEntry copies the key unchecked into a
// field of 8 bytes.
bool CheckKeys(const std::vector<Topic>& topics, std::string& error) {
    for (size_t i = 0; i < topics.size(); ++i) {
        const std::string& key = topics[i].Key;
        if (key.empty() || key.size() > MaxKeyLength) {
            error = "topic key \"" + key + "\" must have 1 to 8 characters";
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if (topics[j].Key == key) {
                error = "topic key \"" + key + "\" occurs twice";
                return false;
            }
        }
    }
    return true;
}

void AppendIndexEntry(std::vector<uint8_t>& image, const std::string& key, uint32_t position) {
    const size_t at = image.size();
    // The zero fill pads short keys: "SHOP" becomes the length 4, four letters and four zeros,
    // then the position at byte 9.
    image.resize(at + 11, 0);
    image[at] = static_cast<uint8_t>(key.size());
    std::memcpy(image.data() + at + 1, key.data(), key.size());
    PutLittleEndian(image, at + 9, position, 2);
}

}  // namespace

bool ConvertSource(std::string_view source, std::string& text, std::string& error) {
    text.clear();
    size_t lineNumber = 0;
    while (!source.empty()) {
        ++lineNumber;
        const size_t feed = source.find('\n');
        std::string_view line = source.substr(0, feed);
        source.remove_prefix(feed == std::string_view::npos ? source.size() : feed + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t start = text.size();
        if (!ConvertLine(line, lineNumber, text, error)) return false;
        // Colour codes count here, unlike in the visible width. 77 characters with a three-byte
        // code before each fit the window but take 308 bytes.
        if (text.size() - start > MaxLineBytes) {
            error = LineError(lineNumber, "longer than " + std::to_string(MaxLineBytes) + " bytes");
            return false;
        }
        // The last line gets its ending even when the source has no final line feed.
        text += "\r\n";
    }
    return true;
}

bool BuildHelpFile(const std::vector<Topic>& topics, std::vector<uint8_t>& image,
                   std::string& error) {
    if (!CheckKeys(topics, error)) return false;
    // The signature text is 21 bytes long, so the rest of its 25-byte field stays zero.
    image.assign(HeaderBytes, 0);
    std::memcpy(image.data(), Signature, std::min(sizeof Signature - 1, SignatureBytes));
    std::vector<uint32_t> positions;
    for (const Topic& topic : topics) {
        // The viewer reaches a text through a 16-bit position and reads it with
        // a 16-bit size.
        if (image.size() > 0xFFFF || topic.Text.size() > 0xFFFF) {
            error = "topic \"" + topic.Key + "\" lies beyond the first 64 KB of the file";
            return false;
        }
        // After a first text of 100 bytes, the second starts at offset 129 and gets position 101.
        // The check above keeps the largest position at 65535 - 28, which fits the index's two
        // bytes.
        positions.push_back(static_cast<uint32_t>(image.size()) - PositionBase);
        image.insert(image.end(), topic.Text.begin(), topic.Text.end());
    }
    image.push_back(SpareByte);
    // The spare byte is already in, so the size is exactly where the first index entry will go.
    // Four bytes are needed because the last text may run past 64 KB.
    PutLittleEndian(image, SignatureBytes, static_cast<uint32_t>(image.size()), 4);
    for (size_t i = 0; i < topics.size(); ++i) AppendIndexEntry(image, topics[i].Key, positions[i]);
    return true;
}

}  // namespace helpbuild
