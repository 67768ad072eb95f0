/*
 * Parses hex colours two digits at a time, scaling each pair by 1/255: "80" becomes 128/255, about
 * 0.502; six digits leave alpha at 1.
 */
#include "engine/core/Math.h"

#include <cstdlib>
#include <cstring>

namespace engine {

Color Color::FromHex(const char* hex) {
    if (!hex || hex[0] != '#') return {};
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return {};
    auto byte = [&](int i) {
        char buf[3] = {hex[1 + i * 2], hex[2 + i * 2], 0};
        return static_cast<float>(std::strtol(buf, nullptr, 16)) / 255.f;
    };
    return {byte(0), byte(1), byte(2), n == 8 ? byte(3) : 1.f};
}

}  // namespace engine
