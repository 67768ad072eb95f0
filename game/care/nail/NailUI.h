#pragma once
#include "game/care/BaseCareUI.h"

class CharacterHandUI;

// Nail care: the pet's paw slides in, the scissors snip its four nails, then the child picks a design
// in the side panel and the paint jar paints the five pads. The pet keeps the design. Painting may be
// repeated in other colours; the complete button (or the close button, once a painting has ended)
// finishes the service.
class NailUI : public BaseCareUI {
public:
    void SetupCutNail();
    // Runs each time a design is chosen.
    void SetupPaintJars();
    void CloseBtnOnClick() override;

    std::string ServiceName() const override { return "nail"; }
    std::string ScreenName() const override;

    CharacterHandUI* Hand() const;

protected:
    void InitFigure() override;
    void RegisterSteps() override;
    void FirstStep() override { SetupCutNail(); }
    void OnCompleted() override;
    void AddToPicture(nlohmann::json& care) const override;
};
