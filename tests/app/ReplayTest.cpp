/*
 * Checks the replay format and the input hook that sees each finger event. The format tests need
 * exact results, because a replay repeats a game only if bytes and positions survive the file
 * unchanged. The replayer tests write small files to a temporary folder, load them and look at the
 * error text or at the restored save. The hook test drives the static Input directly and has to
 * take its hook off again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/ReplayFormat.h"
#include "app/Replayer.h"
#include "engine/input/Input.h"

using namespace pawcare;
using engine::Vec2;

namespace {

std::string TempPath(const std::string& name) {
    // The process id is in the folder's name, so test runs side by side do not write over each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("pawcare-replay-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(ReplayFormat, Base64RoundTripsAnyBytes) {
    // Lengths 0 to 4 cover each padding case and the step into a second group. The explicit length
    // 4 keeps the leading zero byte, at which a plain C string would end.
    const std::string cases[] = {"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10\x80", 4), "PREFS 2\n"};
    for (const std::string& bytes : cases) {
        std::string back;
        ASSERT_TRUE(ReplayFormat::FromBase64(ReplayFormat::Base64(bytes), back));
        EXPECT_EQ(back, bytes);
    }
    EXPECT_EQ(ReplayFormat::Base64("abc"), "YWJj");
    EXPECT_EQ(ReplayFormat::Base64("ab"), "YWI=");
    std::string out;
    // In turn: a length that is no multiple of four, padding before the end, a character outside
    // the alphabet, nothing but padding, and padding in the middle of the text.
    for (const char* bad : {"YWJ", "YW=j", "Y$Jj", "====", "YWI=YWI="})
        EXPECT_FALSE(ReplayFormat::FromBase64(bad, out)) << bad;
}

// A recorded position must come back as the very same float, or a replayed throw lands elsewhere.
TEST(ReplayFormat, ReferencePixelsComeBackExactly) {
    // A fixed seed makes the same positions on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    const Vec2 screens[] = {{1920, 1080}, {1280, 720}, {2340, 1080}, {1000, 1000}, {2560, 1600}};
    for (Vec2 size : screens) {
        // Positions reach 50 pixels past each edge, so fingers outside the screen must round-trip
        // as well.
        std::uniform_real_distribution<float> x(-50, size.x + 50), y(-50, size.y + 50);
        for (int i = 0; i < 2000; ++i) {
            Vec2 p{x(rng), y(rng)};
            double rx = 0, ry = 0;
            ReplayFormat::ToReference(p, size, rx, ry);
            // As the file writes them: the shortest text that reads back as the same double.
            rx = std::stod(nlohmann::json(rx).dump());
            ry = std::stod(nlohmann::json(ry).dump());
            Vec2 back = ReplayFormat::FromReference(rx, ry, size);
            // Exact equality is meant here: a tolerance would hide the very drift this test looks
            // for.
            ASSERT_EQ(back.x, p.x) << size.x << "x" << size.y;
            ASSERT_EQ(back.y, p.y) << size.x << "x" << size.y;
        }
    }
    double rx = 0, ry = 0;
    // Reference space is 1920 by 1080: 640 of 1280 is half the width, so 960, and 360 of 720 is
    // half the height, so 540.
    ReplayFormat::ToReference({640, 360}, {1280, 720}, rx, ry);
    EXPECT_DOUBLE_EQ(rx, 960);
    EXPECT_DOUBLE_EQ(ry, 540);
}

TEST(Replayer, RefusesFilesThatAreNoRecord) {
    const std::string header =
        R"({"pawcareReplay":1,"seed":7,"headless":true,"clock":1772355600.0,"screen":[1920,1080]})"
        "\n";
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "empty: not a replay file"},
        {"not JSON", "tap 1,2\n", ":1: not a JSON object"},
        {"no header",
         R"({"f":1,"focus":true})"
         "\n",
         ":1: not a replay file"},
        {"other version",
         R"({"pawcareReplay":9,"seed":1})"
         "\n",
         ":1: version 9 of the format"},
        {"header lacks the screen",
         R"({"pawcareReplay":1,"seed":1,"headless":true,"clock":0})"
         "\n",
         ":1: the header needs seed, headless, clock and screen"},
        {"a phase of its own",
         header + R"({"f":3,"finger":1,"phase":"hover","x":1,"y":2})"
                  "\n",
         ":2: a finger needs a whole-number id, a phase"},
        {"frames going back",
         header + R"({"f":9,"focus":false})"
                  "\n"
                  R"({"f":3,"focus":true})"
                  "\n",
         ":3: frame 3 comes after frame 9"},
        {"a save file outside the folder",
         header + R"({"file":"../prefs","base64":""})"
                  "\n",
         ":2: a save file needs a plain file name"},
        {"a save file that is not base64",
         header + R"({"file":"prefs","base64":"%%"})"
                  "\n",
         ":2: a save file's content is not base64"},
        {"an unknown event",
         header + R"({"f":1,"jump":true})"
                  "\n",
         ":2: not an event this game records"},
        {"a bad pref",
         header + R"({"f":1,"pref":"NumCoin","int":"many"})"
                  "\n",
         ":2: a pref needs a key"},
        {"lines past the end",
         header + R"({"f":10,"focus":true})"
                  "\n"
                  R"({"end":5})"
                  "\n",
         "it ends at frame 5 but has lines for frame 10"},
    };
    for (const Case& c : cases) {
        std::string path = TempPath("bad.replay");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Load opens it. Truncating clears the previous case from the same file.
        std::ofstream(path, std::ios::trunc) << c.text;
        Replayer r;
        std::string error;
        EXPECT_FALSE(r.Load(path, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(Replayer().Load(TempPath("missing.replay"), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST(Replayer, RestoresTheSaveOnlyIntoAnEmptyFolder) {
    std::string path = TempPath("good.replay");
    std::ofstream(path, std::ios::trunc)
        << R"({"pawcareReplay":1,"seed":7,"headless":true,"clock":1772355600.0,"screen":[1280,720]})"
           "\n"
        << R"({"file":"Coco.txt","base64":")" << ReplayFormat::Base64("{\"skin\":1}") << "\"}\n"
        << R"({"f":2,"finger":101,"phase":"down","x":960,"y":540})"
           "\n"
           R"({"end":4})"
           "\n";
    Replayer r;
    std::string error;
    ASSERT_TRUE(r.Load(path, error)) << error;
    EXPECT_EQ(r.Seed(), 7u);
    EXPECT_EQ(r.Screen().x, 1280);

    std::string folder = TempPath("restored");
    // A folder left over from before would make the first Restore refuse, since it accepts only an
    // empty one.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(r.Restore(folder, error)) << error;
    std::ifstream in(folder + "/Coco.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"skin\":1}");
    // A second restore would write over what is there now: refused.
    EXPECT_FALSE(r.Restore(folder, error));
    EXPECT_NE(error.find("is not empty"), std::string::npos) << error;
}

TEST(InputHook, SeesEveryChangeAndMayDropIt) {
    using engine::Input;
    using Kind = engine::InputEvent::Kind;
    std::vector<Kind> seen;
    Input::SetHook([&](const engine::InputEvent& e) {
        // Returning false drops the event: finger 7 is still noted in `seen`, but its touch never
        // reaches Input.
        seen.push_back(e.kind);
        return e.fingerId != 7;
    });
    Input::BeginFrame();
    Input::FingerDown(3, {10, 10});
    Input::FingerDown(7, {20, 20});
    Input::FingerMove(3, {12, 10});
    // With `true` as the last argument the finger's end is reported as Cancel, as the expected
    // list shows.
    Input::FingerUp(3, {12, 10}, true);
    Input::CancelAll();
    // The hook holds `seen` by reference, so it must come off before the test returns.
    Input::SetHook(nullptr);
    EXPECT_EQ(seen, (std::vector<Kind>{Kind::FrameStart, Kind::Down, Kind::Down, Kind::Move, Kind::Cancel,
                                       Kind::CancelAll}));
    // A cancelled finger can still be looked up within its frame; the next BeginFrame clears it,
    // which brings the touch count to 0.
    EXPECT_NE(Input::Find(3), nullptr);
    EXPECT_EQ(Input::Find(7), nullptr);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
