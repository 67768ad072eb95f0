#pragma once
#include <string>
#include <typeinfo>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

namespace detail {
template <typename T>
T* FindIn(Node* n, bool includeInactive) {
    if (n->IsDestroying() || (!includeInactive && !n->ActiveInHierarchy())) return nullptr;
    for (auto& c : n->Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
    for (auto& ch : n->Children())
        if (T* t = FindIn<T>(ch.get(), includeInactive)) return t;
    return nullptr;
}
}  // namespace detail

// The first component of type T on an active node of the loaded scenes (in load order, then the
// scene of kept nodes), depth first in sibling order. Components being destroyed are skipped.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    auto scan = [&](Scene* s) -> T* {
        for (auto& r : s->Roots())
            if (T* t = detail::FindIn<T>(r.get(), includeInactive)) return t;
        return nullptr;
    };
    for (Scene* s : SceneManager::LoadedScenes())
        if (T* t = scan(s)) return t;
    return scan(SceneManager::PersistentScene());
}

// A readable class name ("AdsManager") for log lines.
std::string DemangledName(const std::type_info& type);
template <typename T>
std::string TypeName() {
    return DemangledName(typeid(T));
}

}  // namespace engine
