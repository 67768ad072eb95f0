#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "game/services/RemoteConfigData.h"
#include "platform/Deliveries.h"
#include "platform/DeviceClock.h"
#include "platform/PlatformRequests.h"

// The game's services tested against the phone's stand-ins: a fresh engine on the frame clock at the
// headless start date, a data folder of their own, no requests recorded, no answers on their way and
// the built-in remote values. A fixture installs its own providers after SetUp and resets them after
// TearDown.
class ServiceWorldTest : public ::testing::Test {
protected:
    // `name` tells the data folders of different fixtures apart.
    explicit ServiceWorldTest(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() /
               ("pawcare_" + name + "_" + std::to_string(::getpid()))) {}

    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Log::ResetCounts();
        engine::Log::SetConsole(false);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Storage::SetDataFolder(dir_.string());
        platform::DeviceClock::UseFrameTime(
            *platform::DeviceClock::ParseDate(platform::DeviceClock::kDefaultStart));
        platform::PlatformRequests::Clear();
        platform::Deliveries::Clear();
        RemoteConfigData::Reset();
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        RemoteConfigData::Reset();
        platform::Deliveries::Clear();
        platform::PlatformRequests::Clear();
        platform::DeviceClock::UseRealTime();
        engine::Prefs::Close();
        std::filesystem::remove_all(dir_);
        engine::Log::SetConsole(true);
    }
    // Frames of 1/60 s for `seconds`, to the nearest frame.
    static void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine::Engine::Frame(1.f / 60.f);
    }

    std::filesystem::path dir_;
};
