#pragma once
// Shared set-up of the fuzz targets: a quiet log, no window or sound device, and scratch folders on a
// memory filesystem where one exists (syncs there cost nothing, so a target runs thousands of times a
// second).
#include <stdlib.h>
#include <unistd.h>
#include <cstdint>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A scratch folder of this process, created once.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "pawcare-fuzz-XXXXXX").string();
        std::filesystem::path made = ::mkdtemp(pattern.data());
        return made;
    }();
    return dir;
}

inline void Quiet() {
    static bool done = [] {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Log::SetConsole(false);
        std::atexit([] { std::filesystem::remove_all(Scratch()); });
        return true;
    }();
    (void)done;
    engine::Log::ResetCounts();
}

// A broken promise of the code under test: stop here so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)               \
    do {                               \
        if (!(cond)) __builtin_trap(); \
    } while (0)

}  // namespace fuzz
