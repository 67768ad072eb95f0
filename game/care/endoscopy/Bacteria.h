#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/foundation/PillAndBacteriaClass.h"

namespace engine {
class Image;
}  // namespace engine

// One germ on the scanner's screen, wobbling about its spot (its parent) until its pill reaches it.
class Bacteria : public engine::Component {
public:
    PillAndBacteriaClass pillAndBacteriaClass;
    engine::Ref<engine::Image> Img;
    int ID = 0;

    // Hidden until the scan finds it.
    void Init();
    // Takes the kind's picture and starts the wobble.
    void SetupData(const PillAndBacteriaClass& pb);
    void Appear();

protected:
    void OnDestroy() override;

private:
    engine::Tween jitter_;
};
