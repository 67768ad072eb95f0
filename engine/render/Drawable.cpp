/*
 * Keeps one shared list of living drawables, which each joins on construction and leaves on
 * destruction, and supplies two of the keys the world pass sorts them by.
 */
#include "engine/render/Drawable.h"

#include "engine/render/SortingLayers.h"

namespace engine {
namespace {
std::vector<Drawable*>& Registry() {
    static std::vector<Drawable*> all;
    return all;
}
uint64_t g_nextSequence = 1;
}  // namespace

Drawable::Drawable() : sequence_(g_nextSequence++) {
    AddKind(kDrawableKind);
    // Registered from construction, not OnEnable, so subclasses that override the hooks are still seen.
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

Drawable::~Drawable() {
    auto& all = Registry();
    // Constant-time removal: the last entry fills the gap and learns its new slot before the pop.
    // Removing slot 1 of 5 moves slot 4's drawable to 1; removing the last just reassigns itself.
    all[registryIndex_] = all.back();
    all[registryIndex_]->registryIndex_ = registryIndex_;
    all.pop_back();
}

const std::vector<Drawable*>& Drawable::All() {
    return Registry();
}

int Drawable::SortingLayerIndex() {
    // The name is a public field that can change without notice, so it is compared on each call
    // along with the layers' version.
    if (cachedLayerVersion_ != SortingLayers::Version() || cachedLayerName_ != sortingLayer) {
        cachedLayerName_ = sortingLayer;
        cachedLayerVersion_ = SortingLayers::Version();
        cachedLayerIndex_ = SortingLayers::IndexOf(sortingLayer);
    }
    return cachedLayerIndex_;
}

}  // namespace engine
