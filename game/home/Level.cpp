/*
 * Plays a level's modules in list order. Init links each module to the level and asks for step 0,
 * PlayActionModule puts the change behind the curtain, and ShowModule makes the change or ends the
 * level. A module that finishes moves curOrderAction on before it calls PlayActionModule, as
 * MaskMode does.
 */
#include "game/home/Level.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "game/home/ActionModule.h"
#include "game/screens/TransitionGUI.h"

using namespace engine;

PAWCARE_COMPONENT(Level, "Level") {
    f.Array("listAction", &Level::listAction);
}

void Level::Init() {
    curOrderAction = 0;
    ended_ = false;
    for (auto& module : listAction)
        if (module) module->levelContain = this;
    PlayActionModule(0);
}

void Level::PlayActionModule(int index) {
    // The curtain may run the step later, so the step holds a Ref and checks it instead of relying
    // on a raw this.
    Ref<Level> self = this;
    auto step = [self, index] {
        if (self) self->ShowModule(index);
    };
    if (TransitionGUI* curtain = TransitionGUI::Ins())
        curtain->ShowTransition(step);
    else
        step();
}

void Level::ShowModule(int index) {
    int n = static_cast<int>(listAction.size());
    for (int i = 0; i < n; ++i)
        if (listAction[i] && i != index) listAction[i]->GetNode()->SetActive(false);
    if (index < 0 || index >= n) {
        // Keeps AcLevelEnd to one call per Init, even if an index past the end is asked for again.
        if (ended_) return;
        ended_ = true;
        Log::Info("Level {} ended", GetNode()->Name());
        AcLevelEnd.Invoke();
        return;
    }
    ActionModule* module = listAction[index].Get();
    std::string why = module ? module->Unplayable() : "it is missing";
    if (!why.empty()) {
        // A step the child could never finish is passed over rather than leaving them stuck on it.
        Log::Error("Level {}: step {} cannot be played: {}", GetNode()->Name(), index, why);
        if (module) module->GetNode()->SetActive(false);
        // Current() reads curOrderAction, so it must follow the skip. If steps 1 and 2 of 4 are
        // unplayable, the calls go 1, 2, 3 and step 3 plays.
        curOrderAction = index + 1;
        ShowModule(curOrderAction);
        return;
    }
    module->GetNode()->SetActive(true);
    module->Init();
}

ActionModule* Level::Current() const {
    if (ended_ || curOrderAction < 0 || curOrderAction >= static_cast<int>(listAction.size())) return nullptr;
    return listAction[curOrderAction].Get();
}
