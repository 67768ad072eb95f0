#pragma once
#include <vector>

#include "engine/core/ActionSlot.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ActionModule;

// A touch activity played as an ordered list of modules, one active at a time; each finished module
// hands over to the next behind the curtain. Past the last one every module is inactive and the level
// has ended.
class Level : public engine::Component {
public:
    std::vector<engine::Ref<ActionModule>> listAction;  // in play order
    int curOrderAction = 0;
    engine::Action AcLevelEnd;  // raised once the last module has finished

    void Init();
    void PlayActionModule(int index);
    // The module playing now; empty before Init and after the end.
    ActionModule* Current() const;
    bool Ended() const { return ended_; }

private:
    void ShowModule(int index);
    bool ended_ = false;
};
