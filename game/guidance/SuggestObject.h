#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}
#include "game/foundation/Singleton.h"

// The suggestion hand that shows a child where to drag or tap. One hand, on a canvas of its own above
// every screen, so it shows over the room, care screens, popups, the shop and the club alike.
class SuggestObject : public Singleton<SuggestObject> {
public:
    engine::Ref<engine::Node> hand;  // template setting: the hand's UI image node

    // Drags from trans1 to trans2 over and over (a 2.1 s cycle) until closed or replaced.
    void SuggestDrag(engine::Node* trans1, engine::Node* trans2);
    // Taps on trans over and over (a 0.8 s cycle) until closed or replaced.
    void SuggestClick(engine::Node* trans);
    // Stops the hand's animation and hides it.
    void CloseSuggest();

    // What the hand points at now (where a drag starts); empty while it is hidden.
    engine::Node* Target() const { return target_.Get(); }
    // Where the drag shown ends; empty for a tap.
    engine::Node* DragTarget() const { return dragTo_.Get(); }
    bool Showing() const;

    // Where the hand points, on which screen, and whether it is drawn above it.
    nlohmann::json Picture() const;

    void Update() override;

    // The hand's fade, shared with the lessons' hands.
    static engine::Tween FadeTo(engine::Image* image, float alpha, float duration);

protected:
    void OnCreated() override;

private:
    // Shows the hand at trans, slightly enlarged and transparent, ready for a cycle.
    bool SetUpAt(engine::Node* trans, engine::Node* dragTo);
    engine::Sequence sequence_;
    engine::Ref<engine::Node> target_;
    engine::Ref<engine::Node> dragTo_;
    bool pointing_ = false;
};
