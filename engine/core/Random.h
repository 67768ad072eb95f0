#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one seedable random source of the game: with the same seed a run replays exactly.
class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Whole numbers from min up to but excluding max; returns min when max <= min.
    static int Range(int min, int max);
    // Floats from min to max, both ends included.
    static float Range(float min, float max);
    static float Value() { return Range(0.f, 1.f); }
    static std::mt19937_64& Engine();
};

}  // namespace engine
