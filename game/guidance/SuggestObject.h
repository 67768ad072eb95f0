#pragma once
#include "engine/core/Node.h"
#include "game/foundation/Singleton.h"

// The suggestion hand that shows a child where to drag or tap.
class SuggestObject : public Singleton<SuggestObject> {
public:
    engine::Ref<engine::Node> hand;  // template setting: the hand's UI image node

    // Stops the hand's animation and hides it.
    void CloseSuggest();
};
