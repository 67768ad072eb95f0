/*
 * Drives the advert manager against a simulated advert network and checks when adverts show, when
 * they pay and what gets logged. Each test starts the manager, moves the clock on with Run, and
 * closes adverts by invoking their close button. Results are read from the manager's fields and
 * from journals in the test's data folder, which hold one JSON object per line. Many checks depend
 * on summed Run times, including the 0.1 s that Close adds, so changing one wait can move a later
 * check across a limit.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Button.h"
#include "game/foundation/StaticClass.h"
#include "game/services/AOA.h"
#include "game/services/MediationAdsManager.h"
#include "game/services/RemoteConfigData.h"
#include "platform/Deliveries.h"
#include "platform/DeviceClock.h"
#include "platform/PlatformRequests.h"
#include "platform/desktop/DesktopAdNetwork.h"
#include "platform/desktop/HouseAdverts.h"
#include "tests/game/ServiceWorldTest.h"

using namespace platform;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The advert service on the house network, on the frame clock, in a data folder of its own. Loads
// answer at once unless a test says otherwise; full-screen adverts can be closed after 1 s and a
// rewarded one rewards after 2 s.
class AdsTest : public ServiceWorldTest {
protected:
    AdsTest() : ServiceWorldTest("ads") {}
    void SetUp() override {
        ServiceWorldTest::SetUp();
        auto n = std::make_unique<DesktopAdNetwork>();
        for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::MRec,
                           AdFormat::AppOpen})
            n->Settings(f).latency = 0;
        n->closeSeconds = 1;
        n->watchSeconds = 2;
        // Kept before the move below hands ownership to the provider. Tests use this pointer to
        // change fill rates while the network is installed.
        network_ = n.get();
        AdNetworkProvider::Install(std::move(n));
    }
    void TearDown() override {
        // The base class is torn down while the network is still installed; the network is reset
        // only afterwards.
        ServiceWorldTest::TearDown();
        AdNetworkProvider::Reset();
        AOA::Reset();
    }
    // The unit names must be set before Init. They also turn up in the journals, where "inter" is
    // the ad_unit_name of an interstitial. A test that wants the first loads to fail has to change
    // the network settings before calling this.
    MediationAdsManager* Start() {
        auto* ads = engine::Node::Create("Services")->AddComponent<MediationAdsManager>();
        ads->interID = "inter";
        ads->rewardedID = "rewarded";
        ads->bannerID = "banner";
        ads->aoaID = "app-open";
        ads->mrecID = "mrec";
        Run(0.1);
        ads->Init();
        Run(2);  // the network is up and every format has loaded
        return ads;
    }
    // Invokes the button's handler directly, without a simulated tap. The assertion leaves only
    // this helper when no advert is showing; the calling test carries on. The clock has moved 0.1
    // s past the close on return.
    static void Close(AdFormat format) {
        engine::Node* ad = HouseAdverts::Showing(format);
        ASSERT_NE(ad, nullptr) << AdFormatName(format) << " is not showing";
        ad->Find("Panel/CloseBtn")->GetComponent<engine::Button>()->onClick.Invoke();
        Run(0.1);
    }
    // The names in a journal of the data folder, in order.
    std::vector<std::string> Names(const char* journal) const {
        std::vector<std::string> names;
        std::ifstream in(dir_ / journal);
        for (std::string line; std::getline(in, line);) names.push_back(json::parse(line)["name"]);
        return names;
    }
    // A journal that does not exist yet gives an empty list, because the stream fails to open and
    // the loop never runs.
    std::vector<json> Lines(const char* journal) const {
        std::vector<json> lines;
        std::ifstream in(dir_ / journal);
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
    // Leaves the platform journal alone, so load times can still be read from the start of the
    // test. Removing a file that is not there is no error.
    void ForgetJournals() const {
        fs::remove(dir_ / "analytics.jsonl");
        fs::remove(dir_ / "attribution.jsonl");
    }
    // Monotonic times of the load requests of a format, from the platform journal.
    std::vector<double> LoadTimes(const char* format) const {
        std::vector<double> times;
        for (const json& l : Lines(PlatformRequests::kJournal))
            if (l["service"] == "ads" && l["request"] == "load" && l["params"]["format"] == format)
                times.push_back(l["monotonic"]);
        return times;
    }

    // Not owned; valid only while the provider holds the network.
    DesktopAdNetwork* network_ = nullptr;
};

TEST_F(AdsTest, InterstitialsAreCappedFromTheLastCloseOnTheMonotonicClock) {
    MediationAdsManager* ads = Start();
    ForgetJournals();
    ads->ShowInterstitial(false);
    Run(0.1);
    EXPECT_TRUE(ads->IsShowingFullScreen());
    EXPECT_TRUE(engine::Time::IsPauseHeld(StaticClass::PauseAdvert)) << "the game stands still behind it";
    Run(1);
    Close(AdFormat::Interstitial);
    EXPECT_FALSE(engine::Time::IsPauseHeld(StaticClass::PauseAdvert));
    // With the 0.1 s inside Close this is 0.7 s after the close, just past the 0.5 s delay before
    // the next load.
    Run(0.6);
    EXPECT_EQ(Names("attribution.jsonl"),
              (std::vector<std::string>{"af_inters_call_show", "af_inters_passed_capping_time",
                                        "af_inters_available", "af_inters_displayed", "ad_revenue"}));
    EXPECT_EQ(Names("analytics.jsonl"),
              (std::vector<std::string>{"ad_inter_show", "ad_impression", "ad_inter_load"}))
        << "shown, paid, and the next one loaded 0.5 s after the close";
    json impression = Lines("analytics.jsonl")[1]["params"];
    // Compared as text because the JSON library treats 0 and 0.0 as equal numbers, while their
    // dumps differ. Key order does not matter, as objects keep their keys sorted.
    EXPECT_EQ(impression.dump(), json::parse(R"({"ad_platform":"PawCareHouseAds","ad_source":"House",
        "ad_unit_name":"inter","ad_format":"interstitial","value":0.0,"currency":"USD"})")
                                     .dump());
    // The fifth attribution entry is the ad_revenue one in the list checked above.
    json revenue = Lines("attribution.jsonl")[4];
    EXPECT_EQ(revenue["mediationNetwork"], 3);
    EXPECT_EQ(revenue["params"], (json{{"ad_format", "interstitial"}, {"ad_unit_name", "inter"}}));

    // Setting the device's date forwards skips no capping; 29 s after the close is still too soon.
    DeviceClock::Shift(3600);
    Run(28.8);  // 29.5 s after the close
    ForgetJournals();
    ads->ShowInterstitial(false);
    Run(0.1);
    EXPECT_FALSE(ads->IsShowingFullScreen());
    // The call is logged but the passed-capping event is not, so the request was turned down by
    // the capping and not for want of a loaded advert.
    EXPECT_EQ(Names("attribution.jsonl"), (std::vector<std::string>{"af_inters_call_show"}));
    // Brings the clock to 29.5 + 0.1 + 1.1 = 30.7 s after the close, beyond the 30 s capping.
    Run(1.1);
    ads->ShowInterstitial(false);
    Run(0.1);
    EXPECT_TRUE(ads->IsShowingFullScreen()) << "30 s after the close";
    Close(AdFormat::Interstitial);

    // A rewarded advert's close starts the capping again; setting the date back blocks nothing later.
    Run(1);
    ads->ShowRewarded([] {}, "MoreCoins", {});
    Run(1.1);
    Close(AdFormat::Rewarded);
    DeviceClock::Shift(-7200);
    // The next request comes 20.1 s after the rewarded close and is refused. The one after it
    // comes at 30.2 s and is shown, although the device's date has gone back two hours in between.
    Run(20);
    ads->ShowInterstitial(false);
    Run(0.1);
    EXPECT_FALSE(ads->IsShowingFullScreen());
    Run(10);
    ads->ShowInterstitial(false);
    Run(0.1);
    EXPECT_TRUE(ads->IsShowingFullScreen());
}

TEST_F(AdsTest, ARewardedAdvertPaysOnceAndOnlyWhenWatchedToTheEnd) {
    MediationAdsManager* ads = Start();
    int paid = 0, noAds = 0;
    auto reward = [&paid] { ++paid; };
    ads->ShowRewarded(reward, "MoreCoins", [&noAds] { ++noAds; });
    // Half a second short of the 2 s that earn the reward.
    Run(1.5);
    ads->ShowRewarded(reward, "MoreHeart", [&noAds] { ++noAds; });
    EXPECT_EQ(ads->placement, "MoreCoins") << "a second request while one shows is refused";
    Close(AdFormat::Rewarded);
    EXPECT_EQ(paid, 0) << "closed before its end";
    EXPECT_FALSE(ads->IsShowingRewarded());

    // Gives the next rewarded advert time to load; without the wait the request would meet an
    // empty slot, as the last request in this test does.
    Run(1);
    ads->ShowRewarded(reward, "MoreCoins", {});
    Run(2.2);
    EXPECT_EQ(paid, 1) << "watched to the end";
    // Calls the handler by hand to imitate a network that reports the same reward twice, first
    // while the advert is open and then after its close.
    ads->OnAdReceivedRewardEvent();
    EXPECT_EQ(paid, 1) << "a repeated reward event pays nothing more";
    Close(AdFormat::Rewarded);
    ads->OnAdReceivedRewardEvent();
    EXPECT_EQ(paid, 1);
    // Still zero, so the request refused while an advert was showing did not run its fallback
    // either.
    EXPECT_EQ(noAds, 0);

    // Straight after the close the next one is still loading: the caller's fallback runs.
    ads->ShowRewarded(reward, "MoreCoins", [&noAds] { ++noAds; });
    EXPECT_EQ(noAds, 1);
    std::vector<std::string> expected = {"af_rewarded_call_show", "af_rewarded_available",
                                         "af_rewarded_ad_displayed", "ad_revenue"};
    std::vector<std::string> names = Names("attribution.jsonl");
    // Must stop the test when entries are missing, because the next line reads four names from the
    // start of the list.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), expected);
    // Two adverts were shown but only the second was watched to its end.
    EXPECT_EQ(std::count(names.begin(), names.end(), "af_rewarded_ad_completed"), 1);
}

TEST_F(AdsTest, FailedLoadsRetryWithBackOff) {
    // Set before Start, so the very first loads already fail and the waits are counted from there.
    network_->Settings(AdFormat::Rewarded).fillRate = 0;
    network_->Settings(AdFormat::Banner).fillRate = 0;
    MediationAdsManager* ads = Start();
    // Long enough for the capped waits to repeat: the rewarded gaps add up to 190 s and the banner
    // gaps to 191 s, and one more 64 s gap would not fit.
    Run(200);
    auto gaps = [](std::vector<double> t) {
        std::vector<double> g;
        // Rounds to whole seconds, since retries happen on frames and not at exact times. Starting
        // at 1 also makes an empty or single-entry list give no gaps.
        for (size_t i = 1; i < t.size() && g.size() < 8; ++i) g.push_back(std::round(t[i] - t[i - 1]));
        return g;
    };
    // The wait doubles with each failure and stops growing at 64 s. Rewarded adverts begin at 2 s,
    // banners at 1 s.
    EXPECT_EQ(gaps(LoadTimes("rewarded")), (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    EXPECT_EQ(gaps(LoadTimes("banner")), (std::vector<double>{1, 2, 4, 8, 16, 32, 64, 64}));
    // A success resets the wait.
    network_->Settings(AdFormat::Rewarded).fillRate = 1;
    // Longer than the largest wait of 64 s, so at least one retry falls inside it and finds an
    // advert.
    Run(70);
    EXPECT_EQ(ads->rewardedRetryAttempt, 0);
    std::vector<json> lines = Lines("analytics.jsonl");
    auto fail = std::find_if(lines.begin(), lines.end(),
                             [](const json& l) { return l["name"] == "ads_reward_fail"; });
    // Stops the test before the iterator is dereferenced if no failure was logged.
    ASSERT_NE(fail, lines.end());
    EXPECT_EQ((*fail)["params"]["errormsg"], "RewardedFailedToLoad_204");
}

TEST_F(AdsTest, AppOpenAdvertsFollowTheirSwitchCappingAndLaunches) {
    // The cases vary the switch, the number of earlier launches and the seconds spent away. The
    // last field says whether an advert is expected on return; start-up has its own rule in the
    // loop.
    struct Case {
        bool on;
        int earlierLaunches;
        double away;
        bool shows;
    };
    for (const Case& c : {Case{false, 3, 60, false}, Case{true, 3, 20, false}, Case{true, 3, 60, true},
                          Case{true, 0, 60, true}}) {
        SCOPED_TRACE(testing::Message() << "on " << c.on << ", away " << c.away);
        // Each case gets a fresh world and network. The fixture has already set itself up once and
        // will tear itself down after the last case, so calling them in this order keeps the pairs
        // balanced.
        TearDown();
        SetUp();
        // Belongs between SetUp and Start: the data folder must be in place, and the service
        // should find the count when it starts.
        engine::Prefs::SetInt("OpenGameCount", c.earlierLaunches);
        RemoteConfigData::SetUseOpenAds(c.on);
        MediationAdsManager* ads = Start();
        ads->ShowAOA({}, false);
        Run(0.1);
        // A first launch shows nothing at start-up even with the switch on, yet the last case
        // expects an advert on returning after 60 s. Earlier launches matter only here.
        EXPECT_EQ(ads->aoaShowing, c.on && c.earlierLaunches > 0) << "at start-up";
        if (ads->aoaShowing) Close(AdFormat::AppOpen);
        Run(1);
        engine::Application::FocusChanged().Invoke(false);
        // With the switch on, 20 s away is too short and 60 s is enough.
        Run(c.away);
        engine::Application::FocusChanged().Invoke(true);
        Run(0.1);
        EXPECT_EQ(ads->aoaShowing, c.shows);
        // The manager's flag and the advert actually on screen have to agree.
        EXPECT_EQ(HouseAdverts::Showing(AdFormat::AppOpen) != nullptr, c.shows);
    }
}

TEST_F(AdsTest, OurOwnAdvertIsNotLeavingTheGame) {
    engine::Prefs::SetInt("OpenGameCount", 3);
    RemoteConfigData::SetUseOpenAds(true);
    // Switch, launch count and time are all set in favour of an app-open advert, so its absence
    // below comes from the interstitial that covered the game.
    RemoteConfigData::SetOpenAdsTime(0);
    MediationAdsManager* ads = Start();
    ads->ShowInterstitial(false);
    Run(0.1);
    // A phone reports the app in the background while a full-screen advert covers it.
    engine::Application::FocusChanged().Invoke(false);
    Run(1);
    engine::Application::FocusChanged().Invoke(true);
    Close(AdFormat::Interstitial);
    EXPECT_FALSE(ads->aoaShowing) << "no app-open advert right after our own";
    // The loss of focus behind the interstitial was not counted as a pause.
    EXPECT_EQ(ads->onPauseCount, 0);
}

}  // namespace
