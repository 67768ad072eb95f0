#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "engine/tween/TweenManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/screens/AudioManager.h"

// A fresh install for every test: an empty data folder, the built assets (generated clips included),
// the static data's clip lists, and an audio service with its music source.
class AudioGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Shutdown();
        engine::TweenManager::KillAll();
        engine::Log::ResetCounts();
        engine::Log::SetConsole(false);
        static int run = 0;
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("pawcare_audio_game_" + std::to_string(::getpid()) + "_" + std::to_string(run++));
        std::filesystem::remove_all(dataDir_);
        engine::Storage::SetDataFolder(dataDir_.string());
        engine::Assets::SetRoot(PAWCARE_ASSETS_DIR);
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::TweenManager::KillAll();
        engine::Prefs::Close();
        std::filesystem::remove_all(dataDir_);
        engine::Log::SetConsole(true);
    }

    // The static data (clip lists only) and the audio service; LoadDataAudio is left to the test.
    AudioManager* MakeAudio() {
        auto* data = engine::Node::Create("StaticDataManager")->AddComponent<StaticDataManager>();
        EXPECT_TRUE(data->LoadAsset("AudioData"));
        engine::Node* node = engine::Node::Create("AudioManager");
        auto* music = engine::Node::Create("BGSource", node)->AddComponent<engine::AudioSource>();
        auto* audio = node->AddComponent<AudioManager>();
        audio->BGSource = music;
        return audio;
    }
    AudioManager* MakeLoadedAudio() {
        AudioManager* audio = MakeAudio();
        audio->LoadDataAudio();
        return audio;
    }

    static void RunFor(float seconds, float dt = 1.f / 60.f) {
        double end = engine::Time::unscaledTime + seconds - 1e-6;
        while (engine::Time::unscaledTime < end) engine::Engine::Frame(dt);
    }

    std::filesystem::path dataDir_;
};
