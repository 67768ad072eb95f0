/*
 * Exercises file loading against a small assets folder built on disk before each test and deleted
 * afterwards. Direct loads are checked on their return value, while background loads append to a
 * local list from callbacks that run only when a frame is driven, so a test has to call
 * Engine::Frame to see an answer. The root folder, the queue of pending requests, the lockstep
 * switch and the log counts are shared static state, which is why the fixture and the tests put
 * them back when they finish.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Start from a stopped engine and zeroed counts, so that the later check for zero errors
        // speaks for this test alone.
        Engine::Shutdown();
        Log::ResetCounts();
        Log::SetConsole(false);
        previous = Assets::Root();
        // The process id keeps test processes running at the same time out of each other's folder.
        // The folder is still removed first, because an id can be reused after a run that never
        // reached TearDown.
        root = std::filesystem::temp_directory_path() / ("pawcare-assets-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Data");
        std::filesystem::create_directories(root / "Sprites");
        // Each stream is a temporary that closes at the end of its statement, so the contents are
        // in the file before anything loads it.
        std::ofstream(root / "Data/PetData.json") << R"({"pets": 5})";
        std::ofstream(root / "Data/Notes.txt") << "plain";
        std::ofstream(root / "Sprites/paw.png") << "png";
        std::ofstream(root / "Sprites/paw.svg") << "<svg/>";
        // The slash is added on purpose: the first test expects Root to return the path without
        // it.
        Assets::SetRoot(root.string() + "/");
    }
    void TearDown() override {
        // Callbacks hold references to locals of the test body, which are gone by now, so waiting
        // requests are dropped before anything else is torn down.
        Assets::DropPending();
        Assets::SetRoot(previous);
        Engine::Shutdown();
        Log::SetConsole(true);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::string previous;
};

TEST_F(AssetsTest, FindsFilesByPathWithoutExtension) {
    EXPECT_EQ(Assets::Root(), root.string()) << "trailing slash trimmed";
    EXPECT_EQ(Assets::LoadText("Data/PetData").value_or(""), R"({"pets": 5})");
    EXPECT_EQ(Assets::LoadText("Data/Notes").value_or(""), "plain");
    EXPECT_EQ(Assets::LoadText("Data/PetData.json").value_or(""), R"({"pets": 5})");
    // Both paw.svg and paw.png exist, so the order of the extension list alone decides which one
    // is found. A path that already carries its extension, as below, ignores that order.
    EXPECT_EQ(Assets::Resolve("Sprites/paw", {".svg", ".png"}), (root / "Sprites/paw.svg").string())
        << "SVG first";
    EXPECT_EQ(Assets::Resolve("Sprites/paw.png", {".svg", ".png"}), (root / "Sprites/paw.png").string());
    // This has to stand before the lookup of a missing file, which writes to the log.
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);

    EXPECT_FALSE(Assets::LoadText("Data/Nothing"));
    EXPECT_TRUE(Log::Contains("Data/Nothing"));
    EXPECT_FALSE(Assets::Exists("Sprites/paw", {".jpg"}));
}

TEST_F(AssetsTest, BackgroundLoadsArriveOnALaterFrame) {
    std::vector<std::string> got;
    Assets::LoadTextAsync("Data/PetData",
                          [&](std::optional<std::string> t) { got.push_back(t.value_or("<none>")); });
    Assets::LoadTextAsync("Data/Missing",
                          [&](std::optional<std::string> t) { got.push_back(t.value_or("<none>")); });
    EXPECT_TRUE(got.empty()) << "never inside the call";
    EXPECT_EQ(Assets::PendingCount(), 2);
    // The worker needs a moment; bounded so a broken loader fails instead of hanging.
    for (int i = 0; i < 2000 && got.size() < 2; ++i) {
        // Answers are handed over inside Frame, and the 1 ms sleep gives the worker time between
        // frames. With at most 2000 rounds, the loop gives up after a little over two seconds of
        // sleeping.
        Engine::Frame(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], R"({"pets": 5})");
    EXPECT_EQ(got[1], "<none>");
    EXPECT_TRUE(Log::Contains("Data/Missing"));
    EXPECT_EQ(Assets::PendingCount(), 0);

    // A request made during a frame is not answered in that same frame's delivery.
    bool answered = false;
    Assets::LoadTextAsync("Data/Notes", [&](std::optional<std::string>) { answered = true; });
    // The request is dropped before any frame has run, so no delivery can come first. The 50
    // frames then give a wrongly kept request the chance to show itself.
    Assets::DropPending();
    for (int i = 0; i < 50; ++i) Engine::Frame(1.f / 60.f);
    EXPECT_FALSE(answered) << "dropped requests never call back";
}

// A folder named like an asset opens like a file and reports a size near 2^63; a huge file would fill
// memory. Both read as nothing, with the path logged, in the background too.
TEST_F(AssetsTest, FoldersAndHugeFilesReadAsNothing) {
    std::filesystem::create_directories(root / "Data/Folder.json");
    // Growing the file to one byte past the limit keeps the JSON at its start, so the refusal
    // comes from the size and not from missing content.
    std::filesystem::resize_file(root / "Data/PetData.json", Assets::kMaxFileBytes + 1);  // sparse
    EXPECT_FALSE(Assets::LoadText("Data/Folder.json"));
    EXPECT_FALSE(Assets::LoadText("Data/PetData"));
    std::vector<bool> got;
    // Lockstep makes the single frame below enough for both answers, with no polling loop.
    Assets::SetLockstep(true);
    Assets::LoadTextAsync("Data/Folder.json",
                          [&](std::optional<std::string> t) { got.push_back(t.has_value()); });
    Assets::LoadTextAsync("Data/PetData",
                          [&](std::optional<std::string> t) { got.push_back(t.has_value()); });
    Engine::Frame(1.f / 60.f);
    Assets::SetLockstep(false);
    // The list records whether a value arrived, not its text, so an empty string passed off as a
    // successful read would fail here.
    EXPECT_EQ(got, (std::vector<bool>{false, false}));
    EXPECT_TRUE(Log::Contains("Data/Folder.json"));
    EXPECT_TRUE(Log::Contains("Data/PetData"));
}

// Headless runs: however long the reads take, every answer comes on the very next frame, in order.
TEST_F(AssetsTest, InLockstepEveryLoadAnswersOnTheNextFrame) {
    Assets::SetLockstep(true);
    std::vector<std::string> got;
    // Repeating the round gives a slow read several chances to miss its frame or to arrive out of
    // order.
    for (int round = 0; round < 20; ++round) {
        got.clear();
        for (const char* path : {"Data/PetData", "Data/Notes", "Data/Missing"})
            Assets::LoadTextAsync(path,
                                  [&](std::optional<std::string> t) { got.push_back(t.value_or("-")); });
        ASSERT_TRUE(got.empty());
        Engine::Frame(1.f / 60.f);
        ASSERT_EQ(got, (std::vector<std::string>{R"({"pets": 5})", "plain", "-"})) << "round " << round;
    }
    Assets::SetLockstep(false);
}
