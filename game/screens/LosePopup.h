#pragma once
#include <memory>
#include <vector>

#include "game/screens/MinigamePopup.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

// A mini-game lost: the pet of that game cries; quit or play again.
class LosePopup : public MinigamePopup {
public:
    engine::Ref<engine::Image> imagePetCry;
    std::vector<std::shared_ptr<engine::Sprite>> spr;  // [0] the memory game, [1] the drive game

    // Parameter: true when the memory game was lost, false for the drive game.
    void Init(const API::UI::InitParams& initParams) override;

    void Start() override;

protected:
    const char* SectionName() const override { return "lose"; }
    void AddToPicture(nlohmann::json& picture) const override {
        picture["game"] = memory_ ? "memory" : "drive";
    }

private:
    bool memory_ = true;
    bool wired_ = false;
};
