#pragma once
#include <cstddef>

namespace engine {
class SkeletonView;
}

// The pet a mini-game shows (the offer's helper, the driver): a kind of the pet list, dressed as the
// player's save file for that kind says, or in its default skins when the file is missing or broken.
class MinigamePet {
public:
    static constexpr size_t kMemoryPet = 0;
    static constexpr size_t kDrivePet = 4;

    static void Dress(engine::SkeletonView* view, size_t petIndex);
};
