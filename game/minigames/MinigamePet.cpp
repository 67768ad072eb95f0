/*
 * Dresses a skeleton view as one pet of the static list, laying the player's saved skin over the
 * listed default when there is one.
 */
#include "game/minigames/MinigamePet.h"

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonView.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/PetSkinSave.h"
#include "game/foundation/StaticDataManager.h"

void MinigamePet::Dress(engine::SkeletonView* view, size_t petIndex) {
    if (!view) return;
    StaticDataManager* data = StaticDataManager::Ins();
    if (!data || petIndex >= data->petData.listPet.size()) {
        engine::Log::Error("Mini-game pet {} is not in the pet list", petIndex);
        return;
    }
    const PetClass& pet = data->petData.listPet[petIndex];
    // The copy starts as the list's default skin, so an unowned kind, a missing file or text that
    // fails to parse still leaves a complete skin to wear.
    PetSkinSave skin = pet.skin;
    // Only an owned kind has a file to read; the others wear their defaults.
    if (DynamicDataManager* save = DynamicDataManager::Ins(); save && save->LoadDataPrefs(pet.id) > 0)
        if (auto text = save->LoadPetData(skin.skinName))
            if (auto stored = PetSkinSave::FromJson(*text)) skin = *stored;
    view->SetCombinedSkin("character-base", {"pad/" + skin.skinPad, "skin/" + skin.skinName});
    view->SetSlotsToSetupPose();
}
