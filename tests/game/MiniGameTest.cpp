/*
 * Exercises the minigame hub, the memory and drive games and the clock's countdown warning, using
 * real screen templates and an advert double that records requests and gives a reward when a test
 * tells it to. The game fixtures build on each other: a room, then a canvas with the advert
 * service, then an open memory game or a road with one track. Tests tap buttons or call handlers,
 * step frames until a state is reached, and compare game state, save, logged events and advert
 * counters. Table tests rebuild the scene for each row, so that cooldowns, counters and logged
 * events start afresh. Several waits are tuned to the length of a card turn or lane change and
 * have to follow if those change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/StaticClass.h"
#include "game/minigames/AdsMiniGamePopup.h"
#include "game/minigames/BaseMiniGameUI.h"
#include "game/minigames/CarPet.h"
#include "game/minigames/Card.h"
#include "game/minigames/EventPanel.h"
#include "game/minigames/GameDriveUI.h"
#include "game/minigames/GameMemoryUI.h"
#include "game/minigames/MiniGameUI.h"
#include "game/minigames/MinigameItem.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/Clock.h"
#include "game/screens/Timer.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/MediationAdsManager.h"
#include "game/services/RemoteConfigData.h"
#include "tests/game/AudioTestSupport.h"
#include "tests/game/Occurrences.h"
#include "tests/game/RoomSupport.h"
#include "tests/game/TestAds.h"

using namespace engine;

namespace {

// The newline is part of the search text, so a name does not match a longer event that begins with
// it. For the same reason the trailing space in "skipcd_memory " is significant. The count covers
// the whole log history, and rows that expect 0 after an earlier row logged the same event rely on
// the rebuild in between.
int Events(const std::string& name) {
    return Occurrences(Log::History(), "analytics event " + name + "\n");
}

// Walks the tree depth first, root included, and counts nodes that are active in the hierarchy. A
// screen that is closed but still in the tree therefore does not count.
template <typename T>
int CountBelow(Node* root) {
    int n = root->GetComponent<T>() && root->ActiveInHierarchy() ? 1 : 0;
    for (auto& child : root->Children()) n += CountBelow<T>(child.get());
    return n;
}

// Returns the first match in depth-first order, also from an inactive node, unlike CountBelow.
// When a screen may exist twice, the old one has to be gone before the result can be relied on.
template <typename T>
T* FindBelow(Node* root) {
    if (auto* c = root->GetComponent<T>()) return c;
    for (auto& child : root->Children())
        if (T* c = FindBelow<T>(child.get())) return c;
    return nullptr;
}

// The room with the real hub, game and popup templates on a canvas, the pet and drive data, and an
// advert service that counts what it is asked for.
class MiniGameTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        // Remote settings belong to the type and not to the scene. Resetting them here and again
        // in TearDown means a test neither inherits a cooldown or memory time nor leaves one
        // behind.
        RemoteConfigData::Reset();
        Node* services = hub->GetNode();
        ads = services->AddComponent<TestAds>();
        services->AddComponent<HandleAnalytics>();
        // A failed ASSERT leaves only this function. When a table test calls SetUp by hand, the
        // row would go on with canvas still unset, so a failure here explains the ones after it.
        ASSERT_TRUE(data->LoadAsset("PetData"));
        ASSERT_TRUE(data->LoadAsset("DriveData"));
        Node* root = Node::Create("Canvas");
        root->AddComponent<RectTransform>();
        // Lays the screens out: the road's things stand where the drive data puts them.
        root->AddComponent<Canvas>();
        canvas = root->AddComponent<API::UI::CanvasManager>();
        Frames(1);
    }

    // Returns while the entrance is still running, with isAnim set. A test that wants its taps
    // accepted has to wait for that flag to clear first.
    MiniGameUI* OpenHub() {
        auto* ui = dynamic_cast<MiniGameUI*>(canvas->OpenUI("MiniGameUI", {}, 99, true));
        EXPECT_NE(ui, nullptr);
        Frames(1);
        return ui;
    }
    // T may be the concrete screen or a shared base such as BaseMiniGameUI. A wrong type or a
    // failed open records a failure and returns null, so callers assert on the result before using
    // it.
    template <typename T>
    T* OpenGame(const std::string& name) {
        auto* game = dynamic_cast<T*>(canvas->OpenUI(name, {}, 99, false));
        EXPECT_NE(game, nullptr) << name;
        Frames(1);
        return game;
    }
    // The number of active screens of this type: 0 when closed, and 2 if a double tap had opened
    // the game twice, which a plain open-or-closed query would not reveal.
    template <typename T>
    int Open() const {
        return CountBelow<T>(canvas->GetNode());
    }
    // Finds the card by the screen name of its game. A missing card is recorded as a failure
    // without stopping the test, so callers still check for null.
    MinigameItem* Item(MiniGameUI* ui, const std::string& game) {
        for (auto& item : ui->minigameItem)
            if (item && item->nameMinigame == game) return item.Get();
        ADD_FAILURE() << "no card for " << game;
        return nullptr;
    }
    // Writes the present time under the game's cooldown key, as if the game had just been closed.
    // It is called before the hub opens, so the card finds the date when it is set up.
    void Rest(const std::string& game) {
        save->SaveDataDateTime(MinigameItem::CoolDownKey(game), DateTime::Now());
    }
    // Steps frames of 1/60 s until the condition holds or the limit in simulated seconds is used
    // up; 20 s are about 1200 frames. The condition is tested before the first frame, so one that
    // already holds costs no time, and once more at the end for the result. It is called many
    // times and should therefore have no side effects.
    template <typename F>
    static bool RunUntil(F done, float limit = 20) {
        for (float t = 0; t < limit && !done(); t += 1.f / 60.f) Engine::Frame(1.f / 60.f);
        return done();
    }
    // Invokes the click event directly, with no pointer event before it. A refused tap must
    // therefore be refused by the code behind the button.
    static void Tap(Button* b) { b->onClick.Invoke(); }

    void TearDown() override {
        RoomTest::TearDown();
        RemoteConfigData::Reset();
    }

    TestAds* ads = nullptr;
    API::UI::CanvasManager* canvas = nullptr;
};

// ---- the hub ----------------------------------------------------------------------------------------

TEST_F(MiniGameTest, HubButtonsStartOneThingAndOnlyInTheirCardsState) {
    enum class Btn { play, skip, unlock };
    struct Case {
        const char* what;
        const char* game;
        std::vector<const char*> owned;
        bool resting;
        Btn button;
        int rewardTimes;  // the skip's advert rewards this often (0: it never does)
        const char* opened;
        int interstitials, rewarded;
        const char* event;  // logged once, or never when opened is empty
    };
    // Each button is tried on the card state it belongs to and on one where it must do nothing:
    // play belongs to an open card, skip to a resting one, unlock to a locked one. Owning 1.Coco
    // opens the memory card and 5.Mirin the drive card. Playing asks for an interstitial, while
    // skipping asks for a rewarded advert and starts the game without one.
    const Case cases[] = {
        {"open card, play tapped twice",
         "GameMemoryUI",
         {"1.Coco"},
         false,
         Btn::play,
         0,
         "GameMemoryUI",
         1,
         0,
         "play_memory"},
        {"open drive card, play tapped twice",
         "GameDriveUI",
         {"5.Mirin"},
         false,
         Btn::play,
         0,
         "GameDriveUI",
         1,
         0,
         "play_drive"},
        {"locked card, play tapped", "GameDriveUI", {}, false, Btn::play, 0, "", 0, 0, "play_drive"},
        {"resting card, play tapped",
         "GameMemoryUI",
         {"1.Coco"},
         true,
         Btn::play,
         0,
         "",
         0,
         0,
         "play_memory"},
        {"resting card, skip tapped twice, rewarded twice",
         "GameMemoryUI",
         {"1.Coco"},
         true,
         Btn::skip,
         2,
         "GameMemoryUI",
         0,
         1,
         "skipcd_memory "},
        {"resting card, skip's advert never rewards",
         "GameDriveUI",
         {"5.Mirin"},
         true,
         Btn::skip,
         0,
         "",
         0,
         1,
         "skipcd_drive"},
        {"open card, skip tapped",
         "GameMemoryUI",
         {"1.Coco"},
         false,
         Btn::skip,
         1,
         "",
         0,
         0,
         "skipcd_memory "},
        {"locked card, unlock tapped twice", "GameDriveUI", {}, false, Btn::unlock, 0, "ClubPopup", 0, 0, ""},
        {"open card, unlock tapped", "GameMemoryUI", {"1.Coco"}, false, Btn::unlock, 0, "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        for (const char* key : c.owned) save->SaveDataPrefs(key, 1);
        if (c.resting) Rest(c.game);
        MiniGameUI* ui = OpenHub();
        // Without this wait the taps could be refused because of the entrance, and the rows that
        // expect nothing to happen would pass for the wrong reason.
        ASSERT_TRUE(RunUntil([&] { return !ui->isAnim; }));
        MinigameItem* item = Item(ui, c.game);
        ASSERT_NE(item, nullptr);
        // The button is fetched whatever the state of the card, even where the card does not offer
        // it, because the refusal rows need exactly that.
        Button* b = c.button == Btn::play
                        ? item->CurBtn.Get()
                        : (c.button == Btn::skip ? item->PlayRewardBtn.Get() : item->UnlockBtn.Get());
        ASSERT_NE(b, nullptr);
        // Two taps with no frame between them: the second arrives before an animation could get in
        // its way, so the first must already have blocked it.
        Tap(b);
        Tap(b);
        // With 2 the one request is rewarded twice and the game must still open once. The
        // open-card row passes 1 although no advert was requested, and nothing may open.
        if (c.rewardTimes > 0) ads->Reward(c.rewardTimes);
        Frames(2);
        std::string opened = c.opened;
        EXPECT_EQ(Open<GameMemoryUI>(), opened == "GameMemoryUI" ? 1 : 0);
        EXPECT_EQ(Open<GameDriveUI>(), opened == "GameDriveUI" ? 1 : 0);
        EXPECT_EQ(canvas->IsOpen("ClubPopup"), opened == "ClubPopup");
        EXPECT_EQ(canvas->IsOpen("MiniGameUI"), opened.empty());
        EXPECT_EQ(ads->interstitials, c.interstitials);
        EXPECT_EQ(ads->rewardedRequests, c.rewarded);
        // The skip is logged when the advert is asked for, rewarded or not; play only when it plays.
        int logged = c.button == Btn::skip ? c.rewarded : (opened.empty() ? 0 : 1);
        // An empty name marks the unlock rows, which have no event to look up.
        if (*c.event) {
            EXPECT_EQ(Events(c.event), logged);
        }
    }
}

TEST_F(MiniGameTest, HubCloseAsksForOneInterstitialOnlyAfterTheEntrance) {
    MiniGameUI* ui = OpenHub();
    ASSERT_TRUE(ui->isAnim);
    Tap(ui->CloseBtn.Get());
    EXPECT_TRUE(canvas->IsOpen("MiniGameUI")) << "closing during the entrance does nothing";
    EXPECT_EQ(ads->interstitials, 0);
    ASSERT_TRUE(RunUntil([&] { return !ui->isAnim; }));
    // The counter stood at 0 after the refused tap, so the one interstitial seen below belongs to
    // this accepted close.
    Tap(ui->CloseBtn.Get());
    EXPECT_FALSE(canvas->IsOpen("MiniGameUI"));
    EXPECT_TRUE(canvas->IsOpen("GamePlayUI"));
    EXPECT_EQ(ads->interstitials, 1);
}

TEST_F(MiniGameTest, ACooldownFollowsTheRemoteSettingAndNeverOutlastsIt) {
    struct Case {
        const char* what;
        int cooldown;      // the remote setting "time_cooldown"
        double closedAgo;  // seconds before the opening (negative: the date was moved back since)
        StatusMinigameItem status;
        const char* timer;  // shown on the card
    };
    // The card shows the whole seconds left, rounded down: 180 - 100.7 = 79.3 gives 79, and 180 -
    // 179.4 = 0.6 gives 0, which already counts as open. In the fourth row closedAgo is -86400, so
    // the saved date lies a day ahead. A plain subtraction would give 86460 s, but the rest is
    // held to one cooldown, 60. A setting of 0 leaves no time to wait, however recent the close.
    const Case cases[] = {
        {"180 s, closed 100.7 s ago: 79 s left", 180, 100.7, StatusMinigameItem::cooldown, "79"},
        {"180 s, closed 179.4 s ago: open at once", 180, 179.4, StatusMinigameItem::opened, ""},
        {"60 s, closed 20 s ago: 40 s left", 60, 20, StatusMinigameItem::cooldown, "40"},
        {"60 s, the date moved back a day: one whole cooldown", 60, -86400, StatusMinigameItem::cooldown,
         "60"},
        {"0 s: never rests", 0, 1, StatusMinigameItem::opened, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        RemoteConfigData::SetTimeCoolDown(c.cooldown);
        save->SaveDataPrefs("1.Coco", 1);
        save->SaveDataDateTime(MinigameItem::CoolDownKey("GameMemoryUI"),
                               DateTime::Now().AddSeconds(-c.closedAgo));
        MiniGameUI* ui = OpenHub();
        MinigameItem* item = Item(ui, "GameMemoryUI");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->coolDownTime, c.cooldown);
        EXPECT_EQ(item->status, c.status);
        if (*c.timer) {
            EXPECT_EQ(item->timerUI->countDownText->text, c.timer);
        }
    }
}

// ---- the memory game --------------------------------------------------------------------------------

class MemoryTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        // The game opens here with the default remote settings. A test that has to change a
        // setting before the opening must use MiniGameTest, as the one for the memory clock does.
        game = OpenGame<GameMemoryUI>("GameMemoryUI");
        ASSERT_NE(game, nullptr);
        // Six cards make three pairs, the fewest that let Other find a card while avoiding two
        // pictures at once.
        ASSERT_GE(game->listCard.size(), 6u);
        // Every card has grown in.
        ASSERT_TRUE(RunUntil([&] {
            for (auto& c : game->listCard)
                if (c->isAnim) return false;
            return true;
        }));
    }
    Card* At(size_t i) const { return game->listCard[i].Get(); }
    // Two cards of one picture, and a third of another.
    size_t Twin(size_t i) const {
        // If no card matches, the index comes back unchanged, and a tap meant for the partner
        // would land on the same card again.
        for (size_t j = 0; j < game->listCard.size(); ++j)
            if (j != i && At(j)->idCard == At(i)->idCard) return j;
        return i;
    }
    // Finds a face-down card with a different picture from card i and, if not2 is given, from that
    // card too. SIZE_MAX means not given, and it is tested first so that it never reaches At as an
    // index. The answer depends on the board at the time of the call, and i itself comes back when
    // nothing fits.
    size_t Other(size_t i, size_t not2 = SIZE_MAX) const {
        for (size_t j = 0; j < game->listCard.size(); ++j)
            if (At(j)->idCard != At(i)->idCard && j != not2 &&
                (not2 == SIZE_MAX || At(j)->idCard != At(not2)->idCard) &&
                At(j)->status == StatusCard::FaceDown)
                return j;
        return i;
    }
    void TapCard(size_t i) { At(i)->CardBtnOnClick(); }
    // Waits until the game is ready for the first card of a new pair. The ASSERT ends only this
    // helper, so after a failure the calling test goes on.
    void Settle() {
        ASSERT_TRUE(RunUntil([&] { return game->stateMemoryGame == StateMemoryGame::Opent0Card; }));
    }
    // Finds every pair but one.
    void AllPairsBut(size_t keep) {
        // Both cards of a pair are marked together, so each pair is played once, and the pair to
        // keep is marked from the start and stays untouched. With six cards that means two pairs
        // are played. The 0.35 s let a card finish turning, and Settle then waits out the pair's
        // flight before the next one.
        std::vector<bool> done(game->listCard.size());
        done[keep] = done[Twin(keep)] = true;
        for (size_t i = 0; i < game->listCard.size(); ++i) {
            if (done[i]) continue;
            size_t j = Twin(i);
            done[i] = done[j] = true;
            TapCard(i);
            RunFor(0.35f);
            TapCard(j);
            RunFor(0.35f);
            Settle();
        }
    }

    GameMemoryUI* game = nullptr;
};

// What both games share through their base: the first-play key, and the popups' continue, quit and
// restart reaching the game that is open now.
TEST_F(MiniGameTest, ThePopupsSlotsContinueQuitAndRestartTheOpenGame) {
    struct Case {
        const char* game;
        const char* playedKey;
    };
    // The second column holds the save keys set by a first play, the same ones the HUD's minigame
    // dot goes by.
    const Case games[] = {{"GameMemoryUI", "minigamememoryplay"}, {"GameDriveUI", "minigamedriveplay"}};
    for (const Case& c : games) {
        SCOPED_TRACE(c.game);
        TearDown();
        SetUp();
        auto* game = OpenGame<BaseMiniGameUI>(c.game);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(save->LoadDataPrefs(c.playedKey), 1);
        // Under way: the memory clock runs from a turned card, the road from a lane change.
        auto* memory = dynamic_cast<GameMemoryUI*>(game);
        auto* drive = dynamic_cast<GameDriveUI*>(game);
        if (memory) {
            RunFor(2);
            memory->listCard[0]->CardBtnOnClick();
            RunFor(0.4f);
            ASSERT_TRUE(memory->isGameStarted);
        } else {
            drive->CarUpLane();
        }
        // Both measures fall while the game runs: the seconds left shrink, and the road slides
        // towards negative x. Each call runs half a second itself, so it also moves the game on.
        auto moving = [&] {
            float before = memory ? memory->SecondsLeft() : drive->Road->LocalPosition().x;
            RunFor(0.5f);
            float after = memory ? memory->SecondsLeft() : drive->Road->LocalPosition().x;
            return after < before;
        };
        ASSERT_TRUE(moving());
        game->PauseBtnOnClick();
        EXPECT_TRUE(canvas->IsOpen("PausePopup"));
        EXPECT_FALSE(moving()) << "paused";
        // Closing the popup and raising the event by hand take the place of its continue button.
        // The game resumes on the event.
        canvas->CloseUI("PausePopup");
        gm->ContinueMinigame.Invoke();
        EXPECT_TRUE(moving()) << "continued";

        // Restart: this game closes (its card starts resting), a fresh one opens, the hub waits beneath.
        gm->RestartMinigame.Invoke();
        Frames(1);
        EXPECT_EQ(Open<GameMemoryUI>() + Open<GameDriveUI>(), 1);
        auto* fresh = FindBelow<BaseMiniGameUI>(canvas->GetNode());
        ASSERT_NE(fresh, nullptr);
        // Only the address of the old game is compared. It is not read through any more, because
        // the restart has closed it.
        EXPECT_NE(fresh, game);
        EXPECT_EQ(fresh->ScreenName(), c.game);
        EXPECT_NE(save->LoadDataDateTime(MinigameItem::CoolDownKey(c.game)), StaticClass::DATE_TIME_DEFAULT);
        EXPECT_TRUE(canvas->IsOpen("MiniGameUI"));
        // The slots now belong to the fresh game: quit closes it and leaves the hub.
        gm->QuitMinigame.Invoke();
        Frames(1);
        EXPECT_EQ(Open<GameMemoryUI>() + Open<GameDriveUI>(), 0);
        EXPECT_TRUE(canvas->IsOpen("MiniGameUI"));
    }
}

// Each value is set before the opening, which is when it is taken over. After the one frame run by
// OpenGame the time left is still the exact full value, since the clock waits for the first turned
// card.
TEST_F(MiniGameTest, TheMemoryClockRunsForTheRemoteSetting) {
    for (int seconds : {60, 25}) {
        RemoteConfigData::SetTimeMemory(seconds);
        auto* game = OpenGame<GameMemoryUI>("GameMemoryUI");
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->clock->timeCount, static_cast<float>(seconds));
        EXPECT_EQ(game->SecondsLeft(), static_cast<float>(seconds));
        canvas->CloseUI(game);
        Frames(1);
    }
}

TEST_F(MemoryTest, TapsAreRefusedWhileAPairIsComparedOrTurnsBackAndTurnOneCardOnce) {
    // Three cards with three different pictures, so no two of them can form a pair by accident.
    size_t a = 0, b = Other(0), c = Other(0, b);
    // A double tap turns one card and counts one click.
    TapCard(a);
    TapCard(a);
    RunFor(0.35f);
    EXPECT_EQ(At(a)->status, StatusCard::FaceUp);
    EXPECT_EQ(game->cardClick, 1);
    EXPECT_EQ(game->stateMemoryGame, StateMemoryGame::Opent1Card);
    // A face-up card tapped again stays up and counts nothing.
    TapCard(a);
    RunFor(0.35f);
    EXPECT_EQ(game->cardClick, 1);
    // The wrong pair turns back: a third card meanwhile stays down.
    TapCard(b);
    // 0.32 s is just long enough for the second card to be up and the wrong pair recognised, and
    // short enough that the pair is not yet back down. The tap on c has to fall into that gap.
    RunFor(0.32f);
    ASSERT_EQ(game->stateMemoryGame, StateMemoryGame::CloseCard);
    TapCard(c);
    Settle();
    EXPECT_EQ(At(a)->status, StatusCard::FaceDown);
    EXPECT_EQ(At(b)->status, StatusCard::FaceDown);
    EXPECT_EQ(At(c)->status, StatusCard::FaceDown);
    // Cards a and b are the two clicks. The double tap, the tap on the face-up card and the tap on
    // c added nothing.
    EXPECT_EQ(game->cardClick, 2);
}

TEST_F(MemoryTest, ACardTappedDuringAPairsFlightTurnsAndPairsWithTheNextWhileFlyingCardsIgnoreTaps) {
    size_t a = 0, twin = Twin(0), c = Other(0), cTwin = Twin(c);
    TapCard(a);
    RunFor(0.35f);
    TapCard(twin);
    RunFor(0.32f);
    ASSERT_EQ(game->stateMemoryGame, StateMemoryGame::RecivedCard);
    // Counts pairs and not cards, and goes up when the flight begins, not when it ends.
    EXPECT_EQ(game->curCardRecived, 1);
    // The flying pair ignores taps; a card on the board turns.
    TapCard(a);
    TapCard(c);
    RunFor(0.35f);
    EXPECT_EQ(At(a)->status, StatusCard::Received);
    EXPECT_EQ(At(c)->status, StatusCard::FaceUp);
    // Clicks on a, its twin and c. The tap on the flying card is not among them.
    EXPECT_EQ(game->cardClick, 3);
    RunFor(0.6f);  // the flight ends while c is up
    TapCard(cTwin);
    RunFor(0.35f);
    EXPECT_EQ(game->curCardRecived, 2) << "the card turned during the flight pairs with the next";
}

TEST_F(MemoryTest, TheFirstTwoTurnedCardsNeverAskForAnInterstitialEveryLaterOneDoes) {
    size_t a = 0, b = Other(0);
    // The number of requests after each turned card: none for the first two, then one more for the
    // third and for the fourth.
    const int expected[] = {0, 0, 1, 2};
    for (int turn = 0; turn < 4; ++turn) {
        TapCard(turn % 2 == 0 ? a : b);
        RunFor(0.35f);
        EXPECT_EQ(ads->interstitials, expected[turn]) << "turned card " << turn + 1;
        // The same wrong pair is used again and again, so both cards must be face down before the
        // next round starts.
        if (turn % 2 == 1) Settle();
    }
}

TEST_F(MemoryTest, AWonGameOrAnOpenOfferRefusesTapsAndThePause) {
    size_t last = 0;
    AllPairsBut(last);
    // The clock runs out with one pair left: the offer opens and the board and pause refuse taps.
    game->TimeOut();
    Frames(1);
    ASSERT_TRUE(canvas->IsOpen("AdsMiniGamePopup"));
    EXPECT_FALSE(game->AcceptsTaps());
    TapCard(last);
    RunFor(0.35f);
    EXPECT_EQ(At(last)->status, StatusCard::FaceDown);
    game->PauseBtnOnClick();
    EXPECT_FALSE(canvas->IsOpen("PausePopup"));
    // The offer taken: the game runs again with 15 s, and the last pair wins; after that nothing answers.
    AdsMiniGamePopup* offer = FindBelow<AdsMiniGamePopup>(canvas->GetNode());
    ASSERT_NE(offer, nullptr);
    // The popup passes through an entrance first, and the test taps once the phase reads "offer".
    ASSERT_TRUE(RunUntil([&] { return std::string(offer->Phase()) == "offer"; }));
    offer->RewardBtnOnClick();
    ads->Reward();
    ASSERT_TRUE(RunUntil([&] { return !canvas->IsOpen("AdsMiniGamePopup"); }, 4));
    EXPECT_TRUE(game->AcceptsTaps());
    // The tolerance leaves room for the frames that pass between the restart of the clock and the
    // popup's departure.
    EXPECT_NEAR(game->SecondsLeft(), 15, 0.5f);
    EXPECT_EQ(Events("memory_click_timeout"), 1);
    TapCard(last);
    RunFor(0.35f);
    TapCard(Twin(last));
    RunFor(0.35f);
    ASSERT_TRUE(game->IsWon());
    EXPECT_TRUE(canvas->IsOpen("CompletePopup"));
    game->TimeOut();
    EXPECT_EQ(Events("memory_timeout"), 1) << "a time-out after the win does nothing";
    game->PauseBtnOnClick();
    EXPECT_FALSE(canvas->IsOpen("PausePopup"));
}

// The second card is only 0.1 s into its turn when time runs out, so the outcome is still open.
// The game must wait for that card: 0.3 s later the pair is complete, the game counts as won, and
// no time-out is logged.
TEST_F(MemoryTest, TheLastPairStillTurningWhenTheClockRunsOutWins) {
    size_t last = 0;
    AllPairsBut(last);
    TapCard(last);
    RunFor(0.35f);
    TapCard(Twin(last));
    RunFor(0.1f);  // turning, not yet settled
    game->TimeOut();
    EXPECT_FALSE(canvas->IsOpen("AdsMiniGamePopup"));
    RunFor(0.3f);
    EXPECT_TRUE(game->IsWon());
    EXPECT_EQ(Events("memory_timeout"), 0);
}

// ---- the clock's warning ----------------------------------------------------------------------------

class ClockWarningTest : public AudioGameTest {};

TEST_F(ClockWarningTest, SoundsOnceForTheLastSeventeenSecondsUnlessEffectsAreMuted) {
    struct Case {
        const char* what;
        float game;    // seconds on the dial
        float before;  // run this long: still silent
        float after;   // then this much more: the warning sounds
        bool muted;
    };
    // The warning begins when 17 s remain. On a 60 s dial that is at 43 s: silent at 42.8 s, begun
    // by 43.2 s. On a 20 s dial it is at 3 s. A dial of 17 s or less is inside the limit from the
    // start, so those rows have no silent part. When muted, isPlayAudioCountDown is still set and
    // only the sound is left out.
    const Case cases[] = {
        {"a minute: silent until 43 s", 60, 42.8f, 0.4f, false},
        {"twenty seconds: from 3 s", 20, 2.8f, 0.4f, false},
        {"seventeen seconds or less: at once", 17, 0, 0.1f, false},
        {"ten seconds: at once", 10, 0, 0.1f, false},
        {"muted effects: marked, but silent", 60, 42.8f, 0.4f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        AudioManager* audio = MakeLoadedAudio();
        audio->isMuteSFX = c.muted;
        Node* node = Node::Create("Clock");
        // Assembled by hand with just a disc image and an audio source. The dial length is given
        // before play begins.
        auto* clock = node->AddComponent<Clock>();
        clock->InsideImage = Node::Create("Disc", node)->AddComponent<Image>();
        clock->clockAudioSource = node->AddComponent<AudioSource>();
        clock->Setup(c.game);
        bool finished = false;
        clock->PlayClockMinigame([&] { finished = true; });
        auto run = [](float seconds) {
            // Turns seconds into whole frames: 42.8 s become 2568. Adding 0.5 keeps a product that
            // lands just under a whole number from losing a frame to truncation.
            for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) Engine::Frame(1.f / 60.f);
        };
        run(c.before);
        if (c.before > 0) {
            EXPECT_FALSE(clock->isPlayAudioCountDown);
        }
        // Frame by frame up to the one that starts the warning: the sound (a second long on the real
        // clock) is looked at straight after it.
        int frames = static_cast<int>(c.after * 60 + 0.5f);
        for (int i = 0; i < frames && !clock->isPlayAudioCountDown; ++i) Engine::Frame(1.f / 60.f);
        EXPECT_EQ(clock->isPlayAudioCountDown, true);
        EXPECT_EQ(clock->clockAudioSource->IsPlaying(), !c.muted);
        if (!c.muted) {
            EXPECT_EQ(clock->clockAudioSource->clip, audio->SFXClip[41]);
        }
        // Paused with the game, it pauses too.
        clock->PauseClock();
        EXPECT_FALSE(clock->clockAudioSource->IsPlaying());
        // Resuming must not start a sound that muting held back, so the muted row expects silence
        // both before and after.
        clock->ResumeClock();
        EXPECT_EQ(clock->clockAudioSource->IsPlaying(), !c.muted);
        // No row runs its dial to the end; the longest stops shortly after 43 of 60 s. The
        // callback must therefore not have been called.
        EXPECT_FALSE(finished);
    }
}

// ---- the drive game ---------------------------------------------------------------------------------

class DriveTest : public MiniGameTest {
protected:
    // One track: `objects` along the road (lane, x), the finish at x = 40.
    GameDriveUI* Drive(std::vector<DriveTrack::RoadObject> objects) {
        DriveTrack track;
        track.nameMap = "test";
        track.startX = 6;
        track.finishX = 40;
        track.objects = std::move(objects);
        // One flag in each of the three lanes, so the finish is met whichever lane the car is in.
        for (int lane = 0; lane < 3; ++lane)
            track.objects.push_back({TypeObject::Finish, lane, 40, "Sprites/Drive/finish_flag"});
        // Replaces the whole list, which leaves this track as the only one to pick. It has to
        // happen before the game opens.
        data->driveData.listMap = {track};
        return OpenGame<GameDriveUI>("GameDriveUI");
    }
    static DriveTrack::RoadObject Obstacle(int lane, float x) {
        return {TypeObject::Obstacle, lane, x, "Sprites/Drive/obstacle_rock"};
    }
    static DriveTrack::RoadObject Heart(int lane, float x) {
        return {TypeObject::Heart, lane, x, "Sprites/Drive/heart"};
    }
    // One press, five equal drag steps and a release, with no frame in between. From 700 to 300
    // the steps are 620, 540, 460, 380 and 300; a falling y is a swipe up. Because the full
    // distance arrives in pieces, a long swipe also shows that one press moves the car by one lane
    // at most.
    void Swipe(EventPanel* panel, float fromY, float toY) {
        PointerEvent e;
        e.position = {960, fromY};
        panel->OnPointerDown(e);
        for (int i = 1; i <= 5; ++i) {
            e.position = {960, fromY + (toY - fromY) * static_cast<float>(i) / 5};
            panel->OnDrag(e);
        }
        panel->OnPointerUp(e);
    }
    AdsMiniGamePopup* Offer() const { return FindBelow<AdsMiniGamePopup>(canvas->GetNode()); }
};

TEST_F(DriveTest, SwipesChangeOneLaneAPressNeverPastTheEdgeAndTheThirdOnAsksForAnInterstitial) {
    GameDriveUI* game = Drive({});
    ASSERT_NE(game, nullptr);
    EventPanel* panel = FindBelow<EventPanel>(game->GetNode());
    ASSERT_NE(panel, nullptr);
    struct Step {
        const char* what;
        float fromY, toY;
        int lane;
        bool started;
        int interstitials;
    };
    // The rows run in one game and build on each other, so their order matters. Lanes go from 0 at
    // the bottom to 2 at the top, and the car starts in 1. Four swipes are accepted, namely up,
    // down, down and up. The third and fourth ask for an interstitial, while the short swipe and
    // the two at the edges change nothing and are not counted.
    const Step steps[] = {
        {"a 4 px swipe does nothing", 600, 596, 1, false, 0},
        {"a long swipe up: one lane, the road starts", 700, 300, 2, true, 0},
        {"up in the top lane: nothing", 700, 300, 2, true, 0},
        {"down", 300, 700, 1, true, 0},
        {"down again: the third change asks", 300, 700, 0, true, 1},
        {"down in the bottom lane: nothing", 300, 700, 0, true, 1},
        {"up: the fourth asks again", 700, 600, 1, true, 2},
    };
    int lane = game->curLane;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Swipe(panel, s.fromY, s.toY);
        EXPECT_EQ(game->curLane, s.lane);
        EXPECT_EQ(game->isStartedGame, s.started);
        EXPECT_EQ(ads->interstitials, s.interstitials);
        if (s.lane != lane) {
            // A swipe while the car is changing lane is ignored.
            EXPECT_TRUE(game->isChanging);
            // The opposite swipe, sent in the same frame, would take the car straight back if it
            // were accepted.
            Swipe(panel, s.toY, s.fromY);
            EXPECT_EQ(game->curLane, s.lane);
        }
        lane = s.lane;
        // Longer than a lane change takes, so the next row starts with a car that accepts swipes
        // again.
        RunFor(0.55f);
        EXPECT_FALSE(game->isChanging);
    }
    EXPECT_EQ(game->countCarChangeLane, 4);
}

TEST_F(DriveTest, ACrashRefusesSwipesAndThePauseUntilTheRepairAndThenTheHitObstacleIsGone) {
    // Both objects lie in the top lane, the heart just behind the obstacle. Collecting that heart
    // later shows that the car got past the place of the crash.
    GameDriveUI* game = Drive({Obstacle(2, 12), Heart(2, 14)});
    ASSERT_NE(game, nullptr);
    game->velocity = 4;
    game->CarUpLane();
    ASSERT_TRUE(RunUntil([&] { return game->carPet->isCrashed; }));
    EXPECT_FALSE(game->isEnableControl);
    game->CarDownLane();
    EXPECT_EQ(game->curLane, 2);
    game->PauseBtnOnClick();
    EXPECT_FALSE(canvas->IsOpen("PausePopup"));
    // Fetched while the car is still crashed, so that the same node can be looked at again after
    // the repair.
    Node* hit = game->carPet->obstacleHit.Get();
    ASSERT_NE(hit, nullptr);
    // The sad animation ends, the offer opens; its reward repairs the car once, however often it comes.
    ASSERT_TRUE(RunUntil([&] { return canvas->IsOpen("AdsMiniGamePopup"); }));
    AdsMiniGamePopup* offer = Offer();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(RunUntil([&] { return std::string(offer->Phase()) == "offer"; }));
    offer->RewardBtnOnClick();
    offer->RewardBtnOnClick();
    EXPECT_EQ(ads->rewardedRequests, 1);
    ads->Reward(2);
    ASSERT_TRUE(RunUntil([&] { return !canvas->IsOpen("AdsMiniGamePopup"); }));
    EXPECT_FALSE(game->carPet->isCrashed);
    EXPECT_TRUE(game->isEnableControl);
    EXPECT_FALSE(hit->ActiveSelf());
    EXPECT_EQ(Events("drive_click_fixcar"), 1);
    ASSERT_TRUE(RunUntil([&] { return game->countHeart == 1; }, 4));
    EXPECT_EQ(game->curLane, 2);
}

TEST_F(DriveTest, TheFinishIsHandledOnceAndNothingCountsAfterIt) {
    // Hearts just past the line and an obstacle after them: none of them counts.
    GameDriveUI* game = Drive({Heart(1, 41), Heart(1, 41.5f), Obstacle(1, 42.5f)});
    ASSERT_NE(game, nullptr);
    game->velocity = 8;
    // The first lane change starts the road, and the second, after the wait for it to finish,
    // brings the car back to the middle lane, where the hearts and the obstacle are.
    game->CarUpLane();
    RunFor(0.6f);
    game->CarDownLane();
    ASSERT_TRUE(RunUntil([&] { return game->IsFinished(); }));
    EXPECT_FALSE(game->isEnableControl);
    RunFor(0.5f);
    // A lane change after the finish must be refused, so the car stays in lane 1.
    game->CarUpLane();
    EXPECT_EQ(game->curLane, 1);
    ASSERT_TRUE(RunUntil([&] { return canvas->IsOpen("CompletePopup"); }, 5));
    // Keeps the game running after the popup has opened, so that a late contact with the things
    // behind the line would show in the checks below.
    RunFor(2);
    EXPECT_EQ(game->countHeart, 0);
    EXPECT_FALSE(game->carPet->isCrashed);
    game->PauseBtnOnClick();
    EXPECT_FALSE(canvas->IsOpen("PausePopup"));
}

}  // namespace
