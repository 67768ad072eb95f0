#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Button.h"
#include "platform/Deliveries.h"
#include "platform/DeviceClock.h"
#include "platform/PlatformRequests.h"
#include "platform/Reachability.h"
#include "platform/desktop/DesktopAdNetwork.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/DesktopRemoteSettings.h"
#include "platform/desktop/DesktopReview.h"
#include "platform/desktop/DesktopStorePage.h"
#include "platform/desktop/DesktopSystemSettings.h"
#include "platform/desktop/DesktopVibration.h"
#include "platform/desktop/HouseAdverts.h"

using namespace platform;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A fresh data folder, a device clock on frame time and no answers left over.
class ProvidersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Log::ResetCounts();
        engine::Log::SetConsole(false);
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process share the name, so the folder is emptied before each.
        dir_ = fs::temp_directory_path() / ("pawcare_platform_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        engine::Storage::SetDataFolder(dir_.string());
        // Frame time from a fixed start makes the stamps in the journal and the schedule
        // predictable: after two seconds of frames it is 09:00:02.
        DeviceClock::UseFrameTime(*DeviceClock::ParseDate(DeviceClock::kDefaultStart));
        PlatformRequests::Clear();
        Deliveries::Clear();
    }
    void TearDown() override {
        Deliveries::Clear();
        PlatformRequests::Clear();
        DeviceClock::UseRealTime();
        Reachability::SetForcedOffline(false);
        engine::Engine::Shutdown();
        // The store is closed before its folder is deleted.
        engine::Prefs::Close();
        fs::remove_all(dir_);
        engine::Log::SetConsole(true);
    }
    static void RunSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine::Engine::Frame(1.f / 60.f);
    }
    std::vector<json> JournalLines() const {
        std::vector<json> lines;
        std::ifstream in(dir_ / PlatformRequests::kJournal);
        // Each line must be a complete JSON value by itself; a torn or empty one makes parse throw
        // and fails the test.
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
    // Installs a stand-in of the given kind and hands it back for setting up.
    template <class StandIn, class Service>
    static StandIn& Use() {
        auto p = std::make_unique<StandIn>();
        StandIn& ref = *p;
        Service::Install(std::move(p));
        return ref;
    }
    fs::path dir_;
};

TEST_F(ProvidersTest, EveryRequestIsInThePictureAndOneJournalLineEach) {
    RunSeconds(2);
    VibrationProvider::Get().Vibrate();
    SystemSettingsProvider::Get().OpenWifiSettings();
    VibrationProvider::Get().Vibrate(30);
    AnalyticsProvider::Get().LogEvent("time_skip", {{"service", "fever"}});

    json picture = PlatformRequests::Picture();
    EXPECT_EQ(picture["vibration"]["count"], 2);
    EXPECT_EQ(picture["vibration"]["counts"]["vibrate"], 2);
    // Requests are listed per service: index 1 is the second vibration, though it was the third
    // request overall.
    EXPECT_EQ(picture["vibration"]["requests"][1]["params"]["milliseconds"], 30);
    EXPECT_EQ(picture["systemSettings"]["requests"][0]["request"], "openWifiSettings");
    EXPECT_EQ(picture["systemSettings"]["requests"][0]["time"], "2026-03-01 09:00:02");
    EXPECT_EQ(PlatformRequests::Count("analytics", "logEvent"), 1);
    EXPECT_EQ(PlatformRequests::Count("review"), 0);
    EXPECT_TRUE(engine::Log::Contains("analytics event time_skip service=fever"));

    std::vector<json> lines = JournalLines();
    ASSERT_EQ(lines.size(), 4u);
    // The journal keeps the order of the calls across services, so the settings request is the
    // second line.
    EXPECT_EQ(lines[1], (json{{"time", "2026-03-01 09:00:02"},
                              {"monotonic", 2.0},
                              {"service", "systemSettings"},
                              {"request", "openWifiSettings"},
                              {"params", json::object()}}));
    // The event's own "service" value sits in the inner params, apart from the journal's field of
    // the same name.
    EXPECT_EQ(lines[3]["params"], (json{{"name", "time_skip"}, {"params", {{"service", "fever"}}}}));

    // The picture keeps the latest requests of a busy service; counts and the journal keep them all.
    for (int i = 0; i < 30; ++i) VibrationProvider::Get().Vibrate(i);
    picture = PlatformRequests::Picture();
    // The 2 earlier vibrations and 30 new ones make 32; the journal had 4 lines, so it ends at 34.
    // The last value passed is 29.
    EXPECT_EQ(picture["vibration"]["count"], 32);
    EXPECT_EQ(picture["vibration"]["requests"].size(), PlatformRequests::kKeptPerService);
    EXPECT_EQ(picture["vibration"]["requests"].back()["params"]["milliseconds"], 29);
    EXPECT_EQ(JournalLines().size(), 34u);
}

TEST_F(ProvidersTest, ReviewAndSettingsAnswerAsThePhoneWould) {
    struct Case {
        bool available;
    };
    for (Case c : {Case{true}, Case{false}}) {
        Use<DesktopReview, ReviewProvider>().available = c.available;
        int answers = 0;
        // Both flags start as the opposite of the expected answer, so a callback that never runs
        // cannot pass for a right one.
        bool requested = !c.available, launched = !c.available;
        ReviewProvider::Get().RequestReviewFlow([&](bool ok) {
            requested = ok;
            answers++;
            // The second request is made from inside the first one's answer, as a game would chain
            // them. The 1.2 seconds below must cover both delays.
            ReviewProvider::Get().LaunchReviewFlow([&](bool ok2) {
                launched = ok2;
                answers++;
            });
        });
        EXPECT_EQ(answers, 0) << "answers come on a later frame";
        RunSeconds(1.2);
        EXPECT_EQ(answers, 2);
        EXPECT_EQ(requested, c.available);
        EXPECT_EQ(launched, c.available);
    }
    EXPECT_EQ(PlatformRequests::Count("review", "launchReviewFlow"), 2);

    // An answer on its way when the engine restarts never reaches the next run.
    bool late = false;
    ReviewProvider::Get().RequestReviewFlow([&](bool) { late = true; });
    engine::Engine::Shutdown();
    RunSeconds(1);
    EXPECT_FALSE(late);
    ReviewProvider::Reset();

    Use<DesktopSystemSettings, SystemSettingsProvider>().opens = false;
    EXPECT_FALSE(SystemSettingsProvider::Get().OpenWifiSettings());
    SystemSettingsProvider::Reset();
    EXPECT_TRUE(SystemSettingsProvider::Get().OpenWifiSettings());

    // Only a web or store address is opened; the request is recorded either way.
    EXPECT_TRUE(StorePageProvider::Get().OpenStorePage("https://play.google.com/store/apps/details?id=x"));
    EXPECT_FALSE(StorePageProvider::Get().OpenStorePage("file:///etc/passwd"));
    EXPECT_EQ(PlatformRequests::Count("storePage"), 2);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 2);
}

TEST_F(ProvidersTest, NotificationsKeepTheScheduleInTheDataFolder) {
    auto& service = Use<DesktopNotifications, NotificationProvider>();
    double at = DeviceClock::WallSeconds() + 86400;
    // An id of 0 means nothing was scheduled. The attempt is still recorded, which is why the
    // count further down is 3 for two accepted notifications.
    EXPECT_EQ(service.Schedule({"Hi", "Come back", "icon_small", "icon_large", at, "channel_open_app"}), 0)
        << "no channel yet";
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1);
    service.RegisterChannel({"channel_open_app", "Open App Channel", 3, "Open App notifications"});
    int first = service.Schedule({"Hi", "Come back", "icon_small", "icon_large", at, "channel_open_app"});
    int second = service.Schedule(
        {"Again", "Pets miss you", "icon_small", "icon_large", at + 3600, "channel_open_app"});
    EXPECT_NE(first, second);
    service.Cancel(first);
    // The file is read straight after the cancel, with no frame in between: outside a batch, a
    // change is on disk when the call returns.
    json file = json::parse(std::ifstream(dir_ / DesktopNotifications::kScheduleFile));
    ASSERT_EQ(file["scheduled"].size(), 1u);
    EXPECT_EQ(file["scheduled"][0]["title"], "Again");
    // The clock starts at 09:00 on 1 March; a day and an hour later is 10:00 on 2 March.
    EXPECT_EQ(file["scheduled"][0]["fireTime"], "2026-03-02 10:00:00");
    EXPECT_EQ(file["channels"][0]["name"], "Open App Channel");
    service.CancelAll();
    EXPECT_TRUE(service.Scheduled().empty());
    EXPECT_EQ(PlatformRequests::Count("notifications", "schedule"), 3);

    // A batch of changes (a whole reschedule) reaches the file once, when it ends.
    {
        NotificationProvider::Batch batch(service);
        service.Schedule({"Batched", "One", "icon_small", "icon_large", at, "channel_open_app"});
        // The inner batch is destroyed first, as locals go in reverse order. Both are open while
        // the file is read, so it still holds the empty schedule left by CancelAll.
        NotificationProvider::Batch nested(service);
        service.Schedule({"Batched", "Two", "icon_small", "icon_large", at, "channel_open_app"});
        json during = json::parse(std::ifstream(dir_ / DesktopNotifications::kScheduleFile));
        EXPECT_TRUE(during["scheduled"].empty()) << "written when the batch ends, not at each change";
    }
    json after = json::parse(std::ifstream(dir_ / DesktopNotifications::kScheduleFile));
    EXPECT_EQ(after["scheduled"].size(), 2u);

    // The permission question: pending until answered, then the answer stays.
    for (bool grants : {true, false}) {
        auto& asked = Use<DesktopNotifications, NotificationProvider>();
        asked.grantsPermission = grants;
        EXPECT_EQ(asked.Permission(), NotificationPermission::NotAsked);
        asked.RequestPermission();
        EXPECT_EQ(asked.Permission(), NotificationPermission::Pending);
        RunSeconds(1.1);
        auto answer = grants ? NotificationPermission::Allowed : NotificationPermission::Denied;
        EXPECT_EQ(asked.Permission(), answer);
        // The switch is flipped before asking again: a second question that was really put would
        // now change the answer.
        asked.grantsPermission = !grants;
        asked.RequestPermission();
        RunSeconds(1.1);
        EXPECT_EQ(asked.Permission(), answer);
    }
    // A provider replaced while an answer is on its way is not reached by it.
    NotificationProvider::Get().RequestPermission();
    NotificationProvider::Reset();
    RunSeconds(0.1);
    NotificationProvider::Get().RequestPermission();
    NotificationProvider::Reset();
    // Long enough for both answers to fall due after their providers were replaced. No value is
    // checked; the run must simply get through.
    RunSeconds(1.1);
    NotificationProvider::Reset();
}

TEST_F(ProvidersTest, TheAdNetworkLoadsFillsFailsAndShows) {
    auto& ads = Use<DesktopAdNetwork, AdNetworkProvider>();
    // Every advert event lands here in order, as format, kind and any error code, and the whole
    // list is compared once at the end. A missing, extra or misplaced event therefore shows up
    // there.
    std::vector<std::string> events;
    ads.SetListener([&](const AdEvent& e) {
        // Indexed by the numeric value of the event kind, so the names must stay in the order of
        // that enum.
        static const char* kinds[] = {"Loaded",  "LoadFailed", "Displayed", "DisplayFailed",
                                      "Clicked", "Hidden",     "Rewarded",  "RevenuePaid"};
        std::string s = std::string(AdFormatName(e.format)) + " " + kinds[static_cast<int>(e.kind)];
        if (e.errorCode) {
            // Appended piece by piece: GCC 12 at -O3 warns falsely on " " + std::to_string(...).
            s += ' ';
            s += std::to_string(e.errorCode);
        }
        events.push_back(s);
    });
    bool up = false;
    ads.Initialize([&] { up = true; });
    RunSeconds(0.3);
    EXPECT_TRUE(up);

    // Nothing has been loaded yet, so this show fails with -24, the first event in the list.
    ads.Show(AdFormat::Interstitial, "");
    ads.Load(AdFormat::Rewarded, "reward-unit");
    RunSeconds(0.5);
    EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded)) << "loading takes a second";
    RunSeconds(0.6);
    EXPECT_TRUE(ads.IsReady(AdFormat::Rewarded));
    ads.Show(AdFormat::Rewarded, "MoreCoins");
    RunSeconds(0.1);
    engine::Node* screen = HouseAdverts::Showing(AdFormat::Rewarded);
    ASSERT_NE(screen, nullptr);
    engine::Node* close = screen->Find("Panel/CloseBtn");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->ActiveSelf()) << "the close button comes after a few seconds";
    RunSeconds(3);
    EXPECT_TRUE(close->ActiveSelf());
    // This makes 5.1 seconds on screen: the close button was hidden at 0.1 and there at 3.1.
    RunSeconds(2);  // watched to the end: the reward comes, the advert stays until closed
    EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded)) << "a shown advert is used up";
    close->GetComponent<engine::Button>()->onClick.Invoke();
    RunSeconds(0.1);
    EXPECT_EQ(HouseAdverts::Showing(AdFormat::Rewarded), nullptr);

    // Closed before its end, a rewarded advert rewards nothing.
    ads.Load(AdFormat::Rewarded, "reward-unit");
    RunSeconds(1.1);
    ads.Show(AdFormat::Rewarded, "MoreHeart");
    // Late enough for the close button to be there, too early for the reward.
    RunSeconds(3.1);
    HouseAdverts::Showing(AdFormat::Rewarded)
        ->Find("Panel/CloseBtn")
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    // Runs on past the time at which the first advert had paid its reward, so that a late one
    // would be caught.
    RunSeconds(3);

    ads.Settings(AdFormat::Interstitial).fillRate = 0;
    ads.Load(AdFormat::Interstitial, "inter-unit");
    RunSeconds(1.1);
    // The fill rate goes back to 1 so that being offline is the only reason for the next failure:
    // 204 is no fill, -1009 no connection.
    ads.Settings(AdFormat::Interstitial).fillRate = 1;
    Reachability::SetForcedOffline(true);
    ads.Load(AdFormat::Interstitial, "inter-unit");
    RunSeconds(1.1);
    Reachability::SetForcedOffline(false);

    ads.Load(AdFormat::Banner, "banner-unit");
    RunSeconds(1.1);
    ads.Show(AdFormat::Banner, "banner");
    // Showing a banner already on screen counts as a request but adds no second Displayed event.
    ads.Show(AdFormat::Banner, "banner");
    RunSeconds(10);
    EXPECT_NE(HouseAdverts::Showing(AdFormat::Banner), nullptr) << "a banner stays";
    ads.Hide(AdFormat::Banner);
    RunSeconds(0.1);
    EXPECT_TRUE(ads.IsReady(AdFormat::Banner)) << "a hidden banner can show again";

    // The two rewarded runs differ only in the Rewarded line. Hiding the banner adds no Hidden
    // event, so the list ends with its revenue.
    const std::vector<std::string> expected = {
        "interstitial DisplayFailed -24",
        "rewarded Loaded",
        "rewarded Displayed",
        "rewarded RevenuePaid",
        "rewarded Rewarded",
        "rewarded Hidden",
        "rewarded Loaded",
        "rewarded Displayed",
        "rewarded RevenuePaid",
        "rewarded Hidden",
        "interstitial LoadFailed 204",
        "interstitial LoadFailed -1009",
        "banner Loaded",
        "banner Displayed",
        "banner RevenuePaid",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(HouseAdverts::Showing(AdFormat::Banner), nullptr) << "hidden";
    // One interstitial, two rewarded and two banner shows, counting those that failed or changed
    // nothing.
    EXPECT_EQ(PlatformRequests::Count("ads", "show"), 5);
    // Index 3 follows Initialize, the failed interstitial show and the first load. It would shift
    // if the picture had begun to drop old requests.
    EXPECT_EQ(PlatformRequests::Picture()["ads"]["requests"][3]["params"],
              (json{{"format", "rewarded"}, {"placement", "MoreCoins"}}));
    AdNetworkProvider::Reset();
}

TEST_F(ProvidersTest, RemoteSettingsComeFromAFileOrLeaveTheDefaults) {
    struct Case {
        const char* content;  // null: no file
        bool delivered;
        int warnings;
    };
    // Nested past the JSON limits: written out for the log, it would overflow the stack.
    const std::string deep = "{\"time_speak\": " + std::string(100, '[') + std::string(100, ']') + "}";
    // No file is a normal state and logs nothing, while cut-off text, a value that is not an
    // object and nesting too deep each give one warning. The last case points into the string
    // above, which must outlive the array.
    const Case cases[] = {
        {R"({"time_speak": 20, "banner_on_off": true})", true, 0},
        {nullptr, false, 0},
        {"{\"time_speak\": ", false, 1},
        {"[1, 2]", false, 1},
        {deep.c_str(), false, 1},
    };
    for (const Case& c : cases) {
        engine::Log::ResetCounts();
        // Without this the case with no file would read the one left by the case before.
        fs::remove(dir_ / DesktopRemoteSettings::kDefaultFile);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the fetch.
        if (c.content) std::ofstream(dir_ / DesktopRemoteSettings::kDefaultFile) << c.content;
        int calls = 0;
        std::optional<json> got;
        RemoteSettingsProvider::Get().Fetch([&](std::optional<json> values) {
            calls++;
            got = std::move(values);
        });
        EXPECT_EQ(calls, 0);
        RunSeconds(0.6);
        // The callback comes exactly once even when there is nothing to deliver; it then gets an
        // empty optional, so a caller need not time out.
        ASSERT_EQ(calls, 1) << (c.content ? c.content : "no file");
        EXPECT_EQ(got.has_value(), c.delivered);
        if (got) {
            EXPECT_EQ((*got)["time_speak"], 20);
        }
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), c.warnings);
    }
}

}  // namespace
