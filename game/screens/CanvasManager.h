#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Node;
}

namespace API::UI {

// Opens screens by name from their templates on the layer each template asks for, keeps the ones that
// are reused, records what is open on each layer and closes screens by name or by reference.
class CanvasManager : public engine::Component {
public:
    static CanvasManager* Ins() { return ins_.Get(); }

    bool dontDestroyOnLoad = false;  // template setting
    std::map<std::string, engine::Ref<BaseUIMenu>> LoadedUI;
    std::vector<std::vector<engine::Ref<BaseUIMenu>>> OpenedUI;
    std::vector<engine::Ref<engine::Node>> UILayerParents;
    std::string UIPath = "UI/";

    // overrideChildIndex 99 puts the screen in front of its layer; saveLoaded keeps a new screen for reuse.
    BaseUIMenu* OpenUI(const std::string& name, const InitParams& initParams = {},
                       int overrideChildIndex = 99, bool saveLoaded = true);
    void CloseUI(const std::string& name);
    void CloseUI(BaseUIMenu* ui);
    void Init(const std::string& firstOpenUI, const InitParams& initParams, const std::string& uiDataPath);

    // The names of the screens listed on a layer, in opening order (the state picture reads it).
    std::vector<std::string> OpenedNames(UILayer layer) const;
    bool IsOpen(const std::string& name) const;

    void Awake() override;
    void OnDestroy() override;

private:
    static void PlaceAt(engine::Node* node, int overrideChildIndex);
    static inline engine::Ref<CanvasManager> ins_;
};

}  // namespace API::UI
