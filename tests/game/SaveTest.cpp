/*
 * Runs the save object against real files in a temporary data folder: number keys, balances, dates
 * and pet skins. A test stores through `save`, then checks the Prefs store or the file itself, or
 * calls Relaunch and reads the value back through a new save object. Relaunch replaces both `hub`
 * and `save`, so handlers and references taken from the old objects end with them. SetUp creates
 * the objects without loading; tests that need a loaded save call LoadData themselves.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/UIManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh install in a data folder of its own, with the save and the shared hub in the scene.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Shutdown();
        // mkdtemp writes the unique suffix over the X's in place, so this has to be a writable
        // array, not a pointer to the literal.
        char pattern[] = "/tmp/pawcare-save-XXXXXX";
        dir = mkdtemp(pattern);
        // Set before the components exist, so that nothing they read or store lands in an earlier
        // test's folder.
        Storage::SetDataFolder(dir.string());
        Log::ResetCounts();
        Log::SetConsole(false);
        hub = Node::Create("UIManager")->AddComponent<UIManager>();
        save = Node::Create("DynamicDataManager")->AddComponent<DynamicDataManager>();
    }
    void TearDown() override {
        Engine::Shutdown();
        // This action is static and outlives the save object. A callback left in it would refer to
        // locals of a finished test.
        DynamicDataManager::AcLoadDataAudio.Clear();
        Prefs::Close();
        fs::remove_all(dir);
        Log::SetConsole(true);
    }
    // The app closes and starts again: a new save object reads the store from disk.
    void Relaunch() {
        Engine::Shutdown();
        // Without closing the store, later reads could be answered from memory and would not show
        // that the values reached the disk.
        Prefs::Close();
        hub = Node::Create("UIManager")->AddComponent<UIManager>();
        save = Node::Create("DynamicDataManager")->AddComponent<DynamicDataManager>();
        save->LoadData();
    }

    fs::path dir;
    // Both belong to their nodes and are set anew when Relaunch has shut the engine down.
    UIManager* hub = nullptr;
    DynamicDataManager* save = nullptr;
};

TEST_F(SaveTest, AFreshInstallIsSeededOnceAndEverythingElseReadsEmpty) {
    int audioApplied = 0;
    // Checking the flag inside the callback pins the order: audio is applied during LoadData,
    // before the save counts as loaded.
    DynamicDataManager::AcLoadDataAudio.Reset([&] {
        audioApplied++;
        EXPECT_EQ(save->IsDataLoaded, false);
    });
    // The handlers are added before LoadData, so a balance event raised by loading would be
    // counted.
    int events = 0;
    save->OnNumCoinChange.Add([&] { events++; });
    save->OnNumHeartChange.Add([&] { events++; });

    save->LoadData();
    EXPECT_TRUE(save->IsDataLoaded);
    EXPECT_EQ(audioApplied, 1);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(save->NumCoin(), 0);
    EXPECT_EQ(save->NumHeart(), 0);
    EXPECT_EQ(save->LoadDataPrefs("firstsectiondata"), 1);
    EXPECT_EQ(save->LoadDataPrefs("adslockeat_cream"), 1);
    for (const char* key : {"NumCoin", "bgsound", "sfxsound", "vibration", "OpenGameCount", "rate", "askage",
                            "firstswipescreen", "completetutorial", "indexspeakcontent", "5.Mirin"})
        EXPECT_EQ(save->LoadDataPrefs(key), 0) << key;
    for (const std::string& game : {StaticClass::GameMemoryUI, StaticClass::GameDriveUI})
        EXPECT_EQ(save->LoadDataDateTime("timestart" + game), StaticClass::DATE_TIME_DEFAULT);
    // A missing number or date is normal on a fresh install: it reads as 0 or the default date
    // without a log entry.
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0);

    // The snack, once eaten, stays locked: seeding runs on the first launch only.
    save->SaveDataPrefs("adslockeat_cream", 0);
    Relaunch();
    EXPECT_EQ(save->LoadDataPrefs("adslockeat_cream"), 0);
    EXPECT_EQ(save->LoadDataPrefs("firstsectiondata"), 1);
}

TEST_F(SaveTest, BalancesRefuseNegativesAndRaiseTheirEventsOnEveryAcceptedSet) {
    save->LoadData();
    // Lets one loop put both balances through the same steps. The two Action members are
    // references into the current `save` and `hub`, so the table must not be used after Relaunch.
    struct Balance {
        const char* key;
        std::function<void(int)> set;
        std::function<int()> get;
        Action& changed;
        Action& notice;
    };
    const Balance balances[] = {
        {"NumCoin", [&](int v) { save->NumCoin(v); }, [&] { return save->NumCoin(); }, save->OnNumCoinChange,
         hub->NotiShop},
        {"NumHeart", [&](int v) { save->NumHeart(v); }, [&] { return save->NumHeart(); },
         save->OnNumHeartChange, hub->NotiClub},
    };
    for (const Balance& b : balances) {
        SCOPED_TRACE(b.key);
        std::string order;
        // Both handlers write to one string, which shows their order as well as their number: the
        // balance's own event comes before the hub's notice.
        b.changed.Add([&] { order += "change "; });
        b.notice.Add([&] { order += "notice "; });

        b.set(5);
        EXPECT_EQ(order, "change notice ");
        // A refused value leaves the 5 in memory and in the store, and raises neither event.
        b.set(-1);
        EXPECT_EQ(b.get(), 5);
        EXPECT_EQ(Prefs::GetInt(b.key), 5);
        EXPECT_EQ(order, "change notice ");
        order.clear();
        b.set(0);
        EXPECT_EQ(order, "change notice ");
        b.set(0);  // the same value again still stores and raises
        EXPECT_EQ(order, "change notice change notice ");
        EXPECT_EQ(Prefs::GetInt(b.key), 0);
        b.set(42);
        // The handlers hold a reference to `order`, which ends with this pass of the loop.
        b.changed.Clear();
        b.notice.Clear();
    }
    Relaunch();
    EXPECT_EQ(save->NumCoin(), 42);
    EXPECT_EQ(save->NumHeart(), 42);
}

TEST_F(SaveTest, DatesRoundTripToTheSecondAndUnreadableTextMeansNever) {
    save->LoadData();
    DateTime when = DateTime::FromParts(2024, 2, 29, 23, 59, 58).value();
    // 58.75 s must come back as 58, so the fraction is cut off and not rounded up to 59.
    save->SaveDataDateTime("timestartGameDriveUI", when.AddSeconds(0.75));  // fractions are not kept
    EXPECT_EQ(Prefs::GetString("timestartGameDriveUI"), "2/29/2024 11:59:58 PM");
    // The stored text has whole seconds, so the equality after the relaunch needs Now() to carry
    // no fraction.
    DateTime now = DateTime::Now();
    save->SaveDataDateTime("timestartGameMemoryUI", now);
    Relaunch();
    EXPECT_EQ(save->LoadDataDateTime("timestartGameDriveUI"), when);
    EXPECT_EQ(save->LoadDataDateTime("timestartGameMemoryUI"), now);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);

    // Written straight to Prefs, since the save object would store the date in its own
    // month/day/year form.
    Prefs::SetString("timestartGameDriveUI", "29.02.2024 23:59:58");  // another culture's form
    EXPECT_EQ(save->LoadDataDateTime("timestartGameDriveUI"), StaticClass::DATE_TIME_DEFAULT);
    // Unlike a missing date, unreadable text is logged, with its key, though both read as the
    // default.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
    EXPECT_TRUE(Log::Contains("timestartGameDriveUI"));
}

TEST_F(SaveTest, PetFilesHoldOneLineOfJsonSharedByEveryPetOfTheKind) {
    save->LoadData();
    save->SavePetData(PetSkinSave("Mirin", "pad_0"), "Mirin");
    save->SavePetData(PetSkinSave("Mirin", "pad_3"), "Mirin");  // a new nail design overwrites it whole
    // The whole text is compared, so the order of the fields and the lack of a final line break
    // matter too.
    EXPECT_EQ(ReadFile(dir / "Mirin.txt"), R"({"skinName":"Mirin","skinPad":"pad_3"})");
    save->SaveDataPrefs("5.Mirin", 2);
    Relaunch();

    // Two pets of the kind: both are dressed from the one file.
    ASSERT_EQ(save->LoadDataPrefs("5.Mirin"), 2);
    for (int pet = 0; pet < save->LoadDataPrefs("5.Mirin"); ++pet) {
        auto text = save->LoadPetData("Mirin");
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(PetSkinSave::FromJson(*text), PetSkinSave("Mirin", "pad_3"));
    }

    EXPECT_FALSE(save->LoadPetData("Coco").has_value());
    EXPECT_TRUE(Log::Contains("Save file not found in " + dir.string() + "/Coco.txt"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

TEST_F(SaveTest, ADamagedPetFileFallsBackToItsPreviousCopy) {
    save->SavePetData(PetSkinSave("Coco", "pad_1"), "Coco");
    save->SavePetData(PetSkinSave("Coco", "pad_2"), "Coco");
    // The temporary stream closes at the end of the statement, so the cut-off text is on disk
    // before the load. The second save above has left pad_1 as the previous copy.
    std::ofstream(dir / "Coco.txt") << R"({"skinName":"Coco","sk)";

    auto text = save->LoadPetData("Coco");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(PetSkinSave::FromJson(*text), PetSkinSave("Coco", "pad_1"));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);

    // Valid JSON without the skin's fields counts as damaged too. With the .bak file unreadable as
    // well, the load gives nothing and logs one error, which is not the one for a missing file.
    std::ofstream(dir / "Coco.txt") << "{}";
    std::ofstream(dir / "Coco.txt.bak") << "not json";
    EXPECT_FALSE(save->LoadPetData("Coco").has_value());
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_FALSE(Log::Contains("Save file not found"));
}

TEST_F(SaveTest, PetKeysThatWouldLeaveTheDataFolderAreRefused) {
    fs::create_directories(dir / "inner");
    // One level further down, "../Mirin" would land in `dir`, where the test can look for it and
    // TearDown removes it.
    Storage::SetDataFolder((dir / "inner").string());
    // The last key is built with its length of 6; without it the string would stop at the null
    // character and become the acceptable "Mi".
    const std::vector<std::string> keys = {"",           "..",         "../Mirin",
                                           "pets/Mirin", "/tmp/Mirin", std::string("Mi\0rin", 6)};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        Log::ResetCounts();
        save->SavePetData(PetSkinSave("Mirin", "pad_0"), key);
        EXPECT_FALSE(save->LoadPetData(key).has_value());
        // One error from the save and one from the load, as the counts start again for each key.
        EXPECT_EQ(Log::Count(LogLevel::Error), 2);
        EXPECT_FALSE(Log::Contains("Save file not found"));
    }
    EXPECT_FALSE(fs::exists(dir / "Mirin.txt"));
    EXPECT_FALSE(fs::exists("/tmp/Mirin.txt"));
    EXPECT_TRUE(fs::is_empty(dir / "inner"));
}

}  // namespace
