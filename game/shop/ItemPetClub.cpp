/*
 * Fills a pet's row from its data and carries out the pet's part of a purchase. SetupItem copies
 * the data and picks the sold or unsold look from the save. The base row runs the purchase and
 * calls back here: BeforeOwned writes the skin, MarkSold switches the look, and Deliver stages the
 * arrival in a gift box.
 */
#include "game/shop/ItemPetClub.h"

#include <string>

#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/home/CharacterManager.h"
#include "game/pets/Character.h"
#include "game/screens/AudioManager.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_ENUM(ItemPetStage, {"Sell", ItemPetStage::Sell}, {"Sold", ItemPetStage::Sold});

PAWCARE_COMPONENT(ItemPetClub, "ItemPetClub") {
    f.template Base<ShopItemRow>();
    f.Field("state", &ItemPetClub::state);
    f.Ref("Img", &ItemPetClub::Img);
    f.Ref("priceText", &ItemPetClub::priceText);
    f.Ref("ownedBadge", &ItemPetClub::ownedBadge);
}

void ItemPetClub::SetupItem(const ::PetClass& petClass) {
    PetClass = petClass;
    if (Img) {
        Img->sprite = Sprite::Load(petClass.sprAva);
        Img->SetNativeSize();
    }
    // The id has to be set before the save is asked, since ownership is looked up under it.
    id = petClass.id;
    price = petClass.price;
    if (priceText) priceText->text = std::to_string(price);
    DynamicDataManager* save = DynamicDataManager::Ins();
    // Any value other than zero counts as owned. The early return keeps the payment lines below
    // from showing a buy button again.
    if (save && save->LoadDataPrefs(id) != 0) {
        ChangeState(ItemPetStage::Sold);
        return;
    }
    ChangeState(ItemPetStage::Sell);
    // ChangeState has just turned both buttons on, so these two lines leave only the one that fits
    // the payment: an advert pet hides BuyBtn and keeps BuyAdsBtn.
    if (BuyBtn) BuyBtn->GetNode()->SetActive(petClass.payment == Payment::currency);
    if (BuyAdsBtn) BuyAdsBtn->GetNode()->SetActive(petClass.payment == Payment::ads);
}

void ItemPetClub::ChangeState(ItemPetStage s) {
    state = s;
    bool sell = s == ItemPetStage::Sell;
    if (BuyBtn) BuyBtn->GetNode()->SetActive(sell);
    if (BuyAdsBtn) BuyAdsBtn->GetNode()->SetActive(sell);
    if (ownedBadge) ownedBadge->SetActive(!sell);
}

bool ItemPetClub::RoomHasAny() const {
    CharacterManager* pets = CharacterManager::Ins();
    return pets && !pets->listCharacter.empty();
}

void ItemPetClub::BeforeOwned() {
    // The pet's file first: a kill right after the purchase still finds the pet dressed at the next
    // launch.
    if (DynamicDataManager* save = DynamicDataManager::Ins())
        save->SavePetData(PetClass.skin, PetClass.skin.skinName);
}

void ItemPetClub::Deliver() {
    GameManager* gm = GameManager::Ins();
    CharacterManager* pets = CharacterManager::Ins();
    // Leaving here skips only the staging, as the purchase is already in the save.
    if (!gm || !pets) return;
    Vec3 at = gm->CreateCharacterPos ? gm->CreateCharacterPos->Position() : Vec3{};
    Ref<Character> pet = pets->CreateCharacter(at);
    // Copied for the callback, which then does not depend on this row still existing or showing
    // the same pet.
    std::string kind = id, name = PetClass.name;
    gm->CreateBox(
        at,
        [pet, kind, name] {
            CharacterManager* manager = CharacterManager::Ins();
            // The pet is created before the box, so it may be gone by the time the callback runs.
            if (!pet || !manager) return;
            // Named as the next launch will name it, the only one of its kind.
            pet->GetNode()->SetName(name);
            manager->SetupSkinCharacter(kind, pet.Get());
            // Out of the box with a bounce.
            Node* node = pet->GetNode();
            // Starts from nothing so that the 0.4 s tween grows it to full size. OutBack
            // overshoots 1 and settles back.
            node->SetLocalScale({0, 0, 0});
            DOScale(node, 1.f, 0.4f).SetEase(Ease::OutBack);
            if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(16);
        },
        gm->PetBoxBlueprints, StaticClass::ClubPopup);
}
