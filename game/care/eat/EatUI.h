#pragma once
#include "engine/core/Object.h"
#include "game/care/BaseCareUI.h"

namespace engine {
class Image;
}  // namespace engine

// Feeding: the pet walks in and is given three things from the food shelf, foods or drinks in any
// order; then the shelf's cabinet makes way for a tissue box and a towel wipes the pet's mouth.
// Tool0..Tool2 are the shelf's items, Tool3 the towel.
class EatUI : public BaseCareUI {
public:
    engine::Ref<engine::Image> Cabinet;    // the food shelf's cabinet, gone for the towel step
    engine::Ref<engine::Image> TissueBox;  // where the towel comes from; clear until then

    void Init(const API::UI::InitParams& initParams) override;
    void SetupFoodShelf();
    void SetupTowelFood();

    std::string ServiceName() const override { return "eat"; }
    std::string ScreenName() const override;

protected:
    void RegisterSteps() override;
    void FirstStep() override;
    void OnCompleted() override;
    void AddToPicture(nlohmann::json& care) const override;
};
