/*
 * Checks two singleton policies, a set of string constants, and the date type with its link to the
 * device clock. With Counter the newest component holds the slot; with Service the first one does,
 * and a later one loses its node. The singleton tests step a frame after a destruction before they
 * look at the result. Scene builders and the clock mode are set through static calls, so they are
 * put back at the end of the tests that use them.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/StaticClass.h"
#include "platform/DeviceClock.h"

using namespace engine;

namespace {

struct Counter : Singleton<Counter> {};
struct Service : stage_base::Singleton<Service> {};

// Asks for the service during its own creation, before the service's node has been created.
struct EarlyAsker : Component {
    // Keeps what the lookup returned during Awake, so the scene builder can check it after
    // activation.
    Service* seen = nullptr;
    void Awake() override { seen = Service::Instance(); }
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Shutdown();
        Log::ResetCounts();
        Log::SetConsole(false);
    }
    void TearDown() override {
        Engine::Shutdown();
        // Builders are registered through a static call and would otherwise still be there for the
        // next test.
        SceneManager::ClearBuilders();
        Log::SetConsole(true);
    }
};

TEST_F(SingletonTest, NewestInstanceWinsAndOnlyItsDestructionClears) {
    EXPECT_EQ(Counter::Ins(), nullptr);
    Counter* first = Node::Create("first")->AddComponent<Counter>();
    Counter* second = Node::Create("second")->AddComponent<Counter>();
    EXPECT_EQ(Counter::Ins(), second);
    // The slot already belongs to the second instance, so the end of the first must not clear it.
    Node::Destroy(first->GetNode());
    Engine::Frame(0.01f);
    EXPECT_EQ(Counter::Ins(), second);
    Node::Destroy(second->GetNode());
    Engine::Frame(0.01f);
    EXPECT_EQ(Counter::Ins(), nullptr);
}

TEST_F(SingletonTest, StageBaseFirstInstanceWinsAndDuplicateIsDestroyed) {
    Service* first = Node::Create("ads")->AddComponent<Service>();
    // Held as a Ref because the node is destroyed during the test; the Ref then tests false, where
    // a raw pointer would dangle.
    Ref<Node> dupNode = Node::Create("ads2");
    dupNode->AddComponent<Service>();
    EXPECT_TRUE(Log::Contains("[SINGLETON] There is more than one instance of class"));
    EXPECT_TRUE(Log::Contains("Service"));
    Engine::Frame(0.01f);
    EXPECT_FALSE(dupNode) << "the duplicate's node is destroyed";
    // Its destruction cleared the registration; the search finds the first again.
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
}

TEST_F(SingletonTest, StageBaseWarnsWhenNothingIsFound) {
    // With no instance about, the lookup returns null and logs a message; it does not create one.
    EXPECT_EQ(Service::Instance(), nullptr);
    EXPECT_TRUE(Log::Contains("[SINGLETON] The class"));
    EXPECT_TRUE(Log::Contains("could not be found in the scene!"));
}

TEST_F(SingletonTest, EarlySearchRegistersAndThenTheNodeIsNotKept) {
    // A scene whose first node asks for the service before the service's creation step runs.
    SceneManager::RegisterBuilder("Start", [](Scene&) {
        Node* holder = Node::Create("holder");
        // Keeps Awake from running while the nodes are built. Otherwise the asker would wake as
        // soon as it was added, when there was no service to find.
        holder->SetActive(false);
        Node* asker = Node::Create("asker", holder);
        auto* early = asker->AddComponent<EarlyAsker>();
        Node* svc = Node::Create("service", holder);
        // Asks to be kept across loads, so the null result after the second load has to come from
        // the early registration and not from a missing request.
        svc->AddComponent<Service>()->dontDestroyOnLoad = true;
        // Activation wakes the asker first; the service exists but has not run its creation step.
        holder->SetActive(true);
        EXPECT_NE(early->seen, nullptr);
    });
    SceneManager::RegisterBuilder("Next", [](Scene&) {});
    SceneManager::LoadScene("Start");
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
    SceneManager::LoadScene("Next");
    Engine::Frame(0.01f);
    EXPECT_EQ(Service::Instance(), nullptr) << "registered by search, so it was not kept across the load";
}

// Pins the text behind each constant, since several differ from their identifiers: opent_giftbox
// is "openbox2", and idle_giftbox equals idle. Changing a value to match its name fails here.
TEST(StaticClassTest, ValuesThatDifferFromTheirNames) {
    EXPECT_EQ(StaticClass::idle, "idle");
    EXPECT_EQ(StaticClass::idle_giftbox, "idle");
    EXPECT_EQ(StaticClass::sad_face, "sad");
    EXPECT_EQ(StaticClass::blinkeyes, "blinkyeyes");
    EXPECT_EQ(StaticClass::eyesleepy, "eyessleepy");
    EXPECT_EQ(StaticClass::brush_teeth, "brush teeth");
    EXPECT_EQ(StaticClass::jump_pad, "jump pad");
    EXPECT_EQ(StaticClass::ride_horse, "ride horse");
    EXPECT_EQ(StaticClass::idle1, "idle_waving");
    EXPECT_EQ(StaticClass::opent_giftbox, "openbox2");
    EXPECT_EQ(StaticClass::GamePlayUI, "GamePlayUI");
    EXPECT_EQ(StaticClass::DATE_TIME_DEFAULT.Ticks(), 0);
}

TEST(DateTimeTest, ParsesAndWritesTheInvariantGeneralForm) {
    struct Case {
        const char* text;
        bool ok;
        const char* written;
    };
    // The rejected rows cover a leap day in a common year (2023, against 2024 above), month 13,
    // hour 13 on a 12-hour clock, and text that is no date at all.
    const Case cases[] = {
        {"1/1/0001 12:00:00 AM", true, "1/1/0001 12:00:00 AM"},
        {"12/31/2026 11:59:59 PM", true, "12/31/2026 11:59:59 PM"},
        {"2/29/2024 12:30:05 PM", true, "2/29/2024 12:30:05 PM"},
        {"2/29/2023 1:00:00 AM", false, ""},
        {"13/1/2024 1:00:00 AM", false, ""},
        {"1/1/2024 13:00:00 PM", false, ""},
        {"garbage", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        auto d = DateTime::Parse(c.text);
        EXPECT_EQ(d.has_value(), c.ok) << c.text;
        // Tests d as well, so that a parse that failed unexpectedly is reported above without
        // reading an empty optional.
        if (d && c.ok) {
            EXPECT_EQ(d->ToString(), c.written);
        }
    }
    // An evening hour, so the round trip through text depends on the PM mark: 20:30:15 is written
    // as 8:30:15 PM.
    auto a = DateTime::FromParts(2026, 12, 22, 20, 30, 15).value();
    EXPECT_EQ(DateTime::Parse(a.ToString()).value(), a);
    EXPECT_DOUBLE_EQ(a.AddSeconds(90).SecondsSince(a), 90);
}

TEST(DateTimeTest, NowIsTheDeviceClock) {
    Engine::Shutdown();
    platform::DeviceClock::UseFrameTime(*platform::DeviceClock::ParseDate("2026-03-01 09:00:00"));
    EXPECT_EQ(DateTime::Now().ToString(), "3/1/2026 9:00:00 AM");
    // 90 frames of 1/60 s make 1.5 s, which prints as one whole second. The shift of 86400 s then
    // takes off one day, and 2026 is no leap year, so 1 March becomes 28 February.
    for (int i = 0; i < 90; ++i) Engine::Frame(1.f / 60.f);
    platform::DeviceClock::Shift(-86400);
    EXPECT_EQ(DateTime::Now().ToString(), "2/28/2026 9:00:01 AM");
    platform::DeviceClock::UseRealTime();
    Engine::Shutdown();
}

}  // namespace
