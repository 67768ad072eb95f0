#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

int Diff(Color32 a, Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The room's pictures, as the game ships them.
class RoomArtTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Assets::SetRoot(PAWCARE_ASSETS_DIR);
    }
};

}  // namespace

// The room's walls meet without a seam: each pair of neighbouring wall pictures of the home scene,
// drawn edge to edge, changes no more across the join than between two columns inside a picture.
TEST_F(RoomArtTest, TheRoomsWallsMeetWithoutASeam) {
    std::ifstream in(std::filesystem::path(PAWCARE_ASSETS_DIR) / "Scenes/Home.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    std::map<float, std::string> walls;  // by x
    for (auto& root : scene["roots"])
        if (root.value("name", "") == "Map")
            for (auto& child : root["children"])
                if (child.value("name", "").starts_with("Wall"))
                    walls[child["transform"]["position"][0].get<float>()] = child["components"][0]["sprite"];
    ASSERT_GE(walls.size(), 4u);
    std::vector<std::string> order;
    for (auto& [x, sprite] : walls) order.push_back(sprite);

    // Two walls at half size, the join in the middle of the screen.
    Node* left = Node::Create("Left");
    Node* right = Node::Create("Right");
    auto* a = left->AddComponent<SpriteRenderer>();
    auto* b = right->AddComponent<SpriteRenderer>();
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        SCOPED_TRACE(order[i] + " | " + order[i + 1]);
        a->sprite = Sprite::Load(order[i]);
        b->sprite = Sprite::Load(order[i + 1]);
        ASSERT_TRUE(a->sprite && b->sprite);
        float w = a->sprite->WorldSize().x * 0.5f;
        for (Node* n : {left, right}) n->SetLocalScale({0.5f, 0.5f, 1});
        left->SetLocalPosition({-w / 2, 0, 0});
        right->SetLocalPosition({w / 2, 0, 0});
        Step();
        FrameCapture f = Renderer::CaptureFrame();
        // Rows of the wall: the picture's height on screen around the middle.
        int half = static_cast<int>(a->sprite->WorldSize().y * 0.5f * 108 / 2) - 4;
        int across = 0, inside = 0;
        for (int y = 540 - half; y < 540 + half; ++y) {
            across += Diff(f.At(959, y), f.At(960, y)) > 60;
            inside += Diff(f.At(700, y), f.At(701, y)) > 60;
        }
        EXPECT_LE(across, inside + 8) << across << " rows change across the join, " << inside << " inside";
    }
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
}
