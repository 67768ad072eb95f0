/*
 * Measures building a node tree from a cached UI template, and separately handing the template's
 * JSON text to the cache. ScreenJson writes the text both benchmarks preload under one key, and
 * BenchScreen is the component named on its root, so instantiating also covers filling fields and
 * resolving references. The template cache is shared by the process, so each benchmark clears it
 * when its loop is done.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/templates/Templates.h"

using namespace engine;

namespace {

// A screen's own component: a few settings and references to its buttons, like the game's screens.
struct BenchScreen : Component {
    float showTime = 0;
    std::string title;
    std::vector<Ref<Node>> buttons;
    Ref<Node> closeBtn;
};

// These names are the JSON keys used for BenchScreen in ScreenJson; a rename has to be made in
// both places.
PAWCARE_COMPONENT(BenchScreen, "BenchScreen") {
    f.Field("showTime", &BenchScreen::showTime);
    f.Field("title", &BenchScreen::title);
    f.Array("buttons", &BenchScreen::buttons);
    f.Ref("closeBtn", &BenchScreen::closeBtn);
}

// A canvas with 20 panels of a button and eight images each: 200 nodes below the root, every one
// with a rect transform and a graphic, the buttons referred to from the root.
std::string ScreenJson() {
    Json panels = Json::array();
    Json refs = Json::array();
    for (int p = 0; p < 20; ++p) {
        Json children = Json::array();
        children.push_back(
            {{"name", "Btn"},
             {"components",
              {{{"type", "RectTransform"}, {"anchoredPosition", {0, -40}}, {"sizeDelta", {200, 80}}},
               {{"type", "Image"}, {"color", "#4caf50"}},
               {{"type", "Button"}, {"transition", "ColorTint"}}}}});
        // With the button and the panel itself this makes 10 nodes a panel, and 20 panels give the
        // 200. Icons are 40 wide but 20 apart, so neighbours overlap by half.
        for (int i = 0; i < 8; ++i)
            children.push_back({{"name", "Icon" + std::to_string(i)},
                                {"components",
                                 {{{"type", "RectTransform"},
                                   {"anchorMin", {0, 0}},
                                   {"anchorMax", {0, 0}},
                                   {"anchoredPosition", {20 * i, 30}},
                                   {"sizeDelta", {40, 40}}},
                                  {{"type", "Image"}, {"color", "#ffffff80"}, {"raycastTarget", false}}}}});
        std::string name = "Panel" + std::to_string(p);
        panels.push_back(
            {{"name", name},
             {"transform", {{"position", {0, 0}}}},
             {"components",
              {{{"type", "RectTransform"}, {"anchoredPosition", {100 * p, 0}}, {"sizeDelta", {300, 200}}},
               {{"type", "Image"}, {"color", "#ffe4b5"}}}},
             {"children", children}});
        // Each button is called "Btn", so the path needs the panel's name to tell them apart, as
        // in "Panel3/Btn".
        refs.push_back({{"ref", name + "/Btn"}});
    }
    Json root = {{"name", "BenchUI"},
                 {"components",
                  {{{"type", "Canvas"}},
                   {{"type", "BenchScreen"},
                    {"showTime", 0.3},
                    {"title", "Shop"},
                    {"buttons", refs},
                    {"closeBtn", {{"ref", "Panel0/Btn"}}}}}},
                 {"children", panels}};
    return root.dump();
}

void BM_TemplateInstantiate200Nodes(benchmark::State& state) {
    Engine::Shutdown();
    Log::SetConsole(false);
    Templates::ClearCache();
    Templates::Preload("UI/BenchUI", ScreenJson());
    // One untimed build proves the template before measuring: a logged error fails the benchmark
    // even when a node came back.
    Node* first = Templates::Instantiate("UI/BenchUI");
    if (!first || Log::Count(LogLevel::Error) > 0) {
        state.SkipWithError("the benchmark template does not load cleanly");
        return;
    }
    Node::Destroy(first);
    World::FlushDestroyed();
    for (auto _ : state) {
        Node* n = Templates::Instantiate("UI/BenchUI");
        benchmark::DoNotOptimize(n);
        // Tearing the tree down is kept out of the figure, yet done in each pass so that trees
        // don't pile up and slow later ones.
        state.PauseTiming();
        Node::Destroy(n);
        World::FlushDestroyed();
        state.ResumeTiming();
    }
    Engine::Shutdown();
    Templates::ClearCache();
    Log::SetConsole(true);
}
BENCHMARK(BM_TemplateInstantiate200Nodes)->Unit(benchmark::kMicrosecond);

// Reading the same template from text, which happens once per template and run.
void BM_TemplateParse200Nodes(benchmark::State& state) {
    // Built once outside the loop, so that writing the JSON isn't timed with reading it.
    std::string text = ScreenJson();
    for (auto _ : state) {
        Templates::Preload("UI/BenchUI", text);
        // Makes the compiler treat memory as read here, so it can't drop the preload's writes as
        // unused.
        benchmark::ClobberMemory();
    }
    Templates::ClearCache();
}
BENCHMARK(BM_TemplateParse200Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
