#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"

using namespace engine;

namespace {

// A red 100x40 torso with a blue 20x60 arm hanging from its right end; 100 skeleton pixels per unit.
const char* kTwoParts = R"({
  "skeleton": {"pixelsPerUnit": 100},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 50, "y": 20}],
  "slots": [{"name": "torso", "bone": "root", "attachment": "torso"},
            {"name": "arm", "bone": "arm", "attachment": "arm"}],
  "skins": {"default": {
    "torso": {"torso": {"path": "Parts/red", "y": 20}},
    "arm": {"arm": {"path": "Parts/blue", "pivot": [0.5, 1]}}
  }},
  "animations": {"raise": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 180}]}}}}
})";

class SkeletonRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        WriteRectSvg("Parts/red.svg", 100, 40, "#ff0000");
        WriteRectSvg("Parts/blue.svg", 20, 60, "#0000ff");
        WriteFile("Skeletons/two.json", kTwoParts);
        engine::SkeletonData::ClearCache();
    }
    void TearDown() override {
        engine::SkeletonData::ClearCache();
        RenderTest::TearDown();
    }
    // Screen pixel of a world point (camera at the origin, 108 px per unit, screen 1920x1080).
    static Color32 At(const FrameCapture& f, Vec2 world) {
        return f.At(static_cast<int>(960 + world.x * 108), static_cast<int>(540 - world.y * 108));
    }
};

const Color32 kRed32{255, 0, 0, 255};
const Color32 kBlue32{0, 0, 255, 255};

}  // namespace

TEST_F(SkeletonRenderTest, DrawsEachPartAtItsBoneInTheRoomAndOnACanvas) {
    Node* n = Node::Create("Figure");
    n->SetLocalPosition({-3, 0, 0});
    auto* view = n->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(view->SetSkeletonData("Skeletons/two"));
    Step();
    FrameCapture f = Renderer::CaptureFrame();
    // Torso: x -3.5..-2.5, y 0..0.4. Arm: hangs from (-2.5, 0.2) down to -0.4.
    EXPECT_EQ(At(f, {-3.2f, 0.2f}), kRed32);
    EXPECT_EQ(At(f, {-2.5f, -0.2f}), kBlue32);
    EXPECT_NE(At(f, {-2.5f, 0.5f}), kBlue32);

    // Raised arm (rotated half a turn about its shoulder) and mirrored about the origin.
    view->SetAnimation(0, "raise", true);
    view->flipX = true;
    Step();
    f = Renderer::CaptureFrame();
    EXPECT_EQ(At(f, {-3.5f, 0.6f}), kBlue32) << "the arm points up on the left side now";
    EXPECT_NE(At(f, {-2.5f, -0.2f}), kBlue32);

    // Sorting order puts one skeleton over another; colour tints the whole figure.
    Node* m = Node::Create("Other");
    m->SetLocalPosition({-3, 0, 0});
    auto* over = m->AddComponent<SkeletonAnimation>();
    over->SetSkeletonData("Skeletons/two");
    over->color = {0, 1, 0, 1};
    over->orderInLayer = 5;
    Step();
    f = Renderer::CaptureFrame();
    EXPECT_EQ(At(f, {-3.2f, 0.2f}), (Color32{0, 0, 0, 255})) << "red times green";
    over->orderInLayer = -5;
    Step();
    EXPECT_EQ(At(Renderer::CaptureFrame(), {-3.2f, 0.2f}), kRed32);

    // On a canvas: skeleton pixels are canvas units, drawn from the node's pivot.
    Canvas* canvas = MakeCanvas();
    Node* ui = Node::Create("Ui", canvas->GetNode());
    auto* rt = ui->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = {300, 200};
    auto* graphic = ui->AddComponent<SkeletonGraphic>();
    graphic->SetSkeletonData("Skeletons/two");
    ui->SetLocalScale({2, 2, 1});
    Step();
    f = Renderer::CaptureFrame();
    // Reference pixels up from the bottom left: torso 200..400 wide, 200..280 high at scale 2.
    EXPECT_EQ(f.At(250, 1080 - 240), kRed32);
    EXPECT_EQ(f.At(400, 1080 - 180), kBlue32);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
}

// The game's pet skeleton, as shipped: every animation the game plays by name, every pet and pad skin,
// and a clean load. With PAWCARE_SKELETON_SHEETS=dir set it also writes a picture of every pet in
// each pose into that folder, to look at.
TEST_F(SkeletonRenderTest, PetSkeletonHasEveryAnimationAndSkin) {
    Assets::SetRoot(PAWCARE_ASSETS_DIR);
    auto data = SkeletonData::Load("Skeletons/pet");
    ASSERT_TRUE(data);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0) << Log::History();
    const char* animations[] = {"idle",          "idle_waving", "idle_basic_jump", "idle_laughing",
                                "walk",          "hold",        "eyeopening",      "eyeclosing",
                                "closeeyes",     "openteyes",   "blinkyeyes",      "sad",
                                "ride horse",    "jump pad",    "sleep",           "eat_popcorn",
                                "eat_milkshake", "eat_cream",   "idle_eat",        "brush teeth"};
    for (const char* a : animations) {
        ASSERT_TRUE(data->FindAnimation(a)) << a;
        EXPECT_GT(data->FindAnimation(a)->Duration(), 0) << a;
    }
    const char* pets[] = {"Coco", "Bunbun", "Tofu", "Pip", "Mirin", "Mochi"};
    for (const char* p : pets) EXPECT_TRUE(data->FindSkin(std::string("skin/") + p)) << p;
    for (int i = 0; i <= 6; ++i) EXPECT_TRUE(data->FindSkin("pad/pad_" + std::to_string(i))) << i;

    // A pet is about two world units tall in its setup pose, standing on its node.
    Node* n = Node::Create("Pet");
    auto* view = n->AddComponent<SkeletonAnimation>();
    view->SetSkeletonData("Skeletons/pet");
    view->SetCombinedSkin("character-base", {"pad/pad_1", "skin/Mirin"});
    view->SetToSetupPose();
    Rect bounds = view->WorldBounds();
    EXPECT_GT(bounds.height, 1.7f);
    EXPECT_LT(bounds.height, 2.4f);
    EXPECT_NEAR(bounds.y, 0, 0.15f);

    const char* dir = std::getenv("PAWCARE_SKELETON_SHEETS");
    if (!dir) return;
    Node::Destroy(n);
    Step();
    // One picture per pose: the six pets in a row, each at the same moment of the animation.
    struct Pose {
        const char* body;
        const char* eyes;
        float at;
    } poses[] = {{"idle", "eyeopening", 0.5f},
                 {"idle_waving", "eyeopening", 0.3f},
                 {"idle_basic_jump", "eyeopening", 0.5f},
                 {"idle_laughing", "eyeopening", 0.3f},
                 {"walk", "blinkyeyes", 0.2f},
                 {"hold", "eyeopening", 0.3f},
                 {"sad", "eyeopening", 0.8f},
                 {"sleep", "eyeclosing", 1.0f},
                 {"ride horse", "eyeopening", 0.5f},
                 {"jump pad", "eyeopening", 0.2f},
                 {"eat_popcorn", "eyeopening", 0.6f},
                 {"eat_milkshake", "eyeopening", 0.8f},
                 {"eat_cream", "eyeopening", 1.0f},
                 {"brush teeth", "eyeopening", 1.6f},
                 {"intro_path", "eyeopening", 0.5f},
                 {"intro_path2", "eyeopening", 0.4f},
                 {"playing_path", "eyeopening", 1.5f},
                 {"idle", "mixed_scan_2", 1.0f},
                 {"idle", "mixed_scan_5", 1.0f},
                 {"idle", "blinkyeyes", 0.13f}};
    std::vector<SkeletonAnimation*> row;
    for (int i = 0; i < 6; ++i) {
        Node* p = Node::Create(pets[i]);
        p->SetLocalPosition({-7.5f + 3.f * static_cast<float>(i), -1.5f, 0});
        auto* v = p->AddComponent<SkeletonAnimation>();
        v->SetSkeletonData("Skeletons/pet");
        v->SetCombinedSkin("character-base",
                           {"pad/pad_" + std::to_string(i), std::string("skin/") + pets[i]});
        v->SetSlotsToSetupPose();
        v->timeScale = 0;  // posed by hand below
        v->GetAnimationState()->defaultMix = 0;
        row.push_back(v);
    }
    camera->backgroundColor = Color::FromHex("#fff4dc");
    for (auto& pose : poses) {
        for (auto* v : row) {
            v->SetAnimation(0, pose.body, true);
            v->SetAnimation(1, pose.eyes, true);
            v->GetAnimationState()->Update(pose.at);
            v->UpdatePose();
        }
        Step();
        std::string name = std::string(dir) + "/pets_" + pose.body + "_" + pose.eyes + ".png";
        for (char& c : name)
            if (c == ' ') c = '_';
        EXPECT_TRUE(Renderer::SaveScreenshot(name)) << name;
    }
}

// Each pet kind keeps its silhouette in every pose: its ears (the dog's floppy ones included) stay in
// sight at every moment of every body animation, never tucked behind the head. The ears' visible area
// is what changes on screen between the pet and the same pet drawn without ears; it must stay at least
// half of what shows standing.
TEST_F(SkeletonRenderTest, EveryPetKeepsItsEarsInSightInEveryPose) {
    // The shipped skeleton and a copy with clear ears, beside the shipped pictures.
    std::filesystem::path assets = PAWCARE_ASSETS_DIR;
    std::filesystem::create_directory_symlink(assets / "Sprites", root / "Sprites");
    std::ifstream in(assets / "Skeletons/pet.json");
    nlohmann::json pet = nlohmann::json::parse(in);
    WriteFile("Skeletons/pet.json", pet.dump());
    for (auto& slot : pet["slots"])
        if (std::string name = slot["name"]; name.starts_with("ear_") || name.starts_with("flap_"))
            slot["color"] = "#ffffff00";
    WriteFile("Skeletons/pet_earless.json", pet.dump());

    const char* pets[] = {"Coco", "Bunbun", "Tofu", "Pip", "Mirin", "Mochi"};
    const char* bodies[] = {"idle",        "idle_waving",   "idle_basic_jump", "idle_laughing", "walk",
                            "hold",        "sad",           "sleep",           "ride horse",    "jump pad",
                            "eat_popcorn", "eat_milkshake", "eat_cream",       "idle_eat",      "brush teeth",
                            "intro_path",  "intro_path2",   "playing_path"};
    std::vector<SkeletonAnimation*> rows[2];
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 6; ++i) {
            Node* p = Node::Create(pets[i]);
            p->SetLocalPosition({-7.5f + 3.f * static_cast<float>(i), -1.5f, 0});
            auto* v = p->AddComponent<SkeletonAnimation>();
            ASSERT_TRUE(v->SetSkeletonData(r == 0 ? "Skeletons/pet" : "Skeletons/pet_earless"));
            v->SetCombinedSkin("character-base", {"pad/pad_0", std::string("skin/") + pets[i]});
            v->SetSlotsToSetupPose();
            v->timeScale = 0;  // posed by hand below
            v->GetAnimationState()->defaultMix = 0;
            rows[r].push_back(v);
        }
    auto show = [&](int r) {
        for (int k = 0; k < 2; ++k)
            for (auto* v : rows[k]) v->GetNode()->SetActive(k == r);
        Step();
        return Renderer::CaptureFrame();
    };
    // Pixels of each pet's column that differ between the two rows.
    auto earsInSight = [&] {
        FrameCapture with = show(0), without = show(1);
        std::vector<int> count(6, 0);
        for (int i = 0; i < 6; ++i) {
            int centre = 150 + 324 * i;
            for (int y = 0; y < with.height; y += 2)
                for (int x = centre - 160; x < centre + 160; x += 2)
                    if (!(with.At(x, y) == without.At(x, y))) count[static_cast<size_t>(i)]++;
        }
        return count;
    };
    auto pose = [&](const char* body, float at) {
        for (auto& row : rows)
            for (auto* v : row) {
                v->SetAnimation(0, body, true);
                v->SetAnimation(1, "eyeopening", true);
                v->GetAnimationState()->Update(at);
                v->UpdatePose();
            }
    };
    pose("idle", 0);
    std::vector<int> standing = earsInSight();
    for (size_t i = 0; i < 6; ++i) ASSERT_GT(standing[i], 200) << pets[i] << " shows its ears";
    for (const char* body : bodies) {
        float length = rows[0][0]->Data()->FindAnimation(body)->Duration();
        for (int k = 0; k < 4; ++k) {
            float at = length * static_cast<float>(k) / 4.f;
            pose(body, at);
            std::vector<int> now = earsInSight();
            for (size_t i = 0; i < 6; ++i)
                EXPECT_GE(now[i] * 2, standing[i]) << pets[i] << " in \"" << body << "\" at " << at
                                                   << " s: " << now[i] << " of " << standing[i];
        }
    }
}

// What the care screens play on the pet, for every kind: each animation exists, and at the moment given
// each slot it names shows a picture of that kind's skin (the mask on the face, both cucumbers on the
// eyes, the toothbrush in the paw, ...) or, for a null attachment, shows nothing.
TEST_F(SkeletonRenderTest, EveryPetWearsWhatTheCareScreensPlay) {
    Assets::SetRoot(PAWCARE_ASSETS_DIR);
    struct Shows {
        const char* animation;
        float at;
        std::vector<std::pair<const char*, const char*>> slots;  // slot, attachment (null: none)
    } table[] = {
        {"idle",
         0.5f,
         {{"mask", nullptr}, {"cucumber_l", nullptr}, {"toothbrush", nullptr}, {"foam", nullptr}}},
        {"closeeyes", 0.3f, {{"lid_l", "lid_closed"}, {"lid_r", "lid_closed"}}},
        {"blinkyeyes", 0.1f, {}},
        {"mixed_scan", 1.f, {{"mask", "mask_cream"}, {"cucumber_l", nullptr}}},
        {"mixed_scan_2", 1.f, {{"mask", "mask_cream"}, {"cucumber_l", nullptr}}},
        {"mixed_scan_3", 0.6f, {{"mask", "mask_cream"}, {"cucumber_l", "cucumber"}, {"cucumber_r", nullptr}}},
        {"mixed_scan_4",
         0.8f,
         {{"mask", "mask_cream"}, {"cucumber_l", "cucumber"}, {"cucumber_r", "cucumber"}}},
        {"mixed_scan_5",
         1.f,
         {{"mask", "mask_cream"}, {"cucumber_l", "cucumber"}, {"cucumber_r", "cucumber"}}},
        {"mixed_scan_6", 0.2f, {{"mask", "mask_cream"}, {"cucumber_l", "cucumber"}}},
        {"mixed_scan_6", 2.6f, {{"cucumber_l", nullptr}, {"cucumber_r", nullptr}}},
        {"brush teeth", 1.f, {{"toothbrush", "toothbrush"}, {"foam", "foam"}, {"mouth", "mouth_laugh"}}},
        {"intro_path", 0.5f, {{"mouth", "mouth_laugh"}}},
        {"intro_path2", 0.5f, {{"mouth", "mouth_open"}}},
        {"playing_path", 2.f, {{"mouth", "mouth_laugh"}}},
    };
    const char* pets[] = {"Coco", "Bunbun", "Tofu", "Pip", "Mirin", "Mochi"};
    for (const char* pet : pets) {
        Node* n = Node::Create(pet);
        auto* v = n->AddComponent<SkeletonGraphic>();
        ASSERT_TRUE(v->SetSkeletonData("Skeletons/pet"));
        v->SetCombinedSkin("character-base", {"pad/pad_0", std::string("skin/") + pet});
        v->GetAnimationState()->defaultMix = 0;
        for (const Shows& row : table) {
            SCOPED_TRACE(std::string(pet) + " " + row.animation + " at " + std::to_string(row.at));
            const Animation* a = v->FindAnimation(row.animation);
            ASSERT_TRUE(a);
            EXPECT_GE(a->Duration(), row.at);
            v->ClearTrack(0);
            v->ClearTrack(1);
            v->SetAnimation(0, row.animation, false);
            v->GetAnimationState()->Update(row.at);
            v->UpdatePose();
            for (auto [slotName, attachment] : row.slots) {
                Slot* slot = v->GetSkeleton()->FindSlot(slotName);
                ASSERT_TRUE(slot) << slotName;
                if (attachment) {
                    EXPECT_TRUE(slot->attachment) << slotName << " shows " << attachment;
                    EXPECT_GT(slot->color.a, 0.5f) << slotName;
                    EXPECT_EQ(slot->attachmentName, v->Data()->NameId(attachment)) << slotName;
                } else {
                    EXPECT_FALSE(slot->attachment) << slotName << " shows nothing";
                }
            }
        }
        Node::Destroy(n);
    }
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0) << Log::History();
}

// The toothpaste foam covers the grin while the pet brushes, for every kind and all through the scrub:
// the foam's picture is centred on the mouth's, not under it on the chin.
TEST_F(SkeletonRenderTest, TheBrushingFoamSitsOnTheMouthOfEveryPet) {
    Assets::SetRoot(PAWCARE_ASSETS_DIR);
    auto centre = [](const Skeleton& skeleton, const char* slotName) {
        for (const Slot& slot : skeleton.Slots()) {
            if (slot.data->name != slotName || !slot.attachment) continue;
            Vec2 sum{};
            for (const Vec2& corner : slot.attachment->corners) sum = sum + corner;
            const Bone& bone = skeleton.Bones()[static_cast<size_t>(slot.data->bone)];
            return bone.world.Apply({sum.x / 4, sum.y / 4});
        }
        ADD_FAILURE() << slotName << " shows no picture";
        return Vec2{};
    };
    for (const char* pet : {"Coco", "Bunbun", "Tofu", "Pip", "Mirin", "Mochi"}) {
        Node* n = Node::Create(pet);
        auto* v = n->AddComponent<SkeletonGraphic>();
        ASSERT_TRUE(v->SetSkeletonData("Skeletons/pet"));
        v->SetCombinedSkin("character-base", {"pad/pad_0", std::string("skin/") + pet});
        v->GetAnimationState()->defaultMix = 0;
        for (float at : {0.7f, 1.1f, 1.5f, 2.0f, 2.6f}) {
            v->SetAnimation(0, "brush teeth", true);
            v->GetAnimationState()->Update(at);
            v->UpdatePose();
            Vec2 mouth = centre(*v->GetSkeleton(), "mouth"), foam = centre(*v->GetSkeleton(), "foam");
            EXPECT_NEAR(foam.x, mouth.x, 4) << pet << " at " << at << " s";
            EXPECT_NEAR(foam.y, mouth.y, 4) << pet << " at " << at << " s";
        }
        Node::Destroy(n);
    }
}
