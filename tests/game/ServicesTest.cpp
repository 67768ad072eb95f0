/*
 * Tests the remote settings and the reminders through the desktop providers, with time moved on by
 * frames. Fetch puts a settings file in the data folder, starts analytics and runs a second of
 * frames, after which the values are read from RemoteConfigData. The reminder test starts the app
 * twice on one data folder and reads the recorded platform requests and the provider's schedule.
 * RemoteConfigData and the providers are shared by the whole process, so they are reset between
 * tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/NotificationManager.h"
#include "game/services/RemoteConfigData.h"
#include "platform/Deliveries.h"
#include "platform/DeviceClock.h"
#include "platform/PlatformRequests.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/DesktopRemoteSettings.h"
#include "tests/game/ServiceWorldTest.h"

using namespace platform;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class ServicesTest : public ServiceWorldTest {
protected:
    ServicesTest() : ServiceWorldTest("services") {}
    void TearDown() override {
        // The base goes first because it shuts the engine down, so no component is still running
        // when its provider is reset.
        ServiceWorldTest::TearDown();
        RemoteSettingsProvider::Reset();
        NotificationProvider::Reset();
    }
    // Starts analytics with `settings` as the server's values (null: the fetch fails) and waits for them.
    HandleAnalytics* Fetch(const char* settings) {
        // The file has to be there before Initialize. With null none is written, and SetUp has
        // emptied the folder, so the fetch finds nothing.
        if (settings) std::ofstream(dir_ / DesktopRemoteSettings::kDefaultFile) << settings;
        auto* analytics = engine::Node::Create("Services")->AddComponent<HandleAnalytics>();
        analytics->Initialize();
        Run(1);
        return analytics;
    }
};

TEST_F(ServicesTest, RemoteValuesAreCopiedKeyByKeyAndKeptInRange) {
    EXPECT_EQ(RemoteConfigData::TIME_COOLDOWN(), 180);
    EXPECT_EQ(RemoteConfigData::TIME_MEMORY(), 60);
    // A good, a padded, a bad and two out-of-range values, and a decimal written whole.
    HandleAnalytics* analytics = Fetch(R"({"inter_ad_capping_time": 45, "time_memory": " 45 ",
        "time_speak": "abc", "time_cooldown": "60.0", "open_ad_capping_time": -5, "time_moveafterbubble": 12.5,
        "banner_on_off": " TRUE ", "open_ad_on_off": "maybe"})");
    EXPECT_TRUE(analytics->Fetched());
    EXPECT_EQ(RemoteConfigData::INTER_ADS_TIME(), 45);
    EXPECT_EQ(RemoteConfigData::TIME_MEMORY(), 45);
    EXPECT_EQ(RemoteConfigData::TIME_SPEAK(), 15) << "skipped";
    EXPECT_EQ(RemoteConfigData::TIME_COOLDOWN(), 60) << "a later key is still copied";
    EXPECT_EQ(RemoteConfigData::OPEN_ADS_TIME(), 0) << "raised to its least";
    EXPECT_EQ(RemoteConfigData::TIME_MOVE_AFTER_BUBBLE(), 30) << "not a whole number";
    EXPECT_TRUE(RemoteConfigData::BANNER_ON_OFF());
    EXPECT_FALSE(RemoteConfigData::USE_OPEN_ADS());
    EXPECT_EQ(RemoteConfigData::LEVEL_SHOW_RATE(), 2) << "the registered default after a fetch without it";
    // One each for "abc", -5, 12.5 and "maybe". Spaces around a value, capitals and "60.0" are
    // accepted without a warning.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 4);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);

    struct Case {
        const char* settings;
        int timeSpeak, timeMemory;
    };
    // In turn: values raised to their least (0 to 1, 3 to 10), a number given as text with the
    // other key absent, JSON that is not an object, and a failed fetch.
    for (const Case& c :
         {Case{R"({"time_speak": 0, "time_memory": 3})", 1, 10}, Case{R"({"time_speak": "20"})", 20, 60},
          Case{"[1, 2]", 15, 60}, Case{nullptr, 15, 60}}) {
        SCOPED_TRACE(c.settings ? c.settings : "no file");
        // Called by hand to give each case an empty folder and the built-in values. The
        // framework's own TearDown then pairs with the last SetUp.
        TearDown();
        SetUp();
        Fetch(c.settings);
        EXPECT_EQ(RemoteConfigData::TIME_SPEAK(), c.timeSpeak);
        EXPECT_EQ(RemoteConfigData::TIME_MEMORY(), c.timeMemory);
        // A timeSpeak of 15 marks the two cases without usable settings, which keep the built-in
        // 1; after a good fetch the registered default 2 applies.
        EXPECT_EQ(RemoteConfigData::LEVEL_SHOW_RATE(), c.timeSpeak == 15 ? 1 : 2);
    }
}

TEST_F(ServicesTest, RemindersAreScheduledOnceAStartOnTheirChannel) {
    auto start = [&] {
        // The data folder is left alone, so a second call is a later start of the same install.
        engine::Engine::Shutdown();
        NotificationProvider::Reset();  // a new start of the app
        auto* reminders = engine::Node::Create("Services")->AddComponent<NotificationManager>();
        // 09:00 now: today at 08:00 has gone by and moves to tomorrow.
        reminders->infors = {{0, 18, 0, "Evening", "Come back"},
                             {0, 8, 0, "Morning", "Hello"},
                             {2, 10, 30, "Later", "Miss you"},
                             {0, 25, 0, "Bad", "no such hour"}};
        return reminders;
    };
    start();
    Run(2.9);
    EXPECT_EQ(PlatformRequests::Count("notifications", "schedule"), 0) << "3 s after the start";
    // 2.9 s is 174 frames and 0.2 s another 12, so this step crosses the 3 s mark.
    Run(0.2);
    EXPECT_EQ(PlatformRequests::Count("notifications", "requestPermission"), 0)
        << "the first start never asks";
    EXPECT_EQ(engine::Prefs::GetInt(NotificationManager::FirstSectionKey, 0), 1);
    auto& first = dynamic_cast<DesktopNotifications&>(NotificationProvider::Get());
    // Four reminders were given; the one at hour 25 is left out.
    ASSERT_EQ(first.Scheduled().size(), 3u);
    double now = DeviceClock::WallSeconds();
    std::vector<std::string> fires;
    for (auto& [id, n] : first.Scheduled()) {
        EXPECT_EQ(n.channel, "channel_open_app");
        EXPECT_GT(n.fireTime, now);
        // The first 16 characters run from the year to the minute. The list is compared in order,
        // so the schedule must be walked in the order of `infors`.
        fires.push_back(DeviceClock::FormatDate(n.fireTime).substr(0, 16));
    }
    EXPECT_EQ(fires, (std::vector<std::string>{"2026-03-01 18:00", "2026-03-02 08:00", "2026-03-03 10:30"}));

    // The counts below then belong to the second start alone.
    PlatformRequests::Clear();
    start();
    Run(5);
    EXPECT_EQ(PlatformRequests::Count("notifications", "requestPermission"), 1) << "the second start asks";
    // Each round of scheduling cancels the earlier one first, so two rounds leave 3 reminders and
    // not 6.
    EXPECT_EQ(PlatformRequests::Count("notifications", "cancelAll"), 2)
        << "scheduled at 3 s and on the answer";
    EXPECT_EQ(dynamic_cast<DesktopNotifications&>(NotificationProvider::Get()).Scheduled().size(), 3u)
        << "never twice";
}

}  // namespace
