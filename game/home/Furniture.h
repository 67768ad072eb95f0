#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}
class Character;

enum class FurnitureState : int32_t { Free = 0, Selected = 1, Playing = 2 };

// A piece of furniture in the room. Play stations take a pet for a short sequence and hand it back.
class Furniture : public engine::Component {
public:
    std::string Id;
    FurnitureState state = FurnitureState::Free;
    std::vector<engine::Ref<engine::Node>> PosInOut;
    engine::Ref<engine::Node> ObjectParent;
    engine::Ref<engine::Node> glow;

    virtual void Init();
    virtual void Create(const std::string& id);
    virtual void Selected();
    virtual void UnSelected();
    virtual void Used(engine::Node* obj);

    // Only a piece with points to enter and leave by can take a pet and give it back.
    bool TakesPets() const { return !PosInOut.empty(); }

protected:
    // A pet's stay on a station: who, where it sits and where it leaves.
    struct Visit {
        engine::Ref<Character> pet;
        engine::Node* petNode = nullptr;
        engine::Vec3 seat;
        engine::Vec3 out;
    };
    // The common part of Used, then takes the pet onto the station; false when obj is no pet.
    bool BeginVisit(engine::Node* obj, Visit& visit);
    // Gives the pet back to the room and frees the piece.
    void ReleasePet(Character* pet);
};
