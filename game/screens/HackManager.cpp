/*
 * Checks the typed car speed and clears the shared debug switches.
 */
#include "game/screens/HackManager.h"

#include <charconv>
#include <cmath>

std::optional<float> HackManager::ParseSpeed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    std::string t = text.substr(first, last - first + 1);
    // Digits with at most one point: no signs, exponents, "inf" or "nan".
    if (t.find_first_not_of("0123456789.") != std::string::npos ||
        t.find_first_of("0123456789") == std::string::npos)
        return std::nullopt;
    float v = 0;
    auto [end, err] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at a second point, so "1.2.3" leaves text unread and is refused, as is a
    // number too large for a float. 100 passes and 100.5 does not. Signs were refused above, so no
    // lower bound is tested.
    if (err != std::errc() || end != t.data() + t.size() || !std::isfinite(v) || v > 100) return std::nullopt;
    return v;
}

void HackManager::Reset() {
    isOffUIGamePlay = false;
    isOffPopcorn = false;
    isOffSuggest = false;
    isChangeVelocity = false;
    velocityCar = 0;
}

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(HackManager, "HackManager") {
    f.Field("needDontDestroy", &HackManager::needDontDestroy);
}
