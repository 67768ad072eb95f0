#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Image;
}

// The loading screen inside the home scene: paws light up one after another while the bar covers the
// services' start and the loading of the data and the save; at its end the title screen opens.
class LoadingUI : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Image> LoadingFill;
    float loadingTime = 3;
    std::vector<engine::Ref<engine::Image>> Paw;

    void Init(const API::UI::InitParams& initParams) override;
    void Close() override;

private:
    engine::Tween Fill(float to, float seconds);
    void FirstHalfDone();
    void BarFull();
    engine::Routine ShowTitleOnceLoaded();
    void ShowTitle();
    engine::Sequence paws_;
    engine::Tween bar_;
};
