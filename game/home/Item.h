#pragma once
#include "engine/core/Component.h"

// A draggable piece of a step-by-step activity, moved by GameControl. While held it runs
// SelectedUpdate every frame.
class Item : public engine::Component {
public:
    bool haveSelected = false;
    bool isEnableControl = true;

    virtual void Init() {}
    virtual void Selected() { haveSelected = true; }
    virtual void SelectedUpdate() {}
    virtual void DeSelected() { haveSelected = false; }

    void Update() override {
        if (haveSelected) SelectedUpdate();
    }
};
