#pragma once
// What every fuzz target shares: a headless PC with a fresh program state for
// each input, a working directory of its own, key reads answered so that no
// box waits for ever, and checks that stop the run with a message when a
// property of the program does not hold.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace fuzzing {

using Bytes = std::vector<uint8_t>;

inline constexpr uint16_t KeyEsc = 0x011B;
inline constexpr uint16_t KeyEnter = 0x1C0D;
inline constexpr uint16_t KeyTab = 0x0F09;
inline constexpr uint16_t KeyUp = 0x4800, KeyDown = 0x5000, KeyLeft = 0x4B00, KeyRight = 0x4D00;
inline constexpr uint16_t KeyDelete = 0x5300, KeyInsert = 0x5200;

// The PC of one input. Creating it empties the working directory, puts every
// global back to its start-up state and makes the directory "WORLD1" the open
// world's.
class FuzzPc {
public:
    FuzzPc();
    ~FuzzPc();
    FuzzPc(const FuzzPc&) = delete;
    FuzzPc& operator=(const FuzzPc&) = delete;

    // Keys the program gets, in order, before the fallback key answers every
    // further wait; more than `limit` fallback answers mean the program does
    // not leave the box it is in, and that is a finding.
    void QueueKeys(const std::vector<uint16_t>& keys);
    void SetFallbackKey(uint16_t key, int limit = 64);
    // Called at each key wait before its key is taken (after the queue is refilled).
    void OnEachWait(std::function<void()> hook) { Hook = std::move(hook); }
    int Waits() const { return WaitCount; }

    std::filesystem::path World() const;
    platform::HeadlessFrontEnd Front;

private:
    void AnswerWait();
    uint16_t Fallback = KeyEsc;
    int FallbackLimit = 64;
    int FallbackAnswers = 0;
    int WaitCount = 0;
    std::function<void()> Hook;
};

// Runs a piece of the program; the program ending on its own (a fatal fault
// or an exit) is a finding.
void RunProgram(const char* what, const std::function<void()>& action);

// Stops the run with the message when the property does not hold.
void Require(bool holds, const char* property);
[[noreturn]] void Fail(const std::string& message);

Bytes ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size);
bool Exists(const std::filesystem::path& path);

// The 80 x 25 cells of the screen, character then attribute.
Bytes ScreenCells();
uint8_t CharAt(int column, int row);
uint8_t AttrAt(int column, int row);
// Fills the screen with a pattern that no operation draws by chance.
void FillPattern();

template <typename T>
Bytes BytesOf(const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    return Bytes(p, p + sizeof value);
}

}  // namespace fuzzing
