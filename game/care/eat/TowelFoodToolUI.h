#pragma once
#include "engine/core/Object.h"
#include "game/care/InteractiveObjectUI.h"

namespace engine {
class Image;
}  // namespace engine

// The towel from the tissue box that wipes the crumbs off the pet's mouth; it looks dirty once it has.
class TowelFoodToolUI : public InteractiveObjectUI {
public:
    engine::Ref<engine::Image> ImgDir;  // the dirt on the towel, clear until it wipes

    void Init() override;
    // The dirt shows (1 s).
    void UsingDirty();
    // The towel fades (1 s), then the service is complete.
    void Complete() override;

protected:
    void PlayOn(TargetTool* figure) override;
};
