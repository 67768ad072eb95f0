/*
 * Checks how SceneManager adds, replaces and drops scenes, both at once and over frames. The
 * fixture registers a builder for three scene names; the tests load by name, then look up scenes
 * and roots to see what is left. Plain loads are checked with no frame in between, while
 * background loads and unloads need frames to finish.
 */
#include "CoreTestSupport.h"
#include "engine/core/Node.h"

using namespace engine;

namespace {

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Needed before each test, since the base TearDown clears the builders. The lambda keeps
        // just the pointer, which stays valid because it points at a string literal.
        for (const char* name : {"Idle", "Loading", "Home"})
            SceneManager::RegisterBuilder(name, [name](Scene&) { Node::Create(std::string(name) + "Root"); });
    }
};

TEST_F(SceneTest, AdditiveAndSingleLoads) {
    ASSERT_NE(SceneManager::LoadScene("Idle"), nullptr);
    SceneManager::LoadScene("Loading", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_NE(SceneManager::GetSceneByName("Loading")->FindRoot("LoadingRoot"), nullptr);
    SceneManager::LoadScene("Home", LoadSceneMode::Single);
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::ActiveScene()->Name(), "Home");
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndLoadsNothing) {
    EXPECT_EQ(SceneManager::LoadScene("Nowhere", LoadSceneMode::Additive), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_EQ(SceneManager::GetSceneByName("Nowhere"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadTakesFramesAndWaitsForActivation) {
    SceneManager::LoadScene("Idle");
    auto op = SceneManager::LoadSceneAsync("Home", LoadSceneMode::Additive);
    // Set before a frame runs, so the load stops at 0.9 and stays invisible to lookups by name.
    op->allowSceneActivation = false;
    EXPECT_EQ(SceneManager::GetSceneByName("Home"), nullptr);
    Frames(5);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    ASSERT_NE(SceneManager::GetSceneByName("Home"), nullptr);
    auto un = SceneManager::UnloadSceneAsync("Idle");
    // Unloading waits for a frame, so the scene is still found right after the call.
    EXPECT_NE(SceneManager::GetSceneByName("Idle"), nullptr);
    Frames(1);
    EXPECT_TRUE(un->isDone);
    EXPECT_EQ(SceneManager::GetSceneByName("Idle"), nullptr);
}

TEST_F(SceneTest, KeptNodesSurviveSingleLoads) {
    SceneManager::LoadScene("Idle");
    Node* ads = Node::Create("Ads");
    Node* child = Node::Create("Inner", ads);
    child->DontDestroyOnLoad();  // keeps its whole root
    // A Ref turns false once its node is destroyed, which a raw pointer could not show.
    Ref<Node> idleRoot = SceneManager::GetSceneByName("Idle")->FindRoot("IdleRoot");
    SceneManager::LoadScene("Home");
    EXPECT_FALSE(idleRoot);
    ASSERT_NE(SceneManager::PersistentScene()->FindRoot("Ads"), nullptr);
    EXPECT_EQ(ads->GetScene(), SceneManager::PersistentScene());
}

}  // namespace
