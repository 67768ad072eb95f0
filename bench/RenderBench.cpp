// Frame cost of the renderer at 1920x1080 off-screen (SDL's software renderer, the slowest path we
// ship; a phone's GPU renderer does the same work in less). Figures are also given as a share of the
// 16.7 ms frame budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// Pictures in the style of the game's art: rounded shapes, a thick outline, a highlight.
const char* kButtonSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="180" height="180" viewBox="0 0 180 180">
<circle cx="90" cy="90" r="84" fill="#ff7a6b" stroke="#5a3a22" stroke-width="6"/>
<ellipse cx="70" cy="60" rx="30" ry="18" fill="#ffb3a8"/>
<path d="M60 90 L90 60 L120 90 L105 90 L105 125 L75 125 L75 90 Z" fill="#fff4dc" stroke="#5a3a22"
 stroke-width="6" stroke-linejoin="round"/></svg>)svg";
const char* kPanelSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="260" viewBox="0 0 400 260">
<rect x="3" y="3" width="394" height="254" rx="40" fill="#fff4dc" stroke="#5a3a22" stroke-width="6"/>
<rect x="20" y="20" width="360" height="60" rx="30" fill="#ffffff" opacity="0.6"/></svg>)svg";
const char* kSkySvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1920" height="1080" viewBox="0 0 1920 1080">
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8fd3ff"/>
<stop offset="1" stop-color="#fff4dc"/></linearGradient></defs>
<rect width="1920" height="1080" fill="url(#g)"/><circle cx="1600" cy="220" r="120" fill="#ffd54a"/>
<rect y="820" width="1920" height="260" fill="#8fdc6a"/></svg>)svg";

struct Fixture {
    std::filesystem::path root;
    Fixture() {
        Log::SetConsole(false);
        root = std::filesystem::temp_directory_path() / "pawcare-render-bench";
        std::filesystem::create_directories(root / "Sprites");
        std::ofstream(root / "Sprites/button.svg") << kButtonSvg;
        std::ofstream(root / "Sprites/panel.svg") << kPanelSvg;
        std::ofstream(root / "Sprites/sky.svg") << kSkySvg;
        Assets::SetRoot(root.string());
        Renderer::InitHeadless(1920, 1080);
        Camera::CreateMain();
    }
    ~Fixture() {
        Engine::Shutdown();
        Renderer::Shutdown();
        Sprite::ClearCache();
        std::filesystem::remove_all(root);
    }
};

Image* AddImage(Node* parent, const std::shared_ptr<Sprite>& s, Vec2 pos, Vec2 size) {
    Node* n = Node::Create("Img", parent);
    auto* rt = n->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    auto* img = n->AddComponent<Image>();
    img->sprite = s;
    return img;
}

void Report(benchmark::State& state, double seconds) {
    double ms = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = ms;
    state.counters["budget_pct"] = 100.0 * ms / kFrameBudgetMs;
}

template <typename F>
void RunFrames(benchmark::State& state, F&& setup) {
    Fixture fx;
    setup();
    // Rasterising the art happens once, on the first frames; measure the steady state.
    for (int i = 0; i < 3; ++i) Engine::Frame(1.f / 60.f);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) Engine::Frame(1.f / 60.f);
    Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// A title screen's worth of UI: a full-screen background, 60 images (buttons, panels, icons, some
// half-transparent or filled) and a few texts, one outlined.
void BM_UiFrame60Images(benchmark::State& state) {
    RunFrames(state, [] {
        auto button = Sprite::Load("Sprites/button"), panel = Sprite::Load("Sprites/panel");
        auto sky = Sprite::Load("Sprites/sky");
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        AddImage(canvas, sky, {0, 0}, {1920, 1080});
        for (int i = 0; i < 59; ++i) {
            Vec2 pos{60.f + static_cast<float>(i % 10) * 180.f, 80.f + static_cast<float>(i / 10) * 160.f};
            bool big = i % 6 == 0;
            Image* img = AddImage(canvas, big ? panel : button, pos, big ? Vec2{260, 170} : Vec2{150, 150});
            if (i % 7 == 3) img->SetAlpha(0.6f);
            if (i % 11 == 5) {
                img->fillMethod = FillMethod::Radial360;
                img->fillAmount = 0.7f;
            }
        }
        const std::string font = std::string(PAWCARE_ASSETS_DIR) + "/" + Text::kDefaultFont;
        const char* words[] = {"Paw Care", "3", "125", "Play!"};
        for (int i = 0; i < 4; ++i) {
            Node* n = Node::Create("Text", canvas);
            auto* rt = n->AddComponent<RectTransform>();
            rt->anchoredPosition = {0, 380.f - static_cast<float>(i) * 150.f};
            rt->sizeDelta = {900, 140};
            auto* t = n->AddComponent<Text>();
            t->font = font;
            t->text = words[i];
            t->fontSize = i == 0 ? 110.f : 72.f;
            t->outline = i == 0;
        }
    });
}
BENCHMARK(BM_UiFrame60Images)->Unit(benchmark::kMillisecond);

// A room: 150 world sprites over several screens (most off-screen), sorted by layer and order.
void BM_WorldFrame150Sprites(benchmark::State& state) {
    RunFrames(state, [] {
        auto button = Sprite::Load("Sprites/button"), panel = Sprite::Load("Sprites/panel");
        for (int i = 0; i < 150; ++i) {
            Node* n = Node::Create("Thing");
            n->SetLocalPosition(
                {-30.f + static_cast<float>(i % 30) * 2.f, -4.f + static_cast<float>(i / 30) * 2.f, 0});
            auto* r = n->AddComponent<SpriteRenderer>();
            r->sprite = i % 3 ? button : panel;
            r->orderInLayer = i % 5;
        }
    });
}
BENCHMARK(BM_WorldFrame150Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
