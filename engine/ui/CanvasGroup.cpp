/*
 * Walks up the parent chain, where an interactable group near the node cannot undo a locked one
 * above it.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const Node* node) {
    for (const Node* n = node; n; n = n->Parent())
        if (auto* g = n->GetKind<CanvasGroup>(Component::kCanvasGroupKind);
            g && g->IsActiveAndEnabled() && !g->interactable)
            return false;
    return true;
}

}  // namespace engine
