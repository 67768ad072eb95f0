#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// A headless 1920x1080 renderer, a main camera at the origin and an assets folder of the test's own
// (in a temporary directory) that tests write small SVG files into.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace engine;
        Engine::Shutdown();
        Log::ResetCounts();
        Log::SetConsole(false);
        root = std::filesystem::temp_directory_path() /
               ("pawcare-render-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        Assets::SetRoot(root.string());
        ASSERT_TRUE(Renderer::InitHeadless(1920, 1080));
        camera = Camera::CreateMain();
    }
    void TearDown() override {
        using namespace engine;
        Input::CancelAll();
        Input::BeginFrame();
        EventSystem::Reset();
        Engine::Shutdown();
        Renderer::Shutdown();
        Sprite::ClearCache();
        Sprite::SetRasterMode(Sprite::RasterMode::Auto);
        SortingLayers::Set({});
        Application::ClearSafeArea();
        Assets::DropPending();
        Log::SetConsole(true);
        std::filesystem::remove_all(root);
    }

    void WriteFile(const std::string& relative, const std::string& text) {
        auto path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // A flat rectangle picture of `w` x `h` pixels.
    void WriteRectSvg(const std::string& relative, int w, int h, const char* fill) {
        WriteFile(relative, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                                "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) +
                                " " + std::to_string(h) + "\"><rect x=\"0\" y=\"0\" width=\"" +
                                std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill +
                                "\"/></svg>");
    }

    // One frame as the app runs it: fingers are fed between Input::BeginFrame and the engine frame.
    template <typename F>
    static void Step(F&& feed) {
        engine::Input::BeginFrame();
        feed();
        engine::Engine::Frame(1.f / 60.f);
    }
    static void Step() {
        Step([] {});
    }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    static void Tap(engine::Vec2 p, int finger = 0) {
        Step([&] { engine::Input::FingerDown(finger, p); });
        Step([&] { engine::Input::FingerUp(finger, p); });
    }

    // A root canvas at the reference resolution.
    static engine::Canvas* MakeCanvas(const char* name = "Canvas", int order = 0) {
        auto* c = engine::Node::Create(name)->AddComponent<engine::Canvas>();
        c->sortingOrder = order;
        return c;
    }
    // A plain colour image anchored at the canvas's bottom left corner, at `x, y` (reference pixels up
    // from the bottom left) sized w x h.
    static engine::Image* MakeBox(engine::Node* parent, const char* name, float x, float y, float w, float h,
                                  engine::Color color) {
        engine::Node* n = engine::Node::Create(name, parent);
        auto* rt = n->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        auto* img = n->AddComponent<engine::Image>();
        img->color = color;
        return img;
    }
    static engine::Color32 Pixel(const engine::FrameCapture& f, int x, int y) { return f.At(x, y); }

    std::filesystem::path root;
    engine::Camera* camera = nullptr;
};

namespace engine {
inline bool operator==(const Color32& a, const Color& b) {
    return a == Color32::From(b);
}
inline std::ostream& operator<<(std::ostream& os, const Color32& c) {
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Vec2& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace engine
