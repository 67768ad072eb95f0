#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ActionModule;

// What an activity's items and targets share: the module they belong to, and a selection that runs
// SelectedUpdate every frame while it lasts.
class ActivityPiece : public engine::Component {
public:
    engine::Ref<ActionModule> actionModuleContain;
    bool haveSelected = false;

    virtual void Init() {}
    virtual void Selected() { haveSelected = true; }
    virtual void SelectedUpdate() {}
    virtual void DeSelected() { haveSelected = false; }

    void Update() override {
        if (haveSelected) SelectedUpdate();
    }
};
