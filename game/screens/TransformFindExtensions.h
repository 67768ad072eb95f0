#pragma once
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

namespace API::UI {

// Case-insensitive searches over a node tree, depth first (a child, then its descendants, then the
// next child).
struct TransformFindExtensions {
    static engine::Node* FindDeepChild(engine::Node* aParent, std::string_view aName);
    static engine::Node* FindDeepChildLower(engine::Node* aParent, std::string_view aName);
    // Descendants whose names begin with startName; a match is not searched further.
    static std::vector<engine::Node*> FindDeepChildsWithStartName(engine::Node* aParent,
                                                                  std::string_view startName);
};

}  // namespace API::UI
