#include "engine/core/Random.h"

namespace engine {
namespace {
uint64_t g_seed = 12345;
std::mt19937_64& Gen() {
    static std::mt19937_64 gen(g_seed);
    return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    g_seed = seed;
    Gen().seed(seed);
}

uint64_t Random::CurrentSeed() {
    return g_seed;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Rejection-free modulo bias is negligible for game ranges; keep it simple and portable.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Gen()() % span));
}

float Random::Range(float min, float max) {
    // 24 random bits over [0, 2^24 - 1] inclusive, so both ends can come up.
    uint32_t bits = static_cast<uint32_t>(Gen()() >> 40);
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

std::mt19937_64& Random::Engine() {
    return Gen();
}

}  // namespace engine
