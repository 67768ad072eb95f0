#include <algorithm>

#include "AudioTestSupport.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/UIManager.h"
#include "platform/PlatformRequests.h"

using namespace engine;

namespace {

// Indexes of the longest effect and of one that is at most half as long.
struct EffectPair {
    int longer = -1;
    int shorter = -1;
};
EffectPair PickEffects(const AudioManager& audio) {
    EffectPair p;
    float longest = 0;
    for (int i = 0; i < static_cast<int>(audio.SFXClip.size()); ++i)
        if (audio.SFXClip[i] && audio.SFXClip[i]->Length() > longest) {
            longest = audio.SFXClip[i]->Length();
            p.longer = i;
        }
    for (int i = 0; i < static_cast<int>(audio.SFXClip.size()); ++i)
        if (audio.SFXClip[i] && audio.SFXClip[i]->Length() >= 0.1f &&
            audio.SFXClip[i]->Length() <= longest / 2) {
            p.shorter = i;
            break;
        }
    return p;
}

TEST_F(AudioGameTest, FreshInstallHasEverythingOnAndTheSaveAppliesIt) {
    AudioManager* audio = MakeAudio();
    EXPECT_FALSE(AudioDevice::IsOpen()) << "headless runs open no device";
    int raised[3] = {0, 0, 0};
    audio->MuteBGM.Add([&] { raised[0]++; });
    audio->MuteSFX.Add([&] { raised[1]++; });
    audio->OffVibration.Add([&] { raised[2]++; });

    // The save's load applies the settings through the slot the service registered when created.
    Node::Create("DynamicDataManager")->AddComponent<DynamicDataManager>()->LoadData();
    EXPECT_FALSE(audio->isMuteBGM);
    EXPECT_FALSE(audio->isMuteSFX);
    EXPECT_FALSE(audio->isOffVibration);
    EXPECT_FALSE(audio->BGSource->Mute());
    for (const std::string& key : {AudioManager::BGMString, AudioManager::SFXString, AudioManager::VibString})
        EXPECT_EQ(Prefs::GetInt(key, -1), 0) << key;
    EXPECT_EQ(raised[0], 1);
    EXPECT_EQ(raised[1], 1);
    EXPECT_EQ(raised[2], 1);
    ASSERT_EQ(audio->BGClip.size(), 3u);
    ASSERT_EQ(audio->SFXClip.size(), 48u);
    EXPECT_TRUE(
        std::all_of(audio->SFXClip.begin(), audio->SFXClip.end(), [](auto& c) { return c != nullptr; }));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(AudioGameTest, SettingsAreStoredAndComeBackOnTheNextRun) {
    struct Case {
        bool music, effects, vibration;
    } cases[] = {{true, false, true}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        AudioManager* audio = MakeLoadedAudio();
        audio->ControlBGM(c.music);
        audio->ControlSFX(c.effects);
        audio->ControlVibration(c.vibration);
        EXPECT_EQ(audio->BGSource->Mute(), c.music);
        Engine::Shutdown();
        Prefs::Close();  // the next run reads the store from disk

        audio = MakeLoadedAudio();
        EXPECT_EQ(audio->isMuteBGM, c.music);
        EXPECT_EQ(audio->isMuteSFX, c.effects);
        EXPECT_EQ(audio->isOffVibration, c.vibration);
        EXPECT_EQ(audio->BGSource->Mute(), c.music);
        EXPECT_EQ(Prefs::GetInt(AudioManager::BGMString), c.music ? 1 : 0);
        Engine::Shutdown();
    }
}

TEST_F(AudioGameTest, MutingEffectsSilencesNewOnesAtOnceWhileAPlayingOneFinishes) {
    AudioManager* audio = MakeLoadedAudio();
    auto* hub = Node::Create("UIManager")->AddComponent<UIManager>();
    hub->isGamePlayUI = true;
    EffectPair fx = PickEffects(*audio);
    ASSERT_GE(fx.shorter, 0);
    auto* pet = Node::Create("Pet")->AddComponent<AudioSource>();

    audio->PlaySFX(fx.longer);
    audio->PlaySFXWithAudioSource(pet, fx.longer);
    ASSERT_EQ(audio->listAudioSourceSFX.size(), 1u);
    audio->ControlSFX(true);
    audio->PlaySFX(fx.shorter);
    EXPECT_EQ(audio->listAudioSourceSFX.size(), 1u) << "a new effect would have needed a second source";
    RunFor(audio->SFXClip[fx.longer]->Length() - 0.1f);
    EXPECT_TRUE(audio->listAudioSourceSFX[0]->IsPlaying()) << "the effect already playing finishes";
    EXPECT_TRUE(pet->IsPlaying());
    RunFor(0.2f);
    EXPECT_FALSE(audio->listAudioSourceSFX[0]->IsPlaying());
    EXPECT_FALSE(pet->IsPlaying());

    // Pets are heard only with effects on and the HUD up.
    struct Case {
        bool muted, hud, heard;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, false}};
    for (const Case& c : cases) {
        audio->ControlSFX(c.muted);
        hub->isGamePlayUI = c.hud;
        pet->Stop();
        audio->PlaySFXWithAudioSource(pet, fx.shorter);
        audio->PlaySFXWithAudioSource(pet, audio->SFXClip[fx.shorter]);
        EXPECT_EQ(pet->IsPlaying(), c.heard) << "muted " << c.muted << ", HUD " << c.hud;
    }
}

TEST_F(AudioGameTest, EffectsTakeTheFirstIdleSourceAndThePoolOnlyGrows) {
    AudioManager* audio = MakeLoadedAudio();
    EffectPair fx = PickEffects(*audio);
    ASSERT_GE(fx.shorter, 0);
    auto& pool = audio->listAudioSourceSFX;

    audio->PlaySFX(fx.longer);
    audio->PlaySFX(fx.shorter);
    audio->PlaySFX(fx.shorter);
    ASSERT_EQ(pool.size(), 3u) << "every source was busy each time";
    for (auto& s : pool) EXPECT_EQ(s->GetNode(), audio->GetNode()) << "sources live on the service's node";

    RunFor(audio->SFXClip[fx.shorter]->Length() + 0.05f);
    ASSERT_TRUE(pool[0]->IsPlaying());
    audio->PlaySFX(fx.shorter);
    EXPECT_EQ(pool.size(), 3u);
    EXPECT_TRUE(pool[1]->IsPlaying()) << "the first source that stopped is reused";
    EXPECT_FALSE(pool[2]->IsPlaying());

    RunFor(audio->SFXClip[fx.longer]->Length());
    audio->PlaySFX(fx.shorter);
    EXPECT_EQ(pool.size(), 3u) << "the pool never shrinks";
    EXPECT_TRUE(pool[0]->IsPlaying());
    EXPECT_FALSE(pool[1]->IsPlaying());
}

TEST_F(AudioGameTest, TwoMusicChangesWithinOneSecondKeepTheLaterClip) {
    AudioManager* audio = MakeLoadedAudio();
    AudioSource* music = audio->BGSource.Get();
    audio->PlayBGMusic(0);
    RunFor(0.5f);
    EXPECT_LT(music->Volume(), 1.f) << "fading out";
    EXPECT_EQ(music->clip, nullptr) << "the clip changes when the fade-out ends";
    audio->PlayBGMusic(1);
    RunFor(0.85f);  // 1.35 s: the first fade-out has ended, the second has not
    EXPECT_EQ(music->clip, audio->BGClip[0]);
    EXPECT_TRUE(music->IsPlaying());
    RunFor(0.35f);  // 1.7 s
    EXPECT_EQ(music->clip, audio->BGClip[1]);
    RunFor(1.5f);
    EXPECT_EQ(music->clip, audio->BGClip[1]);
    EXPECT_FLOAT_EQ(music->Volume(), 1.f);
    EXPECT_TRUE(music->loop);
    RunFor(music->clip->Length());
    EXPECT_TRUE(music->IsPlaying()) << "music loops until the next change";

    audio->LogTime();
    EXPECT_TRUE(Log::Contains("time = "));
}

TEST_F(AudioGameTest, MusicFadesRunOnGameTime) {
    AudioManager* audio = MakeLoadedAudio();
    Time::HoldPause("test");
    audio->PlayBGMusic(2);
    RunFor(3);
    EXPECT_EQ(audio->BGSource->clip, nullptr) << "a frozen game holds the fade";
    EXPECT_FLOAT_EQ(audio->BGSource->Volume(), 1.f);
    Time::ReleasePause("test");
    RunFor(1.2f);
    EXPECT_EQ(audio->BGSource->clip, audio->BGClip[2]);
}

TEST_F(AudioGameTest, BadIndexesAndMissingPartsAreLoggedAndPlayGoesOn) {
    AudioManager* audio = MakeLoadedAudio();
    audio->PlaySFX(48);
    audio->PlaySFX(-1);
    audio->PlayBGMusic(3);
    EXPECT_TRUE(audio->listAudioSourceSFX.empty());
    EXPECT_EQ(Log::Count(LogLevel::Warning), 3);
    audio->PlaySFXWithAudioSource(nullptr, 3);

    audio->BGSource = nullptr;
    audio->PlayBGMusic(0);
    audio->ControlBGM(true);
    EXPECT_TRUE(audio->isMuteBGM);
    EXPECT_TRUE(Log::Contains("no music source"));

    // Without static data the clip lists stay as they were, and the stored settings still apply.
    Node::Destroy(StaticDataManager::Ins()->GetNode());
    Engine::Frame(0.01f);
    audio->LoadDataAudio();
    EXPECT_EQ(audio->SFXClip.size(), 48u);
    EXPECT_TRUE(audio->isMuteBGM);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(AudioGameTest, VibrationRespectsItsSetting) {
    platform::PlatformRequests::Clear();
    AudioManager* audio = MakeLoadedAudio();
    audio->ControlVibration(true);
    audio->PlayVibrate();
    EXPECT_EQ(platform::PlatformRequests::Count("vibration"), 0) << "switched off: the device is not asked";
    audio->ControlVibration(false);
    for (int i = 0; i < 3; ++i) audio->PlayVibrate();
    EXPECT_EQ(platform::PlatformRequests::Count("vibration", "vibrate"), 3);
    audio->ControlVibration(true);
    audio->PlayVibrate();
    EXPECT_EQ(platform::PlatformRequests::Count("vibration"), 3);
    // A desktop has no vibrator: it says so at most once a run.
    const std::string& log = Log::History();
    size_t first = log.find("Vibration:");
    EXPECT_TRUE(first == std::string::npos || log.find("Vibration:", first + 1) == std::string::npos);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
    platform::PlatformRequests::Clear();
}

}  // namespace
