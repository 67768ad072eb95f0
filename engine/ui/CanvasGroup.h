#pragma once
#include "engine/core/Component.h"

// Fields for templates: alpha, interactable, blocksRaycasts.
namespace engine {

class Node;

// Fades and locks a whole UI subtree: alpha multiplies into everything drawn below it,
// interactable false makes buttons and fields below it ignore taps, blocksRaycasts false lets
// fingers pass through it.
class CanvasGroup : public Component {
public:
    CanvasGroup() { AddKind(kCanvasGroupKind); }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // False when a live group on `node` or an ancestor is not interactable.
    static bool AllowsInteraction(const Node* node);
};

}  // namespace engine
