/*
 * Dresses the pet's skeleton and plays its animations. SetUpSkin merges a pad skin and a body skin
 * into one combined skin, swapping in defaults for missing parts. PlayAnimation is the common way
 * onto a track, and PlayThen builds on it to turn the end of an animation into a callback, which
 * BlinkEye uses in turn. Without a skeleton the calls do nothing visible, but PlayThen still runs
 * its callback.
 */
#include "game/care/CharacterUI.h"

#include "engine/core/Log.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/templates/TypeRegistry.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"

using namespace engine;

PAWCARE_COMPONENT(CharacterUI, "CharacterUI") {
    f.Ref("CharAnim", &CharacterUI::CharAnim);
}

namespace {

bool HasSkin(const SkeletonGraphic& view, const std::string& name) {
    const SkeletonData* data = view.Data();
    return data && data->FindSkin(name) != nullptr;
}

// The static data's skins for the kind named skinName, or the first kind's when there is none.
PetSkinSave KindDefault(const std::string& skinName) {
    StaticDataManager* data = StaticDataManager::Ins();
    // Without static data there is no kind to look up, so a fixed pair of names stands in.
    if (!data || data->petData.listPet.empty()) return {"Coco", "pad_0"};
    for (const PetClass& pet : data->petData.listPet)
        if (pet.skin.skinName == skinName) return pet.skin;
    return data->petData.listPet.front().skin;
}

}  // namespace

void CharacterUI::Awake() {
    if (!CharAnim) CharAnim = GetNode()->GetComponentInChildren<SkeletonGraphic>(true);
}

void CharacterUI::SetUpSkin(const PetSkinSave& skinPet) {
    // Keeps the look that was asked for, not the substitutes chosen below.
    petSkinSave = skinPet;
    if (!CharAnim) return;
    std::string pad = "pad/" + skinPet.skinPad;
    std::string skin = "skin/" + skinPet.skinName;
    // Skin names can be checked only against loaded data; without it they are passed on as they
    // are. Body and pad are checked separately, so a pet lacking only its pad keeps its own body
    // skin.
    if (CharAnim->Data()) {
        PetSkinSave fallback = KindDefault(skinPet.skinName);
        if (!HasSkin(*CharAnim, skin)) {
            Log::Warning("CharacterUI: the pet skeleton has no skin \"{}\"; showing \"{}\"", skin,
                         fallback.skinName);
            skin = "skin/" + fallback.skinName;
        }
        if (!HasSkin(*CharAnim, pad)) {
            Log::Warning("CharacterUI: the pet skeleton has no skin \"{}\"; showing \"{}\"", pad,
                         fallback.skinPad);
            pad = "pad/" + fallback.skinPad;
        }
    }
    CharAnim->SetCombinedSkin("character-base", {pad, skin});
    CharAnim->SetSlotsToSetupPose();
}

TrackEntry* CharacterUI::PlayAnimation(int trackIndex, const std::string& animName, bool IsLoop) {
    if (!CharAnim) return nullptr;
    return CharAnim->SetAnimation(trackIndex, animName, IsLoop);
}

// Track 1 leaves the body animation on track 0 running. If the blink animation is missing,
// PlayThen goes straight to the open eyes.
void CharacterUI::BlinkEye() {
    Ref<CharacterUI> self = this;
    PlayThen(1, StaticClass::blinkeyes, [self] {
        if (self) self->PlayAnimation(1, StaticClass::eyeopening, true);
    });
}

void CharacterUI::PlayThen(int trackIndex, const std::string& animName, std::function<void()> then) {
    TrackEntry* entry = PlayAnimation(trackIndex, animName, false);
    if (!entry || !entry->Valid()) {
        Log::Error("CharacterUI '{}': no animation \"{}\" to wait for; going on", GetNode()->Name(),
                   animName);
        if (then) then();
        return;
    }
    Ref<CharacterUI> self = this;
    // The flag is shared by all copies of this handler, so `then` runs at most once even if
    // Complete fires again.
    entry->Complete += [self, then, fired = std::make_shared<bool>(false)](TrackEntry&) {
        if (!self || *fired) return;
        *fired = true;
        if (then) then();
    };
}

float CharacterUI::Duration(const std::string& animName) const {
    if (!CharAnim) return 0;
    const Animation* a = CharAnim->FindAnimation(animName);
    return a ? a->Duration() : 0;
}
