/*
 * Builds the layer nodes, opens screens on them from templates and closes them again. OpenUI
 * either reactivates a screen kept in LoadedUI or instantiates a new one, runs its Init and then
 * lists it in OpenedUI under its layer. CloseUI takes the screen off that list, stops its tweens
 * and lets the screen's own Close hide or destroy it. Both containers hold references that can
 * turn null when a screen is destroyed, so readers test each entry. Awake must run before the
 * first OpenUI, since it creates the layers and their lists.
 */
#include "game/screens/CanvasManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/Templates.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/UIManager.h"
#include "game/home/CharacterManager.h"

namespace API::UI {
namespace {

// The order must match the UILayer values, because Awake and the state picture use the same index
// for names, nodes and lists.
constexpr const char* kLayerNames[] = {"Menu", "Popup", "Top"};

engine::Node* StretchedChild(const char* name, engine::Node* parent) {
    engine::Node* n = engine::Node::Create(name, parent);
    n->AddComponent<engine::RectTransform>()->SetStretchAll();
    return n;
}

// Clamps to the last layer, so an out-of-range value such as 5 lands on Top (index 2).
size_t LayerIndex(UILayer layer) {
    return std::min<size_t>(static_cast<size_t>(layer), 2);
}

}  // namespace

// Creates one node and one empty list per layer, so UILayerParents[i] and OpenedUI[i] belong
// together. With dontDestroyOnLoad the first manager stays and a later one destroys its own node;
// without it the newest manager takes over.
void CanvasManager::Awake() {
    engine::Node* ui = StretchedChild("UI", GetNode());
    for (const char* name : kLayerNames) {
        UILayerParents.emplace_back(StretchedChild(name, ui));
        OpenedUI.emplace_back();
    }
    if (dontDestroyOnLoad) {
        if (!ins_) {
            ins_ = this;
            GetNode()->DontDestroyOnLoad();
        } else if (ins_.Get() != this) {
            engine::Node::Destroy(GetNode());
        }
    } else {
        ins_ = this;
    }
    // A rejected duplicate still gets this far after asking for its destruction, and must not
    // register the state sections a second time.
    if (ins_.Get() != this) return;
    // What a player sees: the screens showing on each layer, and the kept ones with their visibility.
    engine::StatePicture::AddSection(
        "screens",
        [this] {
            nlohmann::json layers = nlohmann::json::object();
            for (size_t i = 0; i < OpenedUI.size(); ++i) {
                nlohmann::json names = nlohmann::json::array();
                for (auto& ref : OpenedUI[i])
                    if (ref && ref->GetNode()->ActiveInHierarchy()) names.push_back(ref->UIID);
                layers[kLayerNames[i]] = names;
            }
            return layers;
        },
        this);
    engine::StatePicture::AddSection(
        "loadedScreens",
        [this] {
            nlohmann::json kept = nlohmann::json::object();
            for (auto& [name, ref] : LoadedUI)
                if (ref) kept[name] = {{"active", ref->GetNode()->ActiveInHierarchy()}};
            return kept;
        },
        this);
}

void CanvasManager::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the manager that stays.
    if (ins_.Get() == this) ins_.Reset();
}

// 99 is a marker and not a position, so it cannot be used as a real child index.
void CanvasManager::PlaceAt(engine::Node* node, int overrideChildIndex) {
    if (overrideChildIndex == 99) {
        node->SetAsLastSibling();
    } else {
        engine::Log::Info("OverrideIndex {}", overrideChildIndex);
        node->SetSiblingIndex(overrideChildIndex);
    }
}

BaseUIMenu* CanvasManager::OpenUI(const std::string& name, const InitParams& initParams,
                                  int overrideChildIndex, bool saveLoaded) {
    BaseUIMenu* screen = nullptr;
    auto kept = LoadedUI.find(name);
    if (kept != LoadedUI.end() && kept->second) {
        screen = kept->second.Get();
        // Activated before Init, so Init runs on a visible screen.
        screen->GetNode()->SetActive(true);
        if (overrideChildIndex == 99) {
            screen->GetNode()->SetAsLastSibling();
        } else {
            engine::Log::Info("OverrideIndex");
            screen->GetNode()->SetSiblingIndex(overrideChildIndex);
        }
        screen->Init(initParams);
    } else {
        // A kept screen that destroyed itself is built again.
        if (kept != LoadedUI.end()) LoadedUI.erase(kept);
        // The wanted layer is known only once the screen component can be read, so the node starts
        // under the first layer and moves afterwards.
        engine::Node* holder = UILayerParents.empty() ? GetNode() : UILayerParents[0].Get();
        engine::Node* node = engine::Templates::Instantiate(UIPath + name, holder);
        if (!node) {
            engine::Log::Error("Screen '{}' has no template at '{}'; nothing opened", name, UIPath + name);
            return nullptr;
        }
        screen = node->GetComponent<BaseUIMenu>();
        if (!screen) {
            engine::Log::Error("Template '{}' has no screen component; nothing opened", UIPath + name);
            engine::Node::Destroy(node);
            return nullptr;
        }
        size_t layer = LayerIndex(screen->UILayer);
        if (layer < UILayerParents.size() && UILayerParents[layer])
            node->SetParent(UILayerParents[layer].Get(), false);
        // With saveLoaded false the screen is not remembered, and the next OpenUI of that name
        // builds a new one.
        if (saveLoaded) LoadedUI[name] = screen;
        // Placed only after the move, because a sibling index counts within the current parent.
        PlaceAt(node, overrideChildIndex);
        screen->Init(initParams);
        screen->UIID = name;
    }
    size_t layer = LayerIndex(screen->UILayer);
    // Listed only after Init returns, so a new screen cannot close itself through CloseUI during
    // its first Init: it would not be found.
    if (layer < OpenedUI.size()) OpenedUI[layer].emplace_back(screen);
    return screen;
}

// Searches from Menu to Top and closes the first screen with this name.
void CanvasManager::CloseUI(const std::string& name) {
    BaseUIMenu* found = nullptr;
    for (auto& list : OpenedUI) {
        for (auto& ref : list)
            if (ref && ref->UIID == name) {
                found = ref.Get();
                break;
            }
        if (found) break;
    }
    if (found)
        CloseUI(found);
    else
        engine::Log::Error("No Opened UI Name {}", name);
    // Runs whether or not the screen was found, and only when closing by name. Clearing
    // isGamePlayUI also silences the pets' voices in AudioManager.
    if (name == "GamePlayUI") {
        if (UIManager* hub = UIManager::Ins()) hub->isGamePlayUI = false;
        if (CharacterManager* pets = CharacterManager::Ins()) pets->isCounting = false;
    }
}

void CanvasManager::CloseUI(BaseUIMenu* ui) {
    if (!ui) return;
    size_t layer = LayerIndex(ui->UILayer);
    if (layer >= OpenedUI.size()) return;
    auto& list = OpenedUI[layer];
    auto it = std::find_if(list.begin(), list.end(),
                           [ui](const engine::Ref<BaseUIMenu>& r) { return r.Get() == ui; });
    if (it == list.end()) {
        engine::Log::Error("No Opened UI Name {}", ui->UIID);
        return;
    }
    // Taken off the list before Close(), which may destroy the screen or open and close others;
    // the iterator is not used after this.
    list.erase(it);
    // A kept screen is only hidden: what it started stops here, as it would if it were destroyed.
    engine::DOTween::KillOwnedBy(ui);
    // Comes after the tweens are stopped, so a closing animation that an override starts here is
    // not cut off.
    ui->Close();
}

// The path must be set before the first OpenUI, which joins it to the name without a separator:
// "UI/" and "GamePlayUI" give "UI/GamePlayUI".
void CanvasManager::Init(const std::string& firstOpenUI, const InitParams& initParams,
                         const std::string& uiDataPath) {
    UIPath = uiDataPath;
    OpenUI(firstOpenUI, initParams, 99, true);
}

// Includes listed screens that are currently inactive, unlike IsOpen.
std::vector<std::string> CanvasManager::OpenedNames(UILayer layer) const {
    std::vector<std::string> out;
    size_t i = LayerIndex(layer);
    if (i >= OpenedUI.size()) return out;
    for (auto& ref : OpenedUI[i])
        if (ref) out.push_back(ref->UIID);
    return out;
}

// Being listed is not enough: a screen whose node or a parent is inactive counts as not open.
bool CanvasManager::IsOpen(const std::string& name) const {
    for (auto& list : OpenedUI)
        for (auto& ref : list)
            if (ref && ref->UIID == name && ref->GetNode()->ActiveInHierarchy()) return true;
    return false;
}

}  // namespace API::UI

#include "engine/templates/TypeRegistry.h"

// A UIPath set in the template lasts until Init replaces it.
PAWCARE_COMPONENT(API::UI::CanvasManager, "CanvasManager") {
    f.Field("dontDestroyOnLoad", &API::UI::CanvasManager::dontDestroyOnLoad);
    f.Field("UIPath", &API::UI::CanvasManager::UIPath);
}
