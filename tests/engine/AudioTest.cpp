#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/templates/Templates.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void Put16(std::ofstream& o, uint16_t v) {
    o.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
}
void Put32(std::ofstream& o, uint32_t v) {
    Put16(o, static_cast<uint16_t>(v & 0xffff));
    Put16(o, static_cast<uint16_t>(v >> 16));
}

// A 16-bit PCM WAV of `seconds` of a quiet square wave.
void WriteWav(const fs::path& file, float seconds, int rate, int channels) {
    fs::create_directories(file.parent_path());
    uint32_t frames = static_cast<uint32_t>(seconds * static_cast<float>(rate) + 0.5f);
    uint32_t bytes = frames * static_cast<uint32_t>(channels) * 2;
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    Put32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    Put32(o, 16);
    Put16(o, 1);
    Put16(o, static_cast<uint16_t>(channels));
    Put32(o, static_cast<uint32_t>(rate));
    Put32(o, static_cast<uint32_t>(rate * channels * 2));
    Put16(o, static_cast<uint16_t>(channels * 2));
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, bytes);
    for (uint32_t i = 0; i < frames * static_cast<uint32_t>(channels); ++i)
        Put16(o, static_cast<uint16_t>((i / 50) % 2 ? 800 : -800));
}

// Clips written to a temp assets folder: "half" 0.5 s, "one" 1 s (stereo, 44.1 kHz), "tick" 0.1 s.
class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedRoot_ = Assets::Root();
        dir_ = fs::temp_directory_path() / ("pawcare_audio_" + std::to_string(::getpid()));
        WriteWav(dir_ / "Audio/half.wav", 0.5f, 22050, 1);
        WriteWav(dir_ / "Audio/one.wav", 1.f, 44100, 2);
        WriteWav(dir_ / "Audio/tick.wav", 0.1f, 22050, 1);
        fs::create_directories(dir_ / "Audio");
        std::ofstream(dir_ / "Audio/broken.wav") << "RIFF, but nothing a sound is made of";
        Assets::SetRoot(dir_.string());
        AudioClip::ClearCache();
    }
    void TearDown() override {
        AudioDevice::Close();
        AudioClip::ClearCache();
        Assets::SetRoot(savedRoot_);
        EngineTest::TearDown();
        fs::remove_all(dir_);
    }
    static AudioSource* NewSource(const char* name = "source") {
        return Node::Create(name)->AddComponent<AudioSource>();
    }
    fs::path dir_;
    std::string savedRoot_;
};

TEST_F(AudioTest, ClipsKnowTheirLengthWithoutADeviceAndBadFilesAreReported) {
    ASSERT_FALSE(AudioDevice::IsOpen());
    struct Case {
        const char* path;
        float length;
    } cases[] = {{"Audio/half", 0.5f}, {"Audio/one", 1.f}, {"Audio/tick.wav", 0.1f}};
    for (auto& c : cases) {
        auto clip = AudioClip::Load(c.path);
        ASSERT_NE(clip, nullptr) << c.path;
        EXPECT_NEAR(clip->Length(), c.length, 1e-3) << c.path;
        EXPECT_EQ(clip->Path(), c.path);
    }
    EXPECT_EQ(AudioClip::Load("Audio/half"), AudioClip::Load("Audio/half")) << "cached by path";

    EXPECT_EQ(AudioClip::Load("Audio/missing"), nullptr);
    EXPECT_TRUE(Log::Contains("Audio/missing"));
    EXPECT_EQ(AudioClip::Load("Audio/broken"), nullptr);
    EXPECT_TRUE(Log::Contains("broken.wav"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 2);
}

TEST_F(AudioTest, MainClipPlaysForItsLengthOnRealTimeOrLoops) {
    auto* s = NewSource();
    s->clip = AudioClip::Load("Audio/half");
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    Time::HoldPause("test");  // a frozen game does not stretch sounds
    RunFor(0.4f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.4f, 0.02f);
    RunFor(0.15f);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0.f);

    s->loop = true;
    s->Play();
    RunFor(1.2f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.2f, 0.02f) << "a looping clip's time wraps";
    s->loop = false;
    EXPECT_TRUE(s->IsPlaying()) << "loop is read when the clip starts";
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());

    // Play restarts from the beginning; changing the clip afterwards does not change what plays.
    s->Play();
    RunFor(0.3f);
    s->Play();
    s->clip = AudioClip::Load("Audio/tick");
    RunFor(0.3f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.3f, 0.02f);
}

TEST_F(AudioTest, OneShotsOverlapAndKeepTheSourcePlayingUntilTheLastEnds) {
    auto* s = NewSource();
    s->PlayOneShot(AudioClip::Load("Audio/one"));
    RunFor(0.2f);
    s->PlayOneShot(AudioClip::Load("Audio/tick"));
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0.f) << "one-shots are not the main clip";
    RunFor(0.75f);
    EXPECT_TRUE(s->IsPlaying());
    RunFor(0.1f);
    EXPECT_FALSE(s->IsPlaying());

    // Many overlapping shots, then Stop silences all of them.
    for (int i = 0; i < 5; ++i) s->PlayOneShot(AudioClip::Load("Audio/half"));
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, PauseHoldsTheMainClipAndOneShotsUntilUnPause) {
    auto* s = NewSource();
    s->clip = AudioClip::Load("Audio/half");
    s->Play();
    RunFor(0.2f);
    s->PlayOneShot(AudioClip::Load("Audio/one"));
    s->Pause();
    EXPECT_TRUE(s->IsPaused());
    EXPECT_FALSE(s->IsPlaying());
    RunFor(3.f);
    EXPECT_NEAR(s->Time(), 0.2f, 0.02f);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    RunFor(0.4f);
    EXPECT_TRUE(s->IsPlaying()) << "the main clip ended, the one-shot has 0.6 s left";
    EXPECT_EQ(s->Time(), 0.f);
    RunFor(0.65f);
    EXPECT_FALSE(s->IsPlaying());

    // Pausing a silent source does nothing; Play resumes a paused one.
    s->Pause();
    EXPECT_FALSE(s->IsPaused());
    s->Play();
    s->Pause();
    s->Play();
    EXPECT_FALSE(s->IsPaused());
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioTest, DisablingTheNodeStopsItsSoundsAndPlayOnAwakeStartsThem) {
    auto* s = NewSource();
    s->clip = AudioClip::Load("Audio/one");
    s->Play();
    s->GetNode()->SetActive(false);
    s->GetNode()->SetActive(true);
    EXPECT_FALSE(s->IsPlaying());

    auto* auto_ = NewSource("auto");
    auto_->clip = AudioClip::Load("Audio/half");
    auto_->playOnAwake = true;
    Frame(0.01f);
    EXPECT_TRUE(auto_->IsPlaying()) << "playOnAwake starts on the first frame";
}

TEST_F(AudioTest, VolumeIsClampedAndMuteKeepsTime) {
    auto* s = NewSource();
    s->SetVolume(1.5f);
    EXPECT_EQ(s->Volume(), 1.f);
    s->SetVolume(-0.5f);
    EXPECT_EQ(s->Volume(), 0.f);
    s->clip = AudioClip::Load("Audio/half");
    s->SetMute(true);
    s->Play();
    RunFor(0.3f);
    s->SetMute(false);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.3f, 0.02f);
}

// The dummy driver (SDL_AUDIODRIVER=dummy, as the tests run) opens like a real device; on a machine
// where no driver opens, Open must fail cleanly and sources behave the same.
TEST_F(AudioTest, WithTheDeviceOpenOrRefusedSourcesBehaveAsHeadless) {
    auto early = AudioClip::Load("Audio/half");  // loaded before the device opened
    bool open = AudioDevice::Open();
    EXPECT_EQ(AudioDevice::IsOpen(), open);
    EXPECT_EQ(AudioDevice::Open(), open) << "opening twice is harmless";
    if (!open) {
        EXPECT_GE(Log::Count(LogLevel::Warning), 1) << "a refused device says why";
    }

    auto* s = NewSource();
    s->clip = early;
    s->SetVolume(0.5f);
    s->Play();
    s->PlayOneShot(AudioClip::Load("Audio/tick"), 0.5f);
    RunFor(0.2f);
    s->Pause();
    RunFor(0.5f);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    RunFor(0.35f);
    EXPECT_FALSE(s->IsPlaying());

    // Far more sounds at once than the mixer has channels: extra ones are dropped, not fatal.
    for (int i = 0; i < AudioDevice::kChannels + 8; ++i) s->PlayOneShot(early);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();

    AudioDevice::Close();
    EXPECT_FALSE(AudioDevice::IsOpen());
    EXPECT_NEAR(early->Length(), 0.5f, 1e-3) << "clips outlive the device";
    EXPECT_EQ(AudioDevice::Open(), open) << "and it reopens";
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

// Music streams from its file: one track at a time on the mixer's music stream, looping there, with the
// source's volume, mute and pause, and the same clock-kept state as decoded clips.
TEST_F(AudioTest, MusicStreamsLoopsAndFollowsItsSource) {
    if (!AudioDevice::Open()) GTEST_SKIP() << "no sound device, not even the dummy one";
    auto track = AudioClip::LoadMusic("Audio/half");
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->Streamed());
    EXPECT_NE(track, AudioClip::Load("Audio/half")) << "music and effects are cached apart";
    EXPECT_FALSE(AudioClip::Load("Audio/half")->Streamed());
    EXPECT_NEAR(track->Length(), 0.5f, 1e-3);

    auto* music = NewSource("music");
    music->clip = track;
    music->loop = true;
    music->SetVolume(0.5f);
    music->Play();
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Playing(-1), 0) << "no mixer channel holds the track";
    SDL_Delay(700);  // the dummy device plays in real time: past the track's end
    RunFor(0.7f);
    EXPECT_TRUE(Mix_PlayingMusic()) << "a looping track starts again on the mixer";
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->Time(), 0.2f, 0.02f);

    // A fade is the source's volume; mute silences the stream without stopping it.
    for (float v : {0.75f, 0.25f, 0.f}) {
        music->SetVolume(v);
        EXPECT_EQ(Mix_VolumeMusic(-1), static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    }
    music->SetVolume(1);
    music->SetMute(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_TRUE(Mix_PlayingMusic());
    music->SetMute(false);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    music->Pause();
    EXPECT_TRUE(Mix_PausedMusic());
    music->UnPause();
    EXPECT_FALSE(Mix_PausedMusic());

    // Effects on the same source play on channels beside the stream.
    music->PlayOneShot(AudioClip::Load("Audio/tick"));
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(Mix_PlayingMusic());

    // A second track takes the stream over; the first source no longer touches it.
    auto* other = NewSource("other");
    other->clip = AudioClip::LoadMusic("Audio/one");
    other->loop = true;
    other->SetVolume(0.25f);
    other->Play();
    music->SetVolume(1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    music->Stop();
    EXPECT_TRUE(Mix_PlayingMusic()) << "stopping the old owner leaves the new track playing";
    other->Stop();
    EXPECT_FALSE(Mix_PlayingMusic());

    // A track played once ends on the mixer too.
    music->clip = AudioClip::LoadMusic("Audio/tick");
    music->loop = false;
    music->Play();
    EXPECT_TRUE(Mix_PlayingMusic());
    for (int i = 0; i < 500 && Mix_PlayingMusic(); ++i) SDL_Delay(10);  // a busy machine's device lags
    EXPECT_FALSE(Mix_PlayingMusic());

    EXPECT_EQ(AudioClip::LoadMusic("Audio/broken"), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

TEST_F(AudioTest, TemplatesSetTheClipAndSettings) {
    Templates::Preload("Tests/Music", R"({"name": "Music", "components": [{"type": "AudioSource",
        "clip": "Audio/half", "volume": 0.25, "mute": true, "loop": true}]})");
    Node* n = Templates::Instantiate("Tests/Music");
    ASSERT_NE(n, nullptr);
    auto* s = n->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip, nullptr);
    EXPECT_EQ(s->clip->Path(), "Audio/half");
    EXPECT_EQ(s->Volume(), 0.25f);
    EXPECT_TRUE(s->Mute());
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(TypeRegistry::WriteFields(*s)["clip"], "Audio/half");
    Templates::ClearCache();
}

}  // namespace
