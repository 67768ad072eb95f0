#pragma once
#include <vector>

#include "game/care/BaseCareUI.h"
#include "game/foundation/PillAndBacteriaClass.h"

class Bacteria;
class CharacterUI;
class Pill;
class Scanner;

// Endoscopy: the scanner slides in front of the pet and finds three germs in its tummy; each pill
// dropped on the scanner flies to its own germ, and the third one gone ends the service.
class EndoscopicUI : public BaseCareUI {
public:
    static constexpr int kGerms = 3;

    engine::Ref<CharacterUI> character;  // the pet behind the scanner
    engine::Ref<engine::Node> medicineTray;
    std::vector<engine::Ref<Bacteria>> bacteria;  // aligned with the pills: germ i is pill i's
    std::vector<engine::Ref<Pill>> pill;
    std::vector<PillAndBacteriaClass> chosen;  // this visit's three kinds, in draw order
    int countCorrect = 0;

    void Init(const API::UI::InitParams& initParams) override;
    // Draws three different kinds from the data and hands them to the pills and germs.
    void SetupData();
    void SetupPillAndBacteria();
    // The pill at `index` hit the scanner: it flies to its germ and both vanish.
    void PlayPillCorrect(int index);

    std::string ServiceName() const override { return "endoscopic"; }
    std::string ScreenName() const override;

    void Awake() override;

protected:
    CharacterUI* PetOnScreen() const override;
    void RegisterSteps() override {}
    void FirstStep() override;
    // "germs": this visit's kinds by id, in tray order; "removed": how many are gone.
    void AddToPicture(nlohmann::json& care) const override;

private:
    Scanner* TheScanner() const;
};
