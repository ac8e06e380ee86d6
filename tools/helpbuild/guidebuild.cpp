/*
 * Expands a guide source into plain text by copying its lines and putting a help topic's text in
 * place of each @help line. Both kinds of line pass through AppendLine, so the width limit and the
 * trimming are the same for guide and topics. BuildGuide notes which keys were used and afterwards
 * compares them with the topic map, which catches a topic that nobody included. The first fault
 * ends the work, and the guide text then holds only what was appended up to that point.
 */
#include "helpbuild/guidebuild.h"

#include <set>
#include <vector>

namespace helpbuild {

namespace {

// The space belongs to the match, and the directive must start the line; a bare "@help" is copied
// as ordinary text.
constexpr std::string_view HelpDirective = "@help ";

// The views point into the caller's text, which must outlive them. A final line feed adds no empty
// line, while "a\n\nb" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

// Characters, not bytes: UTF-8 continuation bytes do not count.
size_t VisibleWidth(std::string_view line) {
    size_t width = 0;
    for (const char c : line) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    }
    return width;
}

// Trailing spaces go before the width is measured, so 76 characters followed by five spaces pass.
bool AppendLine(std::string_view line, size_t lineNumber, std::string& guide, std::string& error) {
    std::string_view trimmed = line;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    if (VisibleWidth(trimmed) > MaxGuideWidth) {
        error = "line " + std::to_string(lineNumber) + ": wider than " +
                std::to_string(MaxGuideWidth) + " columns";
        return false;
    }
    guide.append(trimmed);
    guide += '\n';
    return true;
}

// A fault inside the topic is reported with the line number of the @help line, not of the topic's
// own line.
bool AppendTopic(const std::string& key, const std::map<std::string, std::string>& topics,
                 size_t lineNumber, std::string& guide, std::string& error) {
    const auto topic = topics.find(key);
    if (topic == topics.end()) {
        error = "line " + std::to_string(lineNumber) + ": no help topic \"" + key + "\"";
        return false;
    }
    for (const std::string_view helpLine : SplitLines(topic->second)) {
        if (!AppendLine(WithoutColourCodes(helpLine), lineNumber, guide, error)) return false;
    }
    return true;
}

}  // namespace

std::string WithoutColourCodes(std::string_view line) {
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
        // A backtick that ends the line has no code after it and is kept as text.
        if (line[i] != '`' || i + 1 >= line.size()) {
            plain += line[i];
            continue;
        }
        // A code is one character, or R and a digit for the background.
        const bool background = line[i + 1] == 'R' && i + 2 < line.size();
        // The loop's own step passes the code's last character: in "`R1Hi" i moves by 2 and then
        // 1, landing on H.
        i += background ? 2 : 1;
    }
    return plain;
}

bool BuildGuide(std::string_view source, const std::map<std::string, std::string>& topics,
                std::string& guide, std::string& error) {
    guide.clear();
    std::set<std::string> used;
    size_t lineNumber = 0;
    for (const std::string_view line : SplitLines(source)) {
        ++lineNumber;
        bool ok;
        if (line.substr(0, HelpDirective.size()) == HelpDirective) {
            const std::string key(line.substr(HelpDirective.size()));
            used.insert(key);
            ok = AppendTopic(key, topics, lineNumber, guide, error);
        } else {
            ok = AppendLine(line, lineNumber, guide, error);
        }
        if (!ok) return false;
    }
    // A topic may be used more than once, but not left out.
    for (const auto& [key, text] : topics) {
        if (used.count(key) == 0) {
            error = "the help topic \"" + key + "\" is missing from the guide";
            return false;
        }
    }
    return true;
}

}  // namespace helpbuild
