#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}
class CharacterControl;
class Furniture;

// The room end of one finger: decides what the finger acts on (a pet, a floor item, a piece of
// furniture or the floor) and carries a held pet.
class TouchPoint : public engine::Component {
public:
    int touchId = 0;
    engine::Ref<Furniture> furnitureObject;
    uint32_t objectMask = 0;

    void Began();
    void Moved();
    void Ended();
    // The finger went away without landing in the room (lifted over the interface, or cancelled): a
    // held pet is let go as an ordinary release, a lit piece goes out, and nothing stays held.
    void Cancel();
    CharacterControl* HeldPet() const { return character_.Get(); }

    void OnDisable() override;

private:
    void Query();
    void Forget();
    engine::Ref<CharacterControl> character_;
    std::vector<engine::Collider*> hits_;
};
