#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/templates/Templates.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/foundation/UIManager.h"
#include "game/home/CharacterManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"
#include "game/screens/LoadingUI.h"
#include "game/screens/TransitionGUI.h"

using namespace engine;
using API::UI::BaseUIMenu;
using API::UI::CanvasManager;
using API::UI::UILayer;

namespace {

// A screen that records its Init and Close calls and what its UIID was during Init.
struct ProbeScreen : BaseUIMenu {
    static inline std::vector<std::string> calls;
    void Init(const API::UI::InitParams& params) override {
        calls.push_back("init:" + UIID + ":" + std::to_string(params.size()));
    }
    void Close() override {
        calls.push_back("close:" + UIID);
        BaseUIMenu::Close();
    }
};

PAWCARE_COMPONENT(ProbeScreen, "ProbeScreen") {
    f.template Base<BaseUIMenu>();
}

// A screen that starts a sequence when it opens: a pop, then after a pause it opens "Pop1" itself. Kept
// or not (destroyed when it closes), it starts nothing that outlives its closing.
struct SequenceScreen : BaseUIMenu {
    static inline std::vector<std::string> fired;
    bool destroyOnClose = false;
    void Init(const API::UI::InitParams&) override {
        Node* n = GetNode();
        DOTween::Sequence(this)
            .Append(DOScale(n, 1.2f, 0.2f).OnComplete([] { fired.push_back("pop"); }))
            .AppendInterval(0.3f)
            .Append(DOScale(n, 1.f, 0.2f).OnComplete([] { fired.push_back("settle"); }))
            .AppendCallback([] {
                fired.push_back("open");
                CanvasManager::Ins()->OpenUI("Pop1");
            })
            .OnComplete([] { fired.push_back("done"); });
    }
    void Close() override {
        if (destroyOnClose)
            Node::Destroy(GetNode());
        else
            BaseUIMenu::Close();
    }
};

PAWCARE_COMPONENT(SequenceScreen, "SequenceScreen") {
    f.template Base<BaseUIMenu>();
    f.Field("destroyOnClose", &SequenceScreen::destroyOnClose);
}

class ScreenManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Shutdown();
        Log::ResetCounts();
        Log::SetConsole(false);
        Templates::ClearCache();
        Templates::Preload("UI/Menu1", R"({"name": "Menu1", "components": [{"type": "ProbeScreen"}]})");
        Templates::Preload("UI/GamePlayUI",
                           R"({"name": "GamePlayUI", "components": [{"type": "ProbeScreen"}]})");
        Templates::Preload(
            "UI/Pop1", R"({"name": "Pop1", "components": [{"type": "ProbeScreen", "UILayer": "Popup"}]})");
        ProbeScreen::calls.clear();
        Node* root = Node::Create("Canvas");
        hub = root->AddComponent<UIManager>();
        pets = root->AddComponent<CharacterManager>();
        canvas = root->AddComponent<CanvasManager>();
    }
    void TearDown() override {
        Engine::Shutdown();
        Templates::ClearCache();
        Log::SetConsole(true);
    }
    size_t Listed(UILayer layer) { return canvas->OpenedUI[static_cast<size_t>(layer)].size(); }

    CanvasManager* canvas = nullptr;
    UIManager* hub = nullptr;
    CharacterManager* pets = nullptr;
};

TEST_F(ScreenManagerTest, BuildsItsLayersAndOpensOnTheTemplatesLayer) {
    ASSERT_EQ(canvas->UILayerParents.size(), 3u);
    EXPECT_EQ(canvas->UILayerParents[1]->Name(), "Popup");
    BaseUIMenu* pop = canvas->OpenUI("Pop1");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->GetNode()->Parent(), canvas->UILayerParents[1].Get());
    EXPECT_EQ(Listed(UILayer::Popup), 1u);
    EXPECT_EQ(pop->UIID, "Pop1");
    EXPECT_EQ(ProbeScreen::calls, (std::vector<std::string>{"init::0"}))
        << "UIID is set after the first Init";
}

TEST_F(ScreenManagerTest, AKeptScreenReopenedIsListedTwiceAndClosesTwice) {
    BaseUIMenu* first = canvas->OpenUI("Menu1", {1, 2});
    BaseUIMenu* again = canvas->OpenUI("Menu1");
    EXPECT_EQ(first, again) << "kept screens are reused";
    EXPECT_EQ(Listed(UILayer::Menu), 2u);
    canvas->CloseUI("Menu1");
    EXPECT_EQ(Listed(UILayer::Menu), 1u);
    canvas->CloseUI("Menu1");
    EXPECT_EQ(Listed(UILayer::Menu), 0u);
    EXPECT_EQ(ProbeScreen::calls,
              (std::vector<std::string>{"init::2", "init:Menu1:0", "close:Menu1", "close:Menu1"}));
    canvas->CloseUI("Menu1");
    EXPECT_TRUE(Log::Contains("No Opened UI Name Menu1"));
}

TEST_F(ScreenManagerTest, AScreenThatClosedItselfStaysListed) {
    BaseUIMenu* s = canvas->OpenUI("Menu1");
    s->Close();
    EXPECT_FALSE(s->GetNode()->ActiveSelf());
    EXPECT_EQ(Listed(UILayer::Menu), 1u);
    canvas->CloseUI("Menu1");
    EXPECT_EQ(Listed(UILayer::Menu), 0u);
    EXPECT_EQ(std::count(ProbeScreen::calls.begin(), ProbeScreen::calls.end(), "close:Menu1"), 2);
}

TEST_F(ScreenManagerTest, FrontOrAGivenSiblingPlace) {
    canvas->OpenUI("Menu1");
    BaseUIMenu* hud = canvas->OpenUI("GamePlayUI");
    Node* menu = canvas->UILayerParents[0].Get();
    EXPECT_EQ(menu->Child(menu->ChildCount() - 1), hud->GetNode());
    canvas->OpenUI("Menu1", {}, 0);
    EXPECT_TRUE(Log::Contains("OverrideIndex"));
    EXPECT_EQ(menu->Child(0)->Name(), "Menu1");
}

TEST_F(ScreenManagerTest, ClosingTheHudByNameAlwaysClearsTheHubAndTheCounter) {
    hub->isGamePlayUI = true;
    pets->isCounting = true;
    canvas->CloseUI("GamePlayUI");  // not open: the error, and the side effects anyway
    EXPECT_TRUE(Log::Contains("No Opened UI Name GamePlayUI"));
    EXPECT_FALSE(hub->isGamePlayUI);
    EXPECT_FALSE(pets->isCounting);
    canvas->OpenUI("GamePlayUI");
    hub->isGamePlayUI = true;
    pets->isCounting = true;
    canvas->CloseUI(canvas->OpenedUI[0][0].Get());  // by reference: no side effects
    EXPECT_TRUE(hub->isGamePlayUI);
    EXPECT_TRUE(pets->isCounting);
}

TEST_F(ScreenManagerTest, ANameWithNoTemplateOpensNothing) {
    EXPECT_EQ(canvas->OpenUI("NoSuchUI"), nullptr);
    EXPECT_TRUE(Log::Contains("NoSuchUI"));
    EXPECT_EQ(Listed(UILayer::Menu), 0u);
}

TEST_F(ScreenManagerTest, ADestroyedKeptScreenIsBuiltAgain) {
    BaseUIMenu* s = canvas->OpenUI("Menu1");
    Ref<Node> old = s->GetNode();
    Node::Destroy(s->GetNode());
    Engine::Frame(0.01f);
    EXPECT_FALSE(old);
    canvas->CloseUI("Menu1");  // the dead entry does not count as found
    EXPECT_TRUE(Log::Contains("No Opened UI Name Menu1"));
    BaseUIMenu* fresh = canvas->OpenUI("Menu1");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->GetNode()->ActiveInHierarchy());
}

// Closed in the middle of its sequence, during a frame whose tween step would reach the callback that
// opens another screen: nothing of the sequence fires after the close, whether the screen is kept
// (hidden) or destroyed at the end of that frame.
TEST_F(ScreenManagerTest, AScreenClosedMidSequenceFiresNothingAfterwards) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "kept");
        Templates::Preload("UI/Seq", destroy
                                         ? R"({"name": "Seq", "components": [{"type": "SequenceScreen",
                                                    "destroyOnClose": true}]})"
                                         : R"({"name": "Seq", "components": [{"type": "SequenceScreen"}]})");
        SequenceScreen::fired.clear();
        canvas->OpenUI("Seq", {}, 99, !destroy);
        for (int i = 0; i < 24; ++i) Engine::Frame(1.f / 60.f);  // 0.4 s: popped, in the pause
        EXPECT_EQ(SequenceScreen::fired, (std::vector<std::string>{"pop"}));
        struct Closer : Component {
            void Update() override {
                CanvasManager::Ins()->CloseUI("Seq");
                SetEnabled(false);
            }
        };
        Node::Create("Closer")->AddComponent<Closer>();
        Engine::Frame(0.5f);  // the close, then a tween step past the end of the sequence
        for (int i = 0; i < 60; ++i) Engine::Frame(1.f / 60.f);
        EXPECT_EQ(SequenceScreen::fired, (std::vector<std::string>{"pop"}));
        EXPECT_FALSE(canvas->IsOpen("Pop1"));
        EXPECT_EQ(Tweens::Count(), 0);
        Templates::ClearCache();
        Templates::Preload(
            "UI/Pop1", R"({"name": "Pop1", "components": [{"type": "ProbeScreen", "UILayer": "Popup"}]})");
    }
}

TEST_F(ScreenManagerTest, TheCurtainPlaysOnRealTimeWhileTheGameIsFrozen) {
    Node* curtainNode = Node::Create("Transition");
    Node* img = Node::Create("Img", curtainNode);
    auto* curtain = curtainNode->AddComponent<TransitionGUI>();
    curtain->Img = img;
    Engine::Frame(0.01f);  // first frame hides it
    EXPECT_FALSE(curtainNode->ActiveSelf());
    int steps = 0, finishes = 0;
    Time::HoldPause("test");
    curtain->ShowTransition([&] { steps++; }, [&] { finishes++; });
    EXPECT_TRUE(curtainNode->ActiveSelf());
    float total = curtain->timeShow * 2 + curtain->timeWait;
    for (float t = 0; t < total + 0.2f; t += 1.f / 60.f) Engine::Frame(1.f / 60.f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(curtainNode->ActiveSelf());
    // A new curtain drops the callbacks of one in progress; absent callbacks are fine.
    curtain->ShowTransition([&] { steps += 10; }, [&] { finishes += 10; });
    Engine::Frame(0.05f);
    curtain->ShowTransition();
    for (float t = 0; t < total + 0.2f; t += 1.f / 60.f) Engine::Frame(1.f / 60.f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(curtainNode->ActiveSelf());
    Time::ReleasePause("test");
}

}  // namespace

// A slow phone: the bar fills before the data and the save are read. The title waits for them, since
// closing the loading screen would stop the loading it owns.
TEST_F(ScreenManagerTest, TheTitleWaitsForTheSaveEvenWhenTheBarIsFull) {
    Templates::Preload("UI/LoadingUI",
                       R"({"name": "LoadingUI", "components": [{"type": "LoadingUI", "loadingTime": 0.2}]})");
    Templates::Preload("UI/HomeUI", R"({"name": "HomeUI", "components": [{"type": "ProbeScreen"}]})");
    // No data managers here: the loading routine waits for ever, as it would on a slow read.
    auto* game = Node::Create("GameManager")->AddComponent<GameManager>();
    for (int i = 0; i < 120; ++i) Engine::Frame(1.f / 60.f);
    EXPECT_TRUE(canvas->IsOpen("LoadingUI"));
    EXPECT_FALSE(canvas->IsOpen("HomeUI")) << "the bar is full, the save is not read";

    game->isDataLoaded = true;
    Engine::Frame(1.f / 60.f);
    Engine::Frame(1.f / 60.f);
    EXPECT_TRUE(canvas->IsOpen("HomeUI"));
    EXPECT_FALSE(canvas->IsOpen("LoadingUI"));
}

// The paw trail: each paw shows in turn, and the round lasts four seconds before it starts again.
TEST_F(ScreenManagerTest, LoadingPawsShowInTurnAndLoopEveryFourSeconds) {
    std::string paws, refs;
    for (int i = 0; i < 5; ++i) {
        paws += std::string(i ? "," : "") + R"({"name": "Paw)" + std::to_string(i) +
                R"(", "components": [{"type": "RectTransform"}, {"type": "Image"}]})";
        refs +=
            std::string(i ? "," : "") + R"({"ref": "Paw)" + std::to_string(i) + R"(", "component": "Image"})";
    }
    Templates::Preload("UI/LoadingUI", R"({"name": "LoadingUI", "components": [{"type": "LoadingUI",
        "loadingTime": 60, "Paw": [)" + refs +
                                           R"(]}], "children": [)" + paws + "]}");
    BaseUIMenu* screen = canvas->OpenUI("LoadingUI");
    ASSERT_NE(screen, nullptr);
    auto* loading = static_cast<LoadingUI*>(screen);
    ASSERT_EQ(loading->Paw.size(), 5u);
    const int frames = 9 * 60;
    std::vector<std::vector<float>> alpha(5);
    for (int f = 0; f < frames; ++f) {
        Engine::Frame(1.f / 60.f);
        for (int i = 0; i < 5; ++i) alpha[i].push_back(loading->Paw[i]->Alpha());
    }
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("paw " + std::to_string(i));
        float most = *std::max_element(alpha[i].begin(), alpha[i].begin() + 4 * 60);
        EXPECT_GT(most, 0.9f) << "shows within the first round";
        // Brightest half a second after the paw before it.
        int peak = static_cast<int>(std::max_element(alpha[i].begin(), alpha[i].begin() + 4 * 60) -
                                    alpha[i].begin());
        EXPECT_NEAR(peak, 60 + 30 * i, 3);
        for (int f = 0; f + 4 * 60 < frames; f += 7)
            EXPECT_NEAR(alpha[i][f], alpha[i][f + 4 * 60], 0.05f) << f;
    }
}

// The loading screen opens in the home scene while the scene "Loading" is still up (it leaves only
// once "Home" has loaded, and a second launch keeps it longer): the home scene's screens draw over it,
// by canvas order or, at equal order, as the later canvas. Drawn under it, the loading screen and its
// paw trail came and went unseen on a second launch.
TEST(StartUpScenes, TheHomeScreensDrawOverTheLoadingScene) {
    auto canvasOrder = [](const char* scene, const char* root) {
        std::ifstream in(std::string(PAWCARE_ASSETS_DIR) + "/Scenes/" + scene + ".json");
        nlohmann::json j = nlohmann::json::parse(in);
        for (auto& r : j["roots"])
            if (r.value("name", "") == root)
                for (auto& c : r["components"])
                    if (c.value("type", "") == "Canvas") return c.value("sortingOrder", 0);
        ADD_FAILURE() << "no canvas " << root << " in " << scene;
        return 0;
    };
    EXPECT_LE(canvasOrder("Loading", "LoadingCanvas"), canvasOrder("Home", "Canvas"));
}
