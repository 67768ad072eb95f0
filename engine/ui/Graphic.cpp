/*
 * Ties a drawable to its node's rectangle: the RectTransform is looked up on each call, and a node
 * without one fails the base hit test.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Graphic::Graphic() {
    AddKind(kGraphicKind);
}

RectTransform* Graphic::GetRectTransform() {
    return GetNode()->GetKind<RectTransform>(kRectTransformKind);
}

bool Graphic::HitTest(Vec2 world) {
    RectTransform* rt = GetRectTransform();
    return rt && rt->ContainsWorldPoint(world);
}

}  // namespace engine
