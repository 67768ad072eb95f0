/*
 * Assembles a home scene by hand and steps it in fixed frames, so that tests can drive the game's
 * own managers directly. Build resets the engine, creates the world nodes, and then adds the
 * services that are handed pointers to them. AddPet, Frames and RunFor work on that scene and so
 * come after Build; TearDown ends it and deletes its folder. The engine state used here is static
 * and shared by the whole process, so only one room can stand at a time.
 */
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/paths/GridPathFinder.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "engine/templates/Templates.h"
#include "engine/tween/DOTween.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/home/CharacterManager.h"
#include "game/home/FurnitureManager.h"
#include "game/home/PoolController.h"
#include "game/home/TouchControl.h"
#include "game/pets/Character.h"
#include "game/pets/CharacterControl.h"
#include "game/screens/GameManager.h"
#include "platform/Reachability.h"

// The home room built from code around the real pet, bubble, item and furniture templates: a camera,
// the room node with its ends, the landing ground and the path grid, and the room's services, in a data
// folder of its own. The flow's per-frame network check is switched off so a test machine's network
// never freezes the clock. Used by the room tests and benchmarks.
struct RoomBuilder {
    void Build() {
        engine::Engine::Shutdown();
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pawcare-room-XXXXXX";
        dir = mkdtemp(pattern);
        engine::Storage::SetDataFolder(dir.string());
        engine::Assets::SetRoot(PAWCARE_ASSETS_DIR);
        engine::Templates::ClearCache();
        // Tests compare error counts with zero, so lines logged by an earlier test must not be
        // included.
        engine::Log::ResetCounts();
        engine::Log::SetConsole(false);
        engine::Application::SetScreenSize(1920, 1080);
        // A fixed seed makes the random draws repeat from run to run.
        engine::Random::Seed(11);

        cam = engine::Camera::CreateMain();
        map = engine::Node::Create("Map");
        entry = engine::Node::Create("CreateCharacterPos", map);
        entry->SetPosition({0, -3.2f, 0});
        left = engine::Node::Create("LimitLeft", map);
        left->SetPosition({-34, 0, -10});
        right = engine::Node::Create("LimitRight", map);
        right->SetPosition({34, 0, -10});
        ground = engine::Node::Create("Ground", map);
        ground->SetLayer(CharacterControl::kGroundLayer);
        ground->SetPosition({0, -3.5f, 0});
        auto* groundBox = ground->AddComponent<engine::BoxCollider2D>();
        groundBox->isTrigger = true;
        // 400 wide against the 68 units between the two ends, so there is still ground under a pet
        // that goes past an end.
        groundBox->size = {400, 0.3f};
        grid = engine::Node::Create("PathGrid", map)->AddComponent<engine::GridPathFinder>();
        // Matches the ends above: -34 plus 68 gives 34. In height it runs from -4.6 to -1.8, with
        // the entry's -3.2 in the middle. Move the ends and the grid together.
        grid->origin = {-34, -4.6f};
        grid->size = {68, 2.8f};

        engine::Node* services = engine::Node::Create("GameManager");
        hub = services->AddComponent<UIManager>();
        data = services->AddComponent<StaticDataManager>();
        save = services->AddComponent<DynamicDataManager>();
        pets = services->AddComponent<CharacterManager>();
        pets->CharacterBlueprints.path = "Prefabs/Pet";
        pools = services->AddComponent<PoolController>();
        // The pools fill during the first frame, so the paths must be set before any frame runs.
        pools->particleEffectBlueprints.path = "Prefabs/ParticleEffect";
        pools->starEffectBlueprints.path = "Prefabs/StarEffect";
        pools->trashBlueprints.path = "Prefabs/TrashItem";
        pools->touchPointBlueprints.path = "Prefabs/TouchPoint";
        pools->speakingBoxBlueprints.path = "Prefabs/SpeakingBox";
        furniture = services->AddComponent<FurnitureManager>();
        touch = services->AddComponent<TouchControl>();
        touch->limitLeft = left;
        touch->limitRight = right;
        touch->ground = ground;
        gm = services->AddComponent<GameManager>();
        gm->Map = map;
        gm->CreateCharacterPos = entry;
        gm->gridPath = grid;
        gm->Cam = cam;
        // Only the component is off: tests still call its methods directly, and the offline test
        // turns it on again.
        gm->SetEnabled(false);
        data->IsDataLoaded = true;
        // The order matters: tests save a rotation index into this list, where 1 is the rocking
        // horse and 5 is just past the end.
        data->speakData.listSpeakContent = {
            Speak("eat", ServiceType::service), Speak("fur.RockingHorse", ServiceType::furniture),
            Speak("clear", ServiceType::service), Speak("popcorn", ServiceType::snacks),
            Speak("fever", ServiceType::service)};
        data->speakData.listEmoji = {Speak("emoji_happy", ServiceType::emoji)};
    }
    void TearDown() {
        // Fingers a test left on the screen would lift over the next test's screens.
        engine::Input::CancelAll();
        engine::Input::BeginFrame();
        platform::Reachability::SetForcedOffline(false);
        engine::Engine::Shutdown();
        engine::Templates::ClearCache();
        // The store is closed before its folder is deleted, so the next room opens its own from
        // disk.
        engine::Prefs::Close();
        engine::Physics2D::ResetSettings();
        std::filesystem::remove_all(dir);
        engine::Log::SetConsole(true);
    }

    // The prefix check gives every "fur." id the same idCall, so "fur.Trampoline" also gets
    // "rockinghorse"; any other id is its own idCall.
    static SpeakContent Speak(const std::string& id, ServiceType type) {
        SpeakContent s;
        s.id = id;
        s.idCall = id.rfind("fur.", 0) == 0 ? "rockinghorse" : id;
        s.serviceType = type;
        return s;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Frame(1.f / 60.f);
    }
    static void RunFor(float seconds) {
        // Unscaled time keeps moving while the game is paused, so the loop still ends. The small
        // allowance absorbs rounding in the summed steps, which could otherwise cost an extra
        // frame; a part frame rounds up, and zero seconds runs none.
        double end = engine::Time::unscaledTime + seconds - 1e-6;
        while (engine::Time::unscaledTime < end) engine::Engine::Frame(1.f / 60.f);
    }
    // A pet of the first skin, full size, at `pos`; its loop is not started.
    Character* AddPet(engine::Vec3 pos = {0, -3.2f, 0}) {
        // Going through the manager puts the pet in pets->listCharacter, so it counts when
        // requests are handed out.
        Character* pet = pets->CreateCharacter(pos);
        pet->SetupSkin(PetSkinSave("Coco", "pad_0"));
        pet->GetNode()->SetLocalScale(engine::Vec3::One());
        return pet;
    }

    std::filesystem::path dir;
    // These pointers are set by Build and not owned here; they must not be used after TearDown.
    engine::Camera* cam = nullptr;
    engine::Node *map = nullptr, *entry = nullptr, *left = nullptr, *right = nullptr, *ground = nullptr;
    engine::GridPathFinder* grid = nullptr;
    UIManager* hub = nullptr;
    StaticDataManager* data = nullptr;
    DynamicDataManager* save = nullptr;
    CharacterManager* pets = nullptr;
    PoolController* pools = nullptr;
    FurnitureManager* furniture = nullptr;
    TouchControl* touch = nullptr;
    GameManager* gm = nullptr;
};
