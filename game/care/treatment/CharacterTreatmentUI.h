#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/care/TargetTool.h"

namespace engine {
class Image;
class Node;
class Sprite;
}  // namespace engine

// The pet with a sore: the tube squeezes a blob of ointment onto it, which spreads and takes the sore
// down to half; then the bandage covers it.
class CharacterTreatmentUI : public TargetTool {
public:
    engine::Ref<engine::Image> VetThuong;  // the sore
    engine::Ref<engine::Image> ThuocBoi;   // the ointment blob (scale 0 until squeezed)
    // [0] where the tube squeezes, [1] the sore (where the blob goes), [2] where the tube rests
    std::vector<engine::Ref<engine::Node>> medicinePos;
    std::shared_ptr<engine::Sprite> spriteThuocBoi;  // the ointment spread on the sore

    void Init() override;
    void PlayWithTypeMedicine(engine::Node* typeMedicine);
    void PlayWithBandage(engine::Node* bandage);

private:
    engine::Node* Point(size_t i) const;
    std::shared_ptr<engine::Sprite> blobSprite_;
    engine::Vec3 blobPos_, woundScale_{1, 1, 1};
    bool remembered_ = false;
};
