/*
 * Finds nodes by name in a tree, ignoring letter case. Both searches test a node before its
 * children and share one comparison; the single search stops at the first hit, while the prefix
 * search gathers hits in tree order. The starting node itself is never tested.
 */
#include "game/screens/TransformFindExtensions.h"

#include <cctype>

#include "engine/core/Node.h"

namespace API::UI {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void CollectStartingWith(engine::Node* n, std::string_view start, std::vector<engine::Node*>& out) {
    for (auto& c : n->Children()) {
        std::string_view name = c->Name();
        // The size test lets a name shorter than the prefix be passed over and its children
        // searched. With "btn", "BtnClose" is taken and its subtree skipped, while "Bt" is
        // descended into.
        if (name.size() >= start.size() && EqualsIgnoreCase(name.substr(0, start.size()), start)) {
            out.push_back(c.get());
        } else {
            CollectStartingWith(c.get(), start, out);
        }
    }
}

}  // namespace

engine::Node* TransformFindExtensions::FindDeepChild(engine::Node* aParent, std::string_view aName) {
    if (!aParent) return nullptr;
    for (auto& c : aParent->Children()) {
        if (EqualsIgnoreCase(c->Name(), aName)) return c.get();
        if (engine::Node* found = FindDeepChild(c.get(), aName)) return found;
    }
    return nullptr;
}

engine::Node* TransformFindExtensions::FindDeepChildLower(engine::Node* aParent, std::string_view aName) {
    return FindDeepChild(aParent, aName);
}

std::vector<engine::Node*> TransformFindExtensions::FindDeepChildsWithStartName(engine::Node* aParent,
                                                                                std::string_view startName) {
    std::vector<engine::Node*> out;
    if (aParent) CollectStartingWith(aParent, startName, out);
    return out;
}

}  // namespace API::UI
