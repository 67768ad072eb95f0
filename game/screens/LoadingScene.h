#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
}

// The loading scene's bar: it covers the advert service's start and the background load of the home
// scene, then hands over to it.
class LoadingScene : public engine::Component {
public:
    engine::Ref<engine::Image> fillImage;

    void Start() override;
    engine::Routine WaitLoading();

private:
    void FillTo(float value, float seconds);
};
