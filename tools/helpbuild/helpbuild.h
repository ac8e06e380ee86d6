#pragma once
// Builds the help file that the program's help viewer reads: a 25-byte
// signature, the 32-bit offset of the index, the topic texts one after the
// other, one spare byte, and an index of 11-byte entries (key as a length byte
// and 8 characters, 16-bit position) up to the end of the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace helpbuild {

// The widest line the viewer shows without wrapping: its window is 78 columns,
// and a line that fills the last column pushes the cursor onto the next row.
inline constexpr size_t MaxVisibleWidth = 77;
inline constexpr size_t MaxKeyLength = 8;

struct Topic {
    std::string Key;
    std::string Text;  // code page 437, every line ended by CR LF
};

// Turns a UTF-8 source, one line per line (LF or CR LF), into a topic text.
// Refuses characters the screen cannot show, colour codes the viewer does not
// know (and the code that waits for Enter), and lines too wide for the window.
// On failure, error names the line and the fault.
bool ConvertSource(std::string_view source, std::string& text, std::string& error);

// The help file's bytes for the topics, in their order. Refuses empty, too
// long or repeated keys and texts that lie beyond the reach of 16-bit positions.
bool BuildHelpFile(const std::vector<Topic>& topics, std::vector<uint8_t>& image,
                   std::string& error);

}  // namespace helpbuild
