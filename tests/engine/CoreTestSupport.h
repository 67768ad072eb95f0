#pragma once
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

// Every engine test starts from an empty world at time 0.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Log::ResetCounts();
        engine::Log::SetConsole(false);
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::SceneManager::ClearBuilders();
        engine::Log::SetConsole(true);
    }
    static void Frame(float dt) { engine::Engine::Frame(dt); }
    static void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine::Engine::Frame(dt);
    }
    // Runs frames until `seconds` of real time have passed.
    static void RunFor(float seconds, float dt = 1.f / 60.f) {
        double end = engine::Time::unscaledTime + seconds - 1e-6;
        while (engine::Time::unscaledTime < end) engine::Engine::Frame(dt);
    }
};
