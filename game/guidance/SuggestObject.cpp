#include "game/guidance/SuggestObject.h"

#include "engine/core/Log.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"

void SuggestObject::CloseSuggest() {
    engine::Log::Info("close Suggest");
    engine::Node* h = hand.Get();
    if (!h) return;
    engine::DOTween::Kill(h);
    h->SetActive(false);
}

PAWCARE_COMPONENT(SuggestObject, "SuggestObject") {
    f.Field("needDontDestroy", &SuggestObject::needDontDestroy);
    f.Ref("hand", &SuggestObject::hand);
}
