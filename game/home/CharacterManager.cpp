/*
 * Creates the room's pets, decides when they ask for something and drops items on the floor.
 * LoadCharacter rebuilds the pets from the save, while CreateCharacter followed by
 * SetupSkinCharacter adds a new one. LateUpdate runs a timer that hands requests to pets without
 * one; GetSpeakContent takes them in rotation from the static data and notes them in
 * listSpeakContentCurrent, which also limits how many are out. Floor items come from an endless
 * routine of their own and are capped through countTrash.
 */
#include "game/home/CharacterManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/harness/StatePicture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/storage/Storage.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/home/PoolController.h"
#include "game/home/SpeakingBox.h"
#include "game/home/TrashItem.h"
#include "game/pets/Character.h"
#include "game/pets/CharacterControl.h"
#include "game/screens/GameManager.h"
#include "game/services/RemoteConfigData.h"

using namespace engine;

PAWCARE_COMPONENT(CharacterManager, "CharacterManager") {
    f.Field("needDontDestroy", &CharacterManager::needDontDestroy);
    f.Field("CharacterBlueprints", &CharacterManager::CharacterBlueprints);
    f.Field("TrashBlueprints", &CharacterManager::TrashBlueprints);
}

namespace {

const char* StateName(CharacterState s) {
    switch (s) {
        case CharacterState::Free:
            return "Free";
        case CharacterState::Selected:
            return "Selected";
        case CharacterState::Playing:
            return "Playing";
    }
    return "Free";
}

const char* TypeName(ServiceType t) {
    switch (t) {
        case ServiceType::service:
            return "service";
        case ServiceType::furniture:
            return "furniture";
        case ServiceType::emoji:
            return "emoji";
        case ServiceType::snacks:
            return "snacks";
    }
    return "service";
}

}  // namespace

namespace {

// What the pet's body is doing: the animation on its main track.
std::string AnimationOnTrack0(Character* c) {
    // Each link may be absent, for instance before an animation is set; the result is then an
    // empty name.
    AnimationState* state = c->anim ? c->anim->GetAnimationState() : nullptr;
    TrackEntry* entry = state ? state->GetCurrent(0) : nullptr;
    const Animation* a = entry ? entry->GetAnimation() : nullptr;
    return a ? std::string(a->Name()) : std::string();
}

}  // namespace

void CharacterManager::OnCreated() {
    StatePicture::AddSection(
        "pets",
        [this] {
            nlohmann::json out = nlohmann::json::array();
            for (auto& ref : listCharacter) {
                Character* c = ref.Get();
                if (!c) continue;
                Vec3 p = c->GetNode()->Position();
                nlohmann::json bubble = nullptr;
                // The bubble is what is shown over the pet, the request the first entry it still
                // has waiting, so one can be present without the other.
                if (c->HasLiveBubble()) {
                    const SpeakContent& s = c->speakingBox->speakContent;
                    bubble = {{"id", s.id}, {"idCall", s.idCall}, {"serviceType", TypeName(s.serviceType)}};
                }
                nlohmann::json request = nullptr;
                if (!c->listSpeak.empty()) request = c->listSpeak.front().id;
                out.push_back(
                    {{"name", c->GetNode()->Name()},
                     {"kind", c->kindName},
                     {"state", c->characterControl ? StateName(c->characterControl->state) : "Free"},
                     {"position", {p.x, p.y}},
                     {"bubble", bubble},
                     {"request", request},
                     {"pad", c->petSkinSave ? c->petSkinSave->skinPad : std::string()},
                     {"animation", AnimationOnTrack0(c)}});
            }
            return out;
        },
        this);
    StatePicture::AddSection(
        "floorItems",
        [] {
            nlohmann::json out = nlohmann::json::array();
            if (PoolController* pools = PoolController::Ins())
                for (auto& ref : pools->listTrash) {
                    TrashItem* t = ref.Get();
                    // Items resting in the pool are inactive and do not lie on the floor, so they
                    // are left out.
                    if (!t || !t->GetNode()->ActiveInHierarchy()) continue;
                    Vec3 p = t->GetNode()->Position();
                    out.push_back({{"name", t->GetNode()->Name()},
                                   {"kind", t->isCoin ? "coin" : "heart"},
                                   {"position", {p.x, p.y}}});
                }
            return out;
        },
        this);
    StatePicture::AddSection(
        "countTrash", [this] { return countTrash; }, this);
    StatePicture::AddSection(
        "requestsOut",
        [this] {
            nlohmann::json out = nlohmann::json::array();
            for (auto& s : listSpeakContentCurrent) out.push_back(s.id);
            return out;
        },
        this);
}

// Shared by loading and buying. The pet joins listCharacter only once its Character is found, and
// a node without one is destroyed, so callers get a listed pet or null. Skin and Init are left to
// them.
Character* CharacterManager::SpawnPet(Vec3 pos) {
    GameManager* gm = GameManager::Ins();
    Node* room = gm ? gm->Map.Get() : nullptr;
    Node* node = CharacterBlueprints.Instantiate(room);
    if (!node) {
        Log::Error("CharacterManager: no pet template \"{}\"", CharacterBlueprints.path);
        return nullptr;
    }
    node->SetPosition(pos);
    Character* pet = node->GetComponent<Character>();
    if (!pet) {
        Log::Error("CharacterManager: the pet template \"{}\" has no Character", CharacterBlueprints.path);
        Node::Destroy(node);
        return nullptr;
    }
    listCharacter.push_back(pet);
    return pet;
}

// Creates as many pets of each kind as the save holds under the kind's id, all at the same place,
// or at the origin without one.
void CharacterManager::LoadCharacter(Node* pos) {
    StaticDataManager* data = StaticDataManager::Ins();
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (!data || !save) return;
    Vec3 at = pos ? pos->Position() : Vec3{};
    for (const PetClass& kind : data->petData.listPet) {
        int n = save->LoadDataPrefs(kind.id);
        // A damaged count must not flood the room: -1 becomes 0, and anything above MaxPetsOfAKind
        // becomes that maximum.
        if (n < 0 || n > MaxPetsOfAKind) {
            Log::Warning("The save holds {} pets of kind \"{}\"; creating {}", n, kind.id,
                         std::clamp(n, 0, MaxPetsOfAKind));
            n = std::clamp(n, 0, MaxPetsOfAKind);
        }
        for (int i = 0; i < n; ++i) {
            Character* pet = SpawnPet(at);
            // All kinds use the same template, so once it fails there is no point in trying the
            // rest.
            if (!pet) return;
            pet->kindName = kind.name;
            // Three pets of a kind named Coco become Coco, Coco2 and Coco3.
            pet->GetNode()->SetName(i == 0 ? kind.name : kind.name + std::to_string(i + 1));
            std::optional<PetSkinSave> skin;
            if (!Storage::Exists(kind.skin.skinName + ".txt")) {
                // A pet owned before its first visit to the room has no file yet: it starts as its kind.
                Log::Info("First visit of {}: dressed as its kind", kind.skin.skinName);
            } else {
                // The file is named after the kind's skin, so pets of one kind share it and load
                // the same look.
                if (auto text = save->LoadPetData(kind.skin.skinName)) skin = PetSkinSave::FromJson(*text);
                if (!skin)
                    Log::Error("Pet file of {} unreadable; using the kind's default skin",
                               kind.skin.skinName);
            }
            // Reached on a first visit and for an unreadable file alike. The default is saved at
            // once, so the next load finds a file and does not take this path again.
            if (!skin) {
                skin = kind.skin;
                save->SavePetData(*skin, kind.skin.skinName);
            }
            pet->SetupSkin(*skin);
            pet->Init();
        }
    }
}

// The pet starts at scale zero, so the caller has to bring it to size, and it has no kind or skin
// until SetupSkinCharacter is called.
Character* CharacterManager::CreateCharacter(Vec3 pos) {
    Character* pet = SpawnPet(pos);
    if (pet) pet->GetNode()->SetLocalScale({0, 0, 0});
    return pet;
}

// Dresses a pet as the kind with the given id, starts it and saves the look. An unknown id changes
// nothing. The skin is set before Init, as in LoadCharacter.
void CharacterManager::SetupSkinCharacter(const std::string& id, Character* character) {
    StaticDataManager* data = StaticDataManager::Ins();
    if (!data || !character) return;
    for (const PetClass& kind : data->petData.listPet) {
        if (kind.id != id) continue;
        PetSkinSave skin(kind.skin.skinName, kind.skin.skinPad);
        character->kindName = kind.name;
        character->SetupSkin(skin);
        character->Init();
        if (DynamicDataManager* save = DynamicDataManager::Ins()) save->SavePetData(skin, kind.skin.skinName);
        return;
    }
}

SpeakingBox* CharacterManager::CreateSpeakingBox(Character* character, const SpeakContent* spkContent) {
    PoolController* pools = PoolController::Ins();
    SpeakingBox* box = pools ? pools->GetSpeakingBox() : nullptr;
    if (!box) return nullptr;
    // Null means the next request in the rotation, which moves the rotation on and marks that
    // request as out.
    if (!spkContent) spkContent = GetSpeakContent();
    if (!spkContent) return box;
    box->CallSpeaking(character, *spkContent);
    return box;
}

// Nobody may ask while two or more requests are out. With one out, a hand-out can still add two,
// so three is the most this path reaches.
std::vector<Character*> CharacterManager::GetListCharacterCanSay() {
    std::vector<Character*> out;
    if (listSpeakContentCurrent.size() > 1) return out;
    for (auto& ref : listCharacter)
        if (Character* c = ref.Get(); c && c->listSpeak.empty()) out.push_back(c);
    return out;
}

std::vector<Character*> CharacterManager::GetListCharacterFree() {
    std::vector<Character*> out;
    for (auto& ref : listCharacter)
        if (Character* c = ref.Get();
            c && c->characterControl && c->characterControl->state == CharacterState::Free)
            out.push_back(c);
    return out;
}

void CharacterManager::CallSpeakCharacter() {
    std::vector<Character*> list = GetListCharacterCanSay();
    // The timer keeps running here, so the next attempt comes one full interval later.
    if (list.empty()) return;
    if (list.size() >= 3) {
        for (int i = 0; i < 2; ++i) {
            // The chosen pet is removed from the list below, so the second draw cannot pick it
            // again and the two requests go to different pets.
            int index = Random::Range(0, static_cast<int>(list.size()));
            if (const SpeakContent* content = GetSpeakContent()) list[index]->SetupCallService(*content);
            list.erase(list.begin() + index);
        }
        // The timer is left running on this path; if two requests are now out,
        // GetListCharacterCanSay holds back the following rounds.
        return;
    }
    bool given = false;
    for (Character* c : list)
        if (const SpeakContent* content = GetSpeakContent()) {
            c->SetupCallService(*content);
            given = true;
        }
    // Only a hand-out that gave something stops the timer: after one that skipped (the rotation
    // pointed at a request already out or at furniture not owned), nothing would ever start it again.
    speakCounter = 0;
    if (given) isCounting = false;
}

// Returns the next request, or null when it is already out or asks for furniture that is not
// owned. Null is a normal result, so callers have to check for it.
const SpeakContent* CharacterManager::GetSpeakContent() {
    StaticDataManager* data = StaticDataManager::Ins();
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (!data || !save) return nullptr;
    const auto& list = data->speakData.listSpeakContent;
    int i = save->LoadDataPrefs(IndexSpeakContentKey);
    // Wraps the stored index: with five entries a stored 5 becomes 0, and 1 is saved for the next
    // call.
    if (i >= static_cast<int>(list.size()) || i < 0) i = 0;
    // Saved before the checks below, so a request that has to be skipped does not block the
    // rotation; the next call looks at the entry after it.
    save->SaveDataPrefs(IndexSpeakContentKey, i + 1);
    if (list.empty()) return nullptr;
    const SpeakContent& entry = list[i];
    for (const SpeakContent& out : listSpeakContentCurrent)
        if (out == entry) return nullptr;
    // For furniture the request's id is also the save key that tells whether the piece is owned.
    if (entry.serviceType == ServiceType::furniture && save->LoadDataPrefs(entry.id) == 0) return nullptr;
    listSpeakContentCurrent.push_back(entry);
    // Points into the static data, not into listSpeakContentCurrent, so it stays valid when that
    // list grows or shrinks.
    return &entry;
}

// Starts the timer only after the tutorial is complete. The counter goes back to zero either way,
// so pets wait a full interval.
void CharacterManager::ReplayCounter() {
    if (DynamicDataManager* save = DynamicDataManager::Ins();
        save && save->LoadDataPrefs("completetutorial") == 1)
        isCounting = true;
    speakCounter = 0;
}

void CharacterManager::ResetCounter() {
    isCounting = false;
    speakCounter = 0;
}

void CharacterManager::LateUpdate() {
    if (!isCounting) return;
    speakCounter += Time::deltaTime;
    if (speakCounter >= RemoteConfigData::TIME_SPEAK()) {
        // Cleared before the hand-out, so a round that gives nothing waits a whole interval
        // instead of trying again every frame.
        speakCounter = 0;
        CallSpeakCharacter();
    }
}

// Never ends by itself: it waits a random time, then lets one free pet drop a coin item.
Routine CharacterManager::CallCreateTrash() {
    for (;;) {
        int from = 30, to = 90;
        if (StaticDataManager* data = StaticDataManager::Ins()) {
            // Read again on every round, so changed times apply from the next wait on.
            from = data->staticGameData.timeTrashFrom;
            to = data->staticGameData.timeTrashTo;
        }
        co_await WaitSeconds{static_cast<float>(Random::Range(from, to))};
        // Asked for after the wait, since pets may have become busy or free meanwhile. With none
        // free the round is skipped.
        std::vector<Character*> free = GetListCharacterFree();
        if (!free.empty())
            CreateTrash(free[Random::Range(0, static_cast<int>(free.size()))]->GetNode(), true);
    }
}

namespace {
// The data's limit on items lying on the floor.
int FloorItemLimit() {
    return StaticDataManager::Ins() ? StaticDataManager::Ins()->staticGameData.numLimitTrash : 30;
}
}  // namespace

int CharacterManager::MostFloorItems() {
    // With a limit of 30 this gives 60; a negative limit gives 0.
    return std::max(FloorItemLimit(), 0) * 2;
}

void CharacterManager::CreateTrash(Node* pos, bool isCoinTrash) {
    if (countTrash >= FloorItemLimit() || !pos) return;
    PoolController* pools = PoolController::Ins();
    TrashItem* item = pools ? pools->GetTrashItem() : nullptr;
    if (!item) return;
    item->DropFrom(pos->Position(), isCoinTrash);
    // Counted only after an item has really dropped, so an empty pool does not use up a place
    // under the limit.
    countTrash += 1;
}

// Gives the first pet the fourth request directly, hence the check for four entries. It bypasses
// GetSpeakContent, so the rotation does not move and the request is not noted as out.
void CharacterManager::testSpeak() {
    StaticDataManager* data = StaticDataManager::Ins();
    if (!data || listCharacter.empty() || !listCharacter[0] || data->speakData.listSpeakContent.size() < 4)
        return;
    listCharacter[0]->SetupCallService(data->speakData.listSpeakContent[3]);
}

// Uses the second pet and passes no content, which exercises the rotation inside
// CreateSpeakingBox.
void CharacterManager::testSpeakNoContent() {
    if (listCharacter.size() < 2 || !listCharacter[1]) return;
    CreateSpeakingBox(listCharacter[1].Get(), nullptr);
}
