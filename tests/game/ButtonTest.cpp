#include <algorithm>

#include "AudioTestSupport.h"
#include "engine/app/Application.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "game/guidance/SuggestObject.h"
#include "game/screens/ButtonAudio.h"
#include "game/screens/ButtonCustom.h"
#include "game/screens/RotateAnim.h"
#include "game/screens/SafeArena.h"
#include "game/screens/ScaleEffect.h"

using namespace engine;

namespace {

Image* MakeImage(const char* name, Node* parent) {
    Node* n = Node::Create(name, parent);
    n->AddComponent<RectTransform>();
    return n->AddComponent<Image>();
}

std::vector<std::shared_ptr<Sprite>> Pair(const char* off, const char* on) {
    return {Sprite::Load(off), Sprite::Load(on)};
}

// A settings button of `type`, built inactive so the test decides when it is first enabled.
ButtonAudio* MakeSettingsButton(TypeButton type, const char* name) {
    Node* n = Node::Create(name);
    n->SetActive(false);
    n->AddComponent<RectTransform>();
    auto* b = n->AddComponent<ButtonAudio>();
    b->typeBtn = type;
    b->ImgBtn = MakeImage("ImgBtn", n);
    b->ImgIconBtn = MakeImage("ImgIconBtn", n);
    b->sprBtn = Pair("Sprites/Popup/button_close", "Sprites/Popup/button_ok");
    b->sprBGM = Pair("Sprites/HUD/button_music_off", "Sprites/HUD/button_music_on");
    b->sprSFX = Pair("Sprites/HUD/button_sound_off", "Sprites/HUD/button_sound_on");
    b->sprVIB = Pair("Sprites/HUD/button_vibration_off", "Sprites/HUD/button_vibration_on");
    return b;
}

// Real fingers reach these handlers through the event system; the handlers are what the buttons add.
void Press(Button* b) {
    b->OnPointerDown(PointerEvent{});
}
void Release(Button* b) {
    b->OnPointerUp(PointerEvent{});
}
void Click(Button* b) {
    b->OnPointerClick(PointerEvent{});
}

float ScaleOf(Component* c) {
    return c->GetNode()->LocalScale().x;
}

using ButtonTest = AudioGameTest;

TEST_F(ButtonTest, SettingsButtonEnabledThreeTimesRefreshesThreeTimesWithTheSameResult) {
    AudioManager* audio = MakeLoadedAudio();
    ButtonAudio* music = MakeSettingsButton(TypeButton::BGM, "MusicBtn");
    ButtonAudio* sound = MakeSettingsButton(TypeButton::SFX, "SoundBtn");
    for (int i = 0; i < 3; ++i) {
        music->GetNode()->SetActive(true);
        if (i < 2) music->GetNode()->SetActive(false);
    }
    sound->GetNode()->SetActive(true);
    EXPECT_EQ(audio->MuteBGM.Count(), 3u);
    EXPECT_EQ(audio->MuteSFX.Count(), 1u);

    Image* icon = music->ImgIconBtn.Get();
    Image* back = music->ImgBtn.Get();
    EXPECT_EQ(icon->sprite, music->sprBGM[1]) << "music is on";
    EXPECT_EQ(back->sprite, music->sprBtn[1]);
    EXPECT_EQ(icon->GetRectTransform()->sizeDelta, music->sprBGM[1]->NativeSize()) << "at native size";

    Click(music);
    EXPECT_TRUE(audio->isMuteBGM);
    EXPECT_EQ(Prefs::GetInt(AudioManager::BGMString), 1);
    EXPECT_TRUE(audio->BGSource->Mute());
    EXPECT_EQ(icon->sprite, music->sprBGM[0]);
    EXPECT_EQ(back->sprite, music->sprBtn[0]);
    EXPECT_EQ(sound->ImgIconBtn->sprite, sound->sprSFX[1]) << "the effects button is not touched";
    ASSERT_EQ(audio->listAudioSourceSFX.size(), 1u);
    EXPECT_TRUE(audio->listAudioSourceSFX[0]->IsPlaying()) << "the toggle pops";

    Click(music);
    EXPECT_FALSE(audio->isMuteBGM);
    EXPECT_EQ(icon->sprite, music->sprBGM[1]);

    // Muting effects with their own button: the toggle's pop is already silenced.
    RunFor(2);
    Click(sound);
    EXPECT_TRUE(audio->isMuteSFX);
    EXPECT_EQ(sound->ImgIconBtn->sprite, sound->sprSFX[0]);
    EXPECT_FALSE(audio->listAudioSourceSFX[0]->IsPlaying());

    // Buttons that are gone leave their registrations behind harmlessly.
    Node::Destroy(music->GetNode());
    Engine::Frame(0.01f);
    audio->ControlBGM(true);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(ButtonTest, SettingsButtonPressAnimationRunsOnGameTime) {
    MakeLoadedAudio();
    ButtonAudio* b = MakeSettingsButton(TypeButton::VIB, "VibrationBtn");
    b->GetNode()->SetActive(true);
    Time::HoldPause("test");
    Press(b);
    EXPECT_FLOAT_EQ(ScaleOf(b), 0.8f);
    Release(b);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(ScaleOf(b), 0.8f) << "frozen with the game";
    Time::ReleasePause("test");
    RunFor(0.3f);
    EXPECT_NEAR(ScaleOf(b), 1.f, 1e-4);
}

TEST_F(ButtonTest, StandardButtonPopsAndSpringsBackWhileTheGameIsFrozen) {
    AudioManager* audio = MakeLoadedAudio();
    auto* suggest = Node::Create("SuggestObject")->AddComponent<SuggestObject>();
    suggest->hand = Node::Create("Hand", suggest->GetNode());
    Node* n = Node::Create("PlayBtn");
    n->AddComponent<RectTransform>();
    auto* b = n->AddComponent<ButtonCustom>();
    int clicks = 0;
    bool handUpAtClick = false;
    b->onClick.Add([&] {
        clicks++;
        handUpAtClick = suggest->hand->ActiveSelf();
    });

    Time::HoldPause("test");
    Press(b);
    EXPECT_FLOAT_EQ(ScaleOf(b), 0.8f);
    ASSERT_EQ(audio->listAudioSourceSFX.size(), 1u);
    EXPECT_TRUE(audio->listAudioSourceSFX[0]->IsPlaying()) << "a press pops";
    Release(b);
    float most = 0;
    for (int i = 0; i < 15; ++i) {
        Engine::Frame(1.f / 60.f);
        most = std::max(most, ScaleOf(b));
    }
    EXPECT_GT(most, 1.f) << "springs past its size on the way back";
    RunFor(0.05f);
    EXPECT_NEAR(ScaleOf(b), 1.f, 1e-4) << "0.2 s of real time with the game frozen";

    // A press during the spring back stays pressed.
    Release(b);
    Press(b);
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(ScaleOf(b), 0.8f);

    Click(b);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(handUpAtClick) << "the click event comes first, then the hand goes";
    EXPECT_FALSE(suggest->hand->ActiveSelf()) << "a click puts the suggestion hand away";

    // Not interactable: nothing happens at all.
    Release(b);
    RunFor(0.3f);
    b->interactable = false;
    Press(b);
    Click(b);
    EXPECT_FLOAT_EQ(ScaleOf(b), 1.f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PulseAndSpinLoopForeverFromWhereTheyStarted) {
    Node* pulsing = Node::Create("Pulse");
    auto* pulse = pulsing->AddComponent<ScaleEffect>();
    pulse->targetScale = {1.2f, 1.2f, 1.f};
    pulse->time = 0.5f;
    Node* holder = Node::Create("Spinner");
    Node* wheel = Node::Create("Wheel", holder);
    wheel->SetLocalEulerAngles({0, 0, 30});
    auto* spin = holder->AddComponent<RotateAnim>();
    spin->trans = wheel;
    spin->targetRotate = {0, 0, -360};
    spin->time = 2;

    float most = 0;
    for (int i = 0; i < 30; ++i) {
        Engine::Frame(1.f / 60.f);
        most = std::max(most, pulsing->LocalScale().x);
    }
    EXPECT_GT(most, 1.2f) << "OutBack overshoots the target";
    EXPECT_NEAR(pulsing->LocalScale().x, 1.2f, 0.02f);
    EXPECT_NEAR(wheel->LocalEulerAngles().z, 30 - 90, 4);
    RunFor(0.5f);
    EXPECT_NEAR(pulsing->LocalScale().x, 1.f, 0.08f) << "and back";
    EXPECT_NEAR(pulsing->LocalScale().z, 1.f, 1e-4);
    RunFor(1.5f);  // 2.5 s: five legs of the pulse, a turn and a quarter
    EXPECT_NEAR(pulsing->LocalScale().x, 1.2f, 0.02f);
    float z = wheel->LocalEulerAngles().z;
    // A quarter turn past 30 again, however the angle is written.
    float wrapped = std::fmod(std::fmod(z - (30 - 90), 360.f) + 360.f, 360.f);
    EXPECT_TRUE(wrapped < 4 || wrapped > 356) << z;
    EXPECT_GT(z, 30 - 360) << "each turn starts again from the starting rotation";
}

TEST_F(ButtonTest, SafeArenaFitsItsPanelToTheSafeArea) {
    Application::SetScreenSize(1280, 720);
    // A notch on the left and rounded corners: 100 px off the left, 30 off the top, 20 off the bottom.
    Application::SetSafeArea({100, 30, 1080, 670});
    Node* panel = Node::Create("Panel");
    auto* rt = panel->AddComponent<RectTransform>();
    Node* other = Node::Create("Holder");
    other->SetActive(false);
    other->AddComponent<SafeArena>()->rect = rt;
    other->SetActive(true);
    EXPECT_NEAR(rt->anchorMin.x, 100 / 1280.f, 1e-6);
    EXPECT_NEAR(rt->anchorMin.y, 20 / 720.f, 1e-6);
    EXPECT_NEAR(rt->anchorMax.x, 1180 / 1280.f, 1e-6);
    EXPECT_NEAR(rt->anchorMax.y, 690 / 720.f, 1e-6);

    Application::ClearSafeArea();
    Node* full = Node::Create("Full");
    full->SetActive(false);
    auto* rt2 = full->AddComponent<RectTransform>();
    full->AddComponent<SafeArena>();
    full->SetActive(true);
    EXPECT_EQ(rt2->anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(rt2->anchorMax, (Vec2{1, 1}));
}

}  // namespace
