// tessamir.cfg: the bytes are the settings file in the start directory. It is
// loaded, written and loaded again, and the settings are put to use: the
// cursor shapes by the line editor, the map names switch by the aerial view.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "mapstore/aerial.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "toolkit/lineedit.h"

using namespace fuzzing;

namespace {

constexpr size_t ConfigBytes = sizeof(ConfigRecord);

void CheckLoaded(const Bytes& input) {
    const Bytes file = ReadBytes("tessamir.cfg");
    if (input.size() >= ConfigBytes) {
        Require(BytesOf(Config) == Bytes(input.begin(), input.begin() + ConfigBytes),
                "a whole settings file is taken as it is");
        Require(file == input, "a whole settings file is not rewritten on loading");
    } else {
        Require(BytesOf(Config) == BytesOf(DefaultConfig()), "a short settings file gives the defaults");
        Require(file == BytesOf(DefaultConfig()), "the defaults are written at once");
    }
}

void CheckRoundTrip() {
    const ConfigRecord held = Config;
    Require(SaveConfig(), "the settings file is written");
    Require(ReadBytes("tessamir.cfg") == BytesOf(held), "the settings are written as they are held");
    Config = ConfigRecord{};
    LoadConfig();
    Require(BytesOf(Config) == BytesOf(held), "the settings written read back the same");
}

void UseSettings(FuzzPc& pc) {
    pc.QueueKeys({KeyInsert, 'a', KeyInsert, 'b', KeyEnter});
    const std::string typed = EditLine("name", 12);
    Require(typed.size() <= 12, "the line editor keeps to its length");
    CreateDefaultWorld();
    pc.QueueKeys({'s' | 0x1F00, KeyRight, 's' | 0x1F00, KeyEsc});
    AerialViewState view;
    Require(!AerialView(1, 1, 80, 20, view), "Esc leaves the aerial view");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPc pc;
    const Bytes input(data, data + size);
    WriteBytes("tessamir.cfg", input);
    RunProgram("load", [&] {
        LoadConfig();
        CheckLoaded(input);
    });
    RunProgram("write and read back", CheckRoundTrip);
    RunProgram("settings in use", [&] { UseSettings(pc); });
    return 0;
}
