#pragma once
// Whole-file replacement through a temporary file, and list appends that give
// up quietly when memory runs out.
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

struct FilePiece {
    const void* Data;
    uint32_t Size;
};

// Writes the pieces to `temporary`, pushes them to the disk, closes it and
// renames it over `target`. When a step fails the temporary is removed and the
// target is as it was. Gives the DOS result of the first step that failed.
int ReplaceFileWhole(const std::string& target, const std::string& temporary,
                     std::initializer_list<FilePiece> pieces);

// Reads the whole file, refusing one longer than `limit` bytes.
int ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint32_t limit);

// Appends a copy to the list unless memory for it cannot be had. The program's
// out-of-memory handler ends the run; here a failed allocation is an answer.
template <typename List, typename Value>
bool AppendQuietly(List& list, const Value& value) {
    const std::new_handler fatal = std::set_new_handler(nullptr);
    bool added = true;
    try {
        list.push_back(value);
    } catch (const std::bad_alloc&) {
        added = false;
    }
    std::set_new_handler(fatal);
    return added;
}
