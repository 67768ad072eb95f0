#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/templates/Templates.h"
#include "game/shop/ShopListMenu.h"

namespace engine {
class Button;
class ScrollRect;
}  // namespace engine
class AnimPopup;
class ItemPetClub;

// The pet club: a popup listing every pet kind for hearts or an advert. Opened plainly from the HUD, or
// with a pet id and a rest position for the list, so that the hand points at that pet.
class ClubPopup : public ShopListMenu {
public:
    engine::Ref<AnimPopup> Anim;
    engine::Ref<engine::Button> Panel;
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::Node> content;
    engine::Prefab itemPetClubBlueprints;
    std::vector<engine::Ref<ItemPetClub>> listItemPetClub;
    engine::Ref<engine::ScrollRect> scrollRect;
    std::string idAssignSuggestions;
    engine::Vec3 localPosAssignItem;

    // Parameters: none, or [pet id (string), rest position of the list (Vec3)].
    void Init(const API::UI::InitParams& initParams) override;
    void CloseBtnOnClick();

    void Awake() override;
    void Start() override;

protected:
    void OnListArrived() override;

private:
    void LoadContentPetClub();
    void CheckSuggestItem();
    void CheckSuggestHand();
    void AssignSuggestions(const std::string& id);
    bool wired_ = false;
};
