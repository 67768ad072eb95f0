/*
 * Drives the static data loader over the shipped JSON files and over copies in which one file is
 * broken or removed, then checks the records, the references between data sets and the logged
 * messages. Each test gets a StaticDataManager on a fresh node; Load starts its LoadData routine
 * and steps engine frames until IsDataLoaded turns true. The engine, the asset root and the log
 * are reached through static calls, so the fixture brings them to a known state around each test.
 * Tests that break data point the asset root at a scratch copy before loading, which leaves the
 * shipped folder untouched.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Storage.h"
#include "game/foundation/StaticDataManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Shutdown();
        Assets::DropPending();
        Assets::SetRoot(PAWCARE_ASSETS_DIR);
        // Reset after the shutdown and the root change, so that whatever those steps log does not
        // count towards the zero warnings and errors a test may expect.
        Log::ResetCounts();
        Log::SetConsole(false);
        data = Node::Create("StaticDataManager")->AddComponent<StaticDataManager>();
    }
    void TearDown() override {
        Engine::Shutdown();
        Assets::DropPending();
        // CopyShippedData may have moved the root, so it goes back to the shipped folder before
        // the scratch folder is deleted.
        Assets::SetRoot(PAWCARE_ASSETS_DIR);
        // Empty when no copy was made, or when the case loop has already removed its copy.
        if (!scratch.empty()) fs::remove_all(scratch);
        Log::SetConsole(true);
    }
    // Runs the loading routine to its end.
    void Load() {
        data->StartRoutine(data->LoadData());
        RunUntilLoaded();
    }
    // Steps frames because the routine only advances with them. The bound of 5000 turns a load
    // that never ends into a failed check instead of a hang, so callers have to test IsDataLoaded
    // themselves. The first 20 frames run without sleeping; the other 4980 sleep 0.2 ms each,
    // about one second at worst.
    void RunUntilLoaded() {
        int frames = 0;
        while (!data->IsDataLoaded && frames < 5000) {
            Engine::Frame(1.f / 60);
            if (++frames > 20) usleep(200);  // let the reader thread catch up on a busy machine
        }
    }
    // A copy of the shipped data to break.
    fs::path CopyShippedData() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal. The path assigned from it holds its own copy of the text, which
        // outlives the array.
        char pattern[] = "/tmp/pawcare-data-XXXXXX";
        scratch = mkdtemp(pattern);
        // Without the recursive option this copies the files directly inside Data and does not
        // descend into subfolders.
        fs::copy(fs::path(PAWCARE_ASSETS_DIR) / "Data", scratch / "Data");
        // The root is the folder above Data, since asset names such as "Data/PetData.json" carry
        // that part themselves.
        Assets::SetRoot(scratch.string());
        return scratch / "Data";
    }

    // Belongs to its node, not to the fixture; it has to be fetched again after an engine
    // shutdown, as the case loop does.
    StaticDataManager* data = nullptr;
    // Set only while a temporary copy exists; TearDown uses it to decide whether there is
    // something to delete.
    fs::path scratch;
};

TEST_F(DataTest, TheShippedAssetsLoadOneAFrameWithNothingToReport) {
    data->StartRoutine(data->LoadData());
    // After eight frames the load must still be under way, which shows that the work is spread
    // over frames and not done in one go.
    for (int i = 0; i < 8; ++i) Engine::Frame(1.f / 60);
    EXPECT_FALSE(data->IsDataLoaded);
    RunUntilLoaded();
    ASSERT_TRUE(data->IsDataLoaded);
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0) << Log::History();
    // The shipped content; adding records changes these figures and nothing else.
    const std::pair<const char*, size_t> counts[] = {
        {"PillAndBacteriaList", data->pillAndBacteriaData.PillAndBacteriaList.size()},
        {"ServiceList", data->serviceData.ServiceList.size()},
        {"EmojiList", data->serviceData.EmojiList.size()},
        {"FurnitureList", data->serviceData.FurnitureList.size()},
        {"listFurniture", data->furnitureData.listFurniture.size()},
        {"listPet", data->petData.listPet.size()},
        {"PadList", data->padData.PadList.size()},
        {"listAudioBGM", data->audioData.listAudioBGM.size()},
        {"listAudioSFX", data->audioData.listAudioSFX.size()},
        {"listMap", data->driveData.listMap.size()},
        {"listDecor", data->driveData.listDecor.size()},
        {"listSpeakContent", data->speakData.listSpeakContent.size()},
        {"listEmoji", data->speakData.listEmoji.size()},
    };
    // Matched to counts by position, and the loop runs to the size of counts, so a row added there
    // needs its figure at the same place here.
    const size_t expected[] = {4, 8, 8, 5, 7, 6, 7, 3, 48, 3, 3, 16, 8};
    for (size_t i = 0; i < std::size(counts); ++i)
        EXPECT_EQ(counts[i].second, expected[i]) << counts[i].first;

    // A second run replaces every field again.
    data->petData.listPet.clear();
    // RunUntilLoaded returns at once while the flag is true, so without this line the check below
    // would look at the emptied list before the second run had refilled it.
    data->IsDataLoaded = false;
    Load();
    EXPECT_FALSE(data->petData.listPet.empty());
}

TEST_F(DataTest, TheShippedContentHasWhatTheGameReliesOn) {
    Load();
    const auto& pets = data->petData.listPet;
    // Guards the fixed index below. The pet is found by position, so reordering listPet in the
    // data breaks the lookup even when no record is lost.
    ASSERT_GE(pets.size(), 5u);
    EXPECT_EQ(pets[4].id, "5.Mirin");  // the drive game's pet
    std::set<std::string> padIds;
    for (auto& pad : data->padData.PadList) {
        padIds.insert(pad.id);
        EXPECT_EQ(pad.sprPad.size(), 5u) << pad.id;
        EXPECT_EQ(pad.sprPaintJars.size(), 3u) << pad.id;
    }
    ASSERT_FALSE(padIds.empty());
    // insert reports false for a value already present, so the one call in the loop both collects
    // the names and catches a repeat.
    std::set<std::string> saveFiles;
    for (auto& pet : pets) {
        EXPECT_TRUE(padIds.count(pet.skin.skinPad)) << pet.id;
        EXPECT_TRUE(saveFiles.insert(pet.skin.skinName).second) << "two kinds share a save file: " << pet.id;
    }
    EXPECT_EQ(data->PetIds().size(), pets.size());

    std::vector<std::string> furniture = data->FurnitureIds();
    // Furniture and pet ids share one set of preference keys. The set starts with the furniture
    // ids, so a pet id fails if it matches either a piece or an earlier pet.
    std::set<std::string> keys(furniture.begin(), furniture.end());
    for (auto& id : data->PetIds())
        EXPECT_TRUE(keys.insert(id).second) << "preferences key used twice: " << id;
    std::set<std::string> names;
    for (auto& f : data->furnitureData.listFurniture) names.insert(f.name);
    for (const char* station : {"RockingHorse", "Seat", "Trampoline"}) EXPECT_TRUE(names.count(station));

    EXPECT_GE(data->pillAndBacteriaData.PillAndBacteriaList.size(), 3u);

    std::set<std::string> services, snacks;
    for (auto& c : data->speakData.listSpeakContent) {
        if (c.serviceType == ServiceType::service) services.insert(c.id);
        if (c.serviceType == ServiceType::snacks) snacks.insert(c.id);
        if (c.serviceType == ServiceType::furniture) {
            EXPECT_TRUE(std::count(furniture.begin(), furniture.end(), c.id)) << c.id;
        }
    }
    // Compared as whole sets, so an id added to the data fails just like one removed. The spelling
    // has to match letter for letter, "treament" included.
    EXPECT_EQ(services, (std::set<std::string>{"fever", "nail", "mask", "clear", "brushteeth", "eat",
                                               "endoscopic", "treament"}));
    EXPECT_EQ(snacks, (std::set<std::string>{"popcorn", "milkshake", "icecream"}));
    ASSERT_FALSE(data->speakData.listEmoji.empty());
    for (auto& e : data->speakData.listEmoji) EXPECT_EQ(e.serviceType, ServiceType::emoji);

    EXPECT_EQ(data->audioData.listAudioBGM,
              (std::vector<std::string>{"Audio/BGM/bgm_0", "Audio/BGM/bgm_1", "Audio/BGM/bgm_2"}));
    ASSERT_EQ(data->audioData.listAudioSFX.size(), 48u);
    // The position in the list has to equal the number in the name, padded to two digits: index 7
    // must hold "Audio/SFX/sfx_07".
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(data->audioData.listAudioSFX[i], fmt::format("Audio/SFX/sfx_{:02}", i));

    ASSERT_FALSE(data->driveData.listMap.empty());
    ASSERT_FALSE(data->driveData.listDecor.empty());
    for (auto& track : data->driveData.listMap) {
        SCOPED_TRACE(track.nameMap);
        // Collects the obstacle lanes for each x. There are three lanes, so obstacles in lanes 0
        // and 2 at the same x give a size of 2 and pass, while a third in lane 1 fails. The keys
        // are exact floats: obstacles at 12 and 12.5 count as separate places.
        std::map<float, std::set<int>> blocked;
        std::set<int> finishLanes;
        for (auto& o : track.objects) {
            EXPECT_GE(o.x, track.startX);
            EXPECT_LE(o.x, track.finishX);
            if (o.typeObject == TypeObject::Obstacle) blocked[o.x].insert(o.lane);
            // Only finish objects exactly at finishX count, and all three lanes need one, so the
            // line is met whichever lane the pet is in.
            if (o.typeObject == TypeObject::Finish && o.x == track.finishX) finishLanes.insert(o.lane);
        }
        for (auto& [x, lanes] : blocked) EXPECT_LT(lanes.size(), 3u) << "no way past x = " << x;
        EXPECT_EQ(finishLanes.size(), 3u);
    }
}

TEST_F(DataTest, ProblemsNameTheFileAndLeaveTheRestLoaded) {
    struct Case {
        const char* what;
        const char* file;  // below Data/; null content removes it
        const char* content;
        // Pieces of text that must each appear in the log; further messages do not fail the case.
        std::vector<std::string> logged;
        // Runs on the manager once loading has ended, to show what was kept from the broken file
        // and from the others.
        std::function<void(const StaticDataManager&)> check;
    };
    const Case cases[] = {
        {"missing asset",
         "PetData.json",
         nullptr,
         {"Data asset \"Data/PetData.json\": expected a file under", "found none; it stays empty"},
         [](const StaticDataManager& m) {
             EXPECT_TRUE(m.petData.listPet.empty());
             EXPECT_FALSE(m.furnitureData.listFurniture.empty());
             EXPECT_FALSE(m.speakData.listSpeakContent.empty());
         }},
        {"malformed asset",
         "FurnitureData.json",
         "{\"listFurniture\": [{\"name\": }]}",
         {"Data asset \"Data/FurnitureData.json\": expected valid JSON, found parse error at line 1, column "
          "29",
          "; not read"},
         [](const StaticDataManager& m) {
             EXPECT_TRUE(m.furnitureData.listFurniture.empty());
             EXPECT_FALSE(m.petData.listPet.empty());
         }},
        {"not an object",
         "AudioData.json",
         "[1, 2]",
         {"Data asset \"Data/AudioData.json\": expected an object, found [1,2]"},
         [](const StaticDataManager& m) { EXPECT_TRUE(m.audioData.listAudioSFX.empty()); }},
        {"wrong field type",
         "PetData.json",
         R"({"listPet": [{"name": "A", "id": "1.A", "price": 3, "skin": {"skinName": "A", "skinPad": "pad_0"}},
                         {"name": "B", "id": "2.B", "price": "cheap", "skin": {"skinName": "B", "skinPad": "pad_0"}},
                         {"name": "C", "id": "1.A", "skin": {"skinName": "../C", "skinPad": "pad_0"}}]})",
         {"Data asset \"Data/PetData.json\": listPet[1].price: expected a whole number, found \"cheap\"",
          "listPet[2].id: expected an id not used before, found \"1.A\"",
          "listPet[2].skin.skinName: expected a name that can name a save file, found \"../C\""},
         [](const StaticDataManager& m) {
             // A bad value does not drop its record: all three pets stay, "cheap" leaves the price
             // at 0, and the repeated id and the unusable skinName are reported.
             ASSERT_EQ(m.petData.listPet.size(), 3u);
             EXPECT_EQ(m.petData.listPet[0].price, 3);
             EXPECT_EQ(m.petData.listPet[1].price, 0);
         }},
        {"bad enumeration and lane",
         "DriveData.json",
         R"({"listMap": [{"nameMap": "m", "startX": 0, "finishX": 10,
                          "objects": [{"typeObject": "Rock", "lane": 3, "x": 2, "sprite": "Sprites/Drive/r"}]}],
             "listDecor": []})",
         {"listMap[0].objects[0].typeObject: expected one of Obstacle, Heart, Finish, found \"Rock\"",
          "listMap[0].objects[0].lane: expected 0, 1 or 2, found 3"},
         [](const StaticDataManager& m) { EXPECT_EQ(m.driveData.listMap.size(), 1u); }},
        {"tunables override the defaults",
         "StaticGameData.json",
         R"({"timeSpeakBoxEmoji": 3, "velocityPets": 2})",
         {"Data asset \"Data/StaticGameData.json\": velocityPets: expected a known field, found an unknown "
          "one"},
         [](const StaticDataManager& m) {
             // Starts from the defaults and changes one field, so the comparison also proves that
             // the unknown velocityPets altered nothing else.
             StaticGameData expected;
             expected.timeSpeakBoxEmoji = 3;
             EXPECT_EQ(m.staticGameData, expected);
         }},
    };
    // Each case gets a new engine, log count, manager and copy of the data, so neither records nor
    // messages of one case can satisfy the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Shutdown();
        Log::ResetCounts();
        data = Node::Create("StaticDataManager")->AddComponent<StaticDataManager>();
        fs::path folder = CopyShippedData();
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before Load reads the file.
        if (c.content)
            std::ofstream(folder / c.file, std::ios::trunc) << c.content;
        else
            fs::remove(folder / c.file);

        Load();
        // Loading has to finish even with a broken file. If this fails the test returns here, and
        // TearDown removes the copy because scratch is still set.
        ASSERT_TRUE(data->IsDataLoaded);
        for (auto& text : c.logged) EXPECT_TRUE(Log::Contains(text)) << text << "\n" << Log::History();
        c.check(*data);
        fs::remove_all(scratch);
        scratch.clear();
    }
}

}  // namespace
