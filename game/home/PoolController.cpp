/*
 * Hands out reusable effects, trash items, touch points and speaking boxes. Each getter first
 * makes sure the pools are filled, then Take looks for an object whose node is inactive and falls
 * back to Make for another. Callers give an object back by deactivating its node; there is no
 * separate return call.
 */
#include "game/home/PoolController.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "game/home/ParticleEffect.h"
#include "game/home/SpeakingBox.h"
#include "game/home/TouchPoint.h"
#include "game/home/TrashItem.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(PoolController, "PoolController") {
    f.Field("needDontDestroy", &PoolController::needDontDestroy);
    f.Field("particleEffectBlueprints", &PoolController::particleEffectBlueprints);
    f.Field("starEffectBlueprints", &PoolController::starEffectBlueprints);
    f.Field("trashBlueprints", &PoolController::trashBlueprints);
    f.Field("touchPointBlueprints", &PoolController::touchPointBlueprints);
    f.Field("speakingBoxBlueprints", &PoolController::speakingBoxBlueprints);
}

namespace {

// Builds one copy under the GameManager's Map, or with no parent when there is no GameManager.
// Returns null if nothing was created or the template lacks T, in which case the node is
// destroyed.
template <typename T>
T* Make(const Prefab& prefab) {
    GameManager* gm = GameManager::Ins();
    Node* node = prefab.Instantiate(gm ? gm->Map.Get() : nullptr);
    if (!node) return nullptr;
    T* t = node->GetComponent<T>();
    if (!t) {
        Log::Error("PoolController: template \"{}\" lacks its component", prefab.path);
        Node::Destroy(node);
        return nullptr;
    }
    node->SetPosition({0, 0, node->Position().z});
    // Inactive means free, so a new object enters its pool ready to be taken.
    node->SetActive(false);
    return t;
}

// Copies that fail are left out, so a pool can start with fewer than count objects.
template <typename T>
void FillPool(const Prefab& prefab, std::vector<Ref<T>>& pool, int count) {
    for (int i = 0; i < count; ++i)
        if (T* t = Make<T>(prefab)) pool.push_back(t);
}

// The first free object, activated unless asked otherwise; a new one when all are taken.
template <typename T>
T* Take(const Prefab& prefab, std::vector<Ref<T>>& pool, bool activate) {
    // An empty Ref is skipped but keeps its place in the list.
    for (auto& ref : pool)
        if (T* t = ref.Get(); t && !t->GetNode()->ActiveSelf()) {
            if (activate) t->GetNode()->SetActive(true);
            return t;
        }
    T* t = Make<T>(prefab);
    if (!t) return nullptr;
    // The extra object stays for later reuse: with all three star effects active, a fourth is made
    // and the pool holds four from then on.
    pool.push_back(t);
    if (activate) t->GetNode()->SetActive(true);
    return t;
}

}  // namespace

void PoolController::Start() {
    Fill();
}

void PoolController::Fill() {
    // The first getter may run before Start; whichever comes first fills the pools, and later
    // calls do nothing.
    if (filled_) return;
    filled_ = true;
    FillPool(particleEffectBlueprints, listParticleEffect, 3);
    FillPool(starEffectBlueprints, listStarEffect, 3);
    FillPool(trashBlueprints, listTrash, 8);
    FillPool(touchPointBlueprints, listTouchPoint, 5);
    FillPool(speakingBoxBlueprints, listSpeakingBox, 4);
}

ParticleEffect* PoolController::GetParticleEffect() {
    Fill();
    return Take(particleEffectBlueprints, listParticleEffect, true);
}
ParticleEffect* PoolController::GetStarEffect() {
    Fill();
    return Take(starEffectBlueprints, listStarEffect, true);
}
TrashItem* PoolController::GetTrashItem() {
    Fill();
    return Take(trashBlueprints, listTrash, true);
}
TouchPoint* PoolController::GetTouchPoint() {
    Fill();
    return Take(touchPointBlueprints, listTouchPoint, true);
}
SpeakingBox* PoolController::GetSpeakingBox() {
    Fill();
    // Handed out inactive, since CallSpeaking activates the box once it is placed and filled.
    // Until then it still counts as free, so another call would return the same box.
    return Take(speakingBoxBlueprints, listSpeakingBox, false);
}

void PoolController::DisableAllTouch() {
    for (auto& ref : listTouchPoint)
        if (TouchPoint* t = ref.Get()) t->GetNode()->SetActive(false);
}
