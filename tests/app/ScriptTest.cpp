/*
 * Tests the script language from text to effect: parsing lines into commands, evaluating
 * conditions against the state picture, and running commands as finger input on a live UI. The
 * parse tests need no engine. The others share a fixture that restarts the engine, points storage
 * at a temporary folder and plays scripts frame by frame at a fixed step. Since the engine,
 * storage, log and reachability are all static, what one test sets lasts into the next unless
 * TearDown undoes it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/harness/StatePicture.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvent.h"
#include "platform/Reachability.h"

using namespace pawcare;
using engine::Vec2;

namespace {

using K = Command::Kind;

TEST(ScriptParse, ReadsEveryCommand) {
    ScriptParse p = ParseScript(R"(# a comment line
pref numCoin 5
pref-string name "Tom Cat"   # trailing comment
offline on
wait 1.5
tap 960,540
drag node:Pet node:Room/Bowl 0.25
drag 10,20 30,40
press node:"Play Btn"
move 100,100 0.2
release
wait-until screen GamePlayUI open timeout 3
wait-until coins >= 3
screenshot "out dir/shot.png"
background
foreground
expect not log "Oops # not a comment"
expect pets[0].state == "Free"
clock +3600
clock -90.5
tap node:SCREEN//Footer//CloseBtn
monkey 90
)",
                                "s.txt");
    ASSERT_EQ(p.error, "");
    const auto& c = p.script.commands;
    ASSERT_EQ(c.size(), 21u);
    EXPECT_EQ(c[20].kind, K::Monkey);
    EXPECT_DOUBLE_EQ(c[20].seconds, 90);
    EXPECT_EQ(c[17].kind, K::Clock);
    // A clock change keeps its sign: +3600 is stored as 3600 and -90.5 as a negative number of
    // seconds.
    EXPECT_DOUBLE_EQ(c[17].seconds, 3600);
    EXPECT_DOUBLE_EQ(c[18].seconds, -90.5);
    EXPECT_EQ(c[19].targets[0].path, "SCREEN//Footer//CloseBtn");
    EXPECT_EQ(c[0].kind, K::Pref);
    EXPECT_EQ(c[0].key, "numCoin");
    EXPECT_EQ(c[0].number, 5);
    EXPECT_EQ(c[1].text, "Tom Cat");
    EXPECT_EQ(c[1].line, 3);
    EXPECT_TRUE(c[2].on);
    EXPECT_DOUBLE_EQ(c[3].seconds, 1.5);
    EXPECT_FALSE(c[4].targets[0].isNode);
    EXPECT_EQ(c[4].targets[0].point, (Vec2{960, 540}));
    EXPECT_EQ(c[5].targets[1].path, "Room/Bowl");
    EXPECT_DOUBLE_EQ(c[5].seconds, 0.25);
    // The second drag gives no duration, so the default applies; the first one's 0.25 is kept.
    EXPECT_DOUBLE_EQ(c[6].seconds, kDefaultDragSeconds);
    EXPECT_EQ(c[7].targets[0].path, "Play Btn");
    EXPECT_DOUBLE_EQ(c[8].seconds, 0.2);
    EXPECT_EQ(c[10].condition.kind, Condition::Kind::ScreenOpen);
    EXPECT_DOUBLE_EQ(c[10].seconds, 3);
    // The condition's source stops before `timeout 3`, which belongs to the command and is stored
    // in its seconds.
    EXPECT_EQ(c[10].condition.source, "screen GamePlayUI open");
    EXPECT_DOUBLE_EQ(c[11].seconds, kDefaultWaitUntilTimeout);
    EXPECT_EQ(c[11].condition.op, Condition::Op::Ge);
    EXPECT_EQ(c[12].text, "out dir/shot.png");
    EXPECT_EQ(c[15].condition.kind, Condition::Kind::LogContains);
    EXPECT_TRUE(c[15].condition.negate);
    // A # within quotes is text, while the one after "Tom Cat" above starts a comment.
    EXPECT_EQ(c[15].condition.name, "Oops # not a comment");
    // An index in brackets is rewritten as a dotted step, so pets[0].state and pets.0.state are
    // the same path.
    EXPECT_EQ(c[16].condition.name, "pets.0.state");
    EXPECT_EQ(c[16].condition.valueKind, Condition::Value::String);
    EXPECT_EQ(c[16].source, "expect pets[0].state == \"Free\"");
}

TEST(ScriptParse, MalformedLinesAreNamedWithFileAndLine) {
    struct Case {
        std::string script;
        int line;
        std::string message;
    };
    // The parser follows the finger from line to line: a move or release with no press before it,
    // and a tap, press or monkey while one is held, fail before a frame has run. Numbers must be
    // finite, so nan, inf and the overflowing 1e999 are refused, and a clock change must carry
    // exactly one sign.
    const std::vector<Case> cases = {
        {"wait 1\ntapp 1,2", 2, "unknown command 'tapp'"},
        {"wait soon", 1, "'soon' is not a number of seconds"},
        {"wait -1", 1, "not a number of seconds"},
        {"wait nan", 1, "not a number of seconds"},
        {"wait inf", 1, "not a number of seconds"},
        {"tap 1e999,2", 1, "is not a target"},
        {"tap", 1, "write it as: tap TARGET"},
        {"tap 12", 1, "'12' is not a target"},
        {"tap node:", 1, "node: needs a node name"},
        {"drag 1,2", 1, "drag TARGET TARGET [SECONDS]"},
        {"drag 1,2 3,4 fast", 1, "'fast' is not a number"},
        {"release", 1, "release needs a finger down"},
        {"move 1,2", 1, "move needs a finger down"},
        {"press 1,2\ntap 3,4", 2, "already down"},
        {"press 1,2\npress 3,4", 2, "already down"},
        {"tap \"1,2", 1, "not closed"},
        {"pref coins lots", 1, "not a whole number"},
        {"pref coins", 1, "pref KEY INTEGER"},
        {"offline maybe", 1, "offline on|off"},
        {"expect", 1, "a condition is missing"},
        {"expect coins ~ 3", 1, "not a comparison"},
        {"expect coins >= lots", 1, "'lots' is not a number"},
        {"expect name < \"a\"", 1, "only numbers"},
        {"expect screen Shop", 1, "screen NAME open|closed"},
        {"expect node Pet visible", 1, "node PATH active|inactive|exists"},
        {"expect hello", 1, "'hello' is not a condition"},
        {"wait-until coins > 1 timeout never", 1, "'never' is not a number"},
        {"screenshot", 1, "screenshot FILE"},
        {"clock 3600", 1, "'3600' is not a clock change"},
        {"clock +soon", 1, "'+soon' is not a clock change"},
        {"clock --5", 1, "not a clock change"},
        {"clock", 1, "clock +SECONDS|-SECONDS"},
        {"tap node:SCREEN//", 1, "a name on each side of //"},
        {"monkey", 1, "monkey SECONDS"},
        {"monkey long", 1, "'long' is not a number of seconds"},
        {"press 1,2\nmonkey 10", 2, "already down"},
        {"expect node A///B active", 1, "a name on each side of //"},
    };
    for (auto& c : cases) {
        ScriptParse p = ParseScript(c.script, "bad.txt");
        EXPECT_EQ(p.errorLine, c.line) << c.script;
        // Finding the prefix at position 0 means the message starts with it, so file and line come
        // first, as in "bad.txt:2: ".
        EXPECT_EQ(p.error.rfind("bad.txt:" + std::to_string(c.line) + ": ", 0), 0u) << p.error;
        EXPECT_NE(p.error.find(c.message), std::string::npos) << c.script << " -> " << p.error;
    }
    EXPECT_NE(LoadScript("/nonexistent/script.txt").error.find("cannot be read"), std::string::npos);
}

// Tests that drive the engine: frames, a picture with game sections, nodes to tap.
class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shuts down whatever an earlier test left running, so that nodes and frame count start
        // afresh.
        engine::Engine::Shutdown();
        engine::Log::ResetCounts();
        engine::Log::SetConsole(false);
        engine::Templates::ClearCache();
        // One folder per process, so that parallel runs do not share saves; TearDown deletes it.
        dir_ = std::filesystem::temp_directory_path() / ("pawcare_harness_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::Storage::SetDataFolder(dir_.string());
        // The coordinates in these tests count on this size: the screen's centre is 960,540.
        engine::Application::SetScreenSize(1920, 1080);
    }
    void TearDown() override {
        engine::StatePicture::RemoveSection("coins");
        engine::StatePicture::RemoveSection("screens");
        engine::StatePicture::RemoveSection("pets");
        engine::Engine::Shutdown();
        // The store is closed before its folder is deleted.
        engine::Prefs::Close();
        std::filesystem::remove_all(dir_);
        // A script's `offline on` outlives its runner, so it is lifted here for the tests that
        // follow.
        platform::Reachability::SetForcedOffline(false);
        engine::Log::SetConsole(true);
    }
    static ScriptRunner Runner(const std::string& text) {
        ScriptParse p = ParseScript(text, "t.txt");
        // EXPECT and not ASSERT, because ASSERT returns from the function without a value and does
        // not compile where one is due.
        EXPECT_EQ(p.error, "");
        return ScriptRunner(std::move(p.script));
    }
    // Frames as the app runs them: the finger queue turns over, the script steps, the engine runs.
    static int Play(ScriptRunner& r, int maxFrames = 2000) {
        int frames = 0;
        // The cap ends a script that never finishes: 2000 frames of 1/60 s are about 33 s of game
        // time. A test that reaches it gets 2000 back and no failure from here.
        while (!r.Finished() && frames < maxFrames) {
            engine::Input::BeginFrame();
            r.Step();
            engine::Engine::Frame(1.f / 60.f);
            frames++;
        }
        return frames;
    }
    std::filesystem::path dir_;
};

TEST_F(HarnessTest, ConditionsReadThePicture) {
    engine::StatePicture::AddSection("coins", [] { return 3; });
    engine::StatePicture::AddSection("screens", [] {
        return nlohmann::json{{"Menu", {"GamePlayUI"}}, {"Popup", nlohmann::json::array()}};
    });
    engine::StatePicture::AddSection("pets", [] {
        return nlohmann::json::array({{{"name", "Cat"}, {"state", "Free"}, {"position", {1.5, 2}}}});
    });
    engine::Node::Create("Hidden")->SetActive(false);
    engine::Log::Info("Yum, a cookie");
    struct Case {
        const char* condition;
        bool holds;
    };
    // A path step may be an index or the name of an array's entry: pets.Cat finds the entry whose
    // name is Cat, and pets[0].position.1 reads 2 from {1.5, 2}. A screen counts as closed when no
    // list holds it, so the unknown ShopUI is closed and not an error.
    const std::vector<Case> cases = {
        {"coins >= 3", true},
        {"coins > 3", false},
        {"coins == 3", true},
        {"coins != 3", false},
        {"hearts == 0", false},  // missing keys hold no comparison
        {"screen GamePlayUI open", true},
        {"screen ShopUI open", false},
        {"screen ShopUI closed", true},
        {"pets.Cat.state == \"Free\"", true},
        {"pets[0].position.1 < 2.5", true},
        {"count(pets) == 1", true},
        {"log \"Yum\"", true},
        {"not log Yuck", true},
        {"node Hidden inactive", true},
        {"node Hidden active", false},
        {"node Hidden exists", true},
        {"node Nobody exists", false},
        {"frames >= 0", true},
        {"online == true", true},
    };
    // Added before the loop evaluates the conditions. TearDown does not know this section, so the
    // test removes it itself at the end.
    engine::StatePicture::AddSection("online", [] { return platform::Reachability::IsOnline(); });
    for (auto& c : cases) {
        Condition cond;
        // An empty string from ParseCondition means the text was understood.
        ASSERT_EQ(ParseCondition(c.condition, cond), "") << c.condition;
        EXPECT_EQ(EvaluateCondition(cond).holds, c.holds)
            << c.condition << ": " << EvaluateCondition(cond).detail;
    }
    Condition cond;
    ParseCondition("coins >= 5", cond);
    // The detail gives the value found and not the one wanted; failure messages put it in
    // brackets.
    EXPECT_EQ(EvaluateCondition(cond).detail, "coins is 3");
    engine::StatePicture::RemoveSection("online");
}

TEST_F(HarnessTest, TapsAndDragsReachTheUiAsFingers) {
    engine::Templates::Preload("UI/Panel",
                               R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "PlayBtn", "components": [
            {"type": "RectTransform", "anchoredPosition": [-400, 200], "sizeDelta": [200, 100]},
            {"type": "Image"}, {"type": "Button"}]}]})");
    engine::Node* canvas = engine::Templates::Instantiate("UI/Panel");
    ASSERT_NE(canvas, nullptr);
    auto* button = canvas->Find("PlayBtn")->GetComponent<engine::Button>();
    int clicks = 0;
    button->onClick.Add([&] { clicks++; });

    // PlayBtn is -400,200 from the canvas centre and script coordinates count down from the top,
    // so its middle is 960-400=560 across and 540-200=340 down. The third tap lands there; the
    // second, at the centre of the screen, is outside its 200 by 100.
    ScriptRunner r = Runner("tap node:PlayBtn\nwait 0.1\ntap 960,540\ntap 560,340\n");
    Play(r);
    EXPECT_FALSE(r.Failed()) << r.Failure();
    EXPECT_EQ(clicks, 2) << "by node, then by reference pixels on it; the tap beside it misses";

    // A drag that starts on the button and leaves it is no click.
    ScriptRunner d = Runner("drag node:PlayBtn 1500,900 0.3\n");
    int frames = Play(d);
    EXPECT_EQ(clicks, 2);
    // 0.3 s at 60 frames a second is 18 frames; fewer would mean that the drag jumped.
    EXPECT_GE(frames, 18) << "a drag moves over its duration, frame by frame";
}

TEST_F(HarnessTest, TargetsBelowANodeSkipTheContainersBetween) {
    // A close button three containers down a screen, with other close buttons about: one on another
    // screen before it, one hidden inside the same screen, and a screen of the same name switched off.
    engine::Templates::Preload("UI/Screens", R"({"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [
        {"name": "SCREEN", "active": false, "children": [{"name": "CloseBtn"}]},
        {"name": "OTHER", "children": [{"name": "CloseBtn", "components": [
            {"type": "RectTransform", "anchoredPosition": [-600, 300], "sizeDelta": [100, 100]},
            {"type": "Image"}, {"type": "Button"}]}]},
        {"name": "SCREEN", "components": [{"type": "RectTransform", "sizeDelta": [1000, 800]}], "children": [
            {"name": "Hidden", "active": false, "children": [{"name": "CloseBtn"}]},
            {"name": "Frame", "components": [{"type": "RectTransform", "sizeDelta": [900, 700]}], "children": [
                {"name": "Body", "components": [{"type": "RectTransform", "sizeDelta": [800, 600]}], "children": [
                    {"name": "Footer", "components": [
                        {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [600, 150]}],
                     "children": [{"name": "CloseBtn", "components": [
                        {"type": "RectTransform", "anchoredPosition": [200, 0], "sizeDelta": [120, 120]},
                        {"type": "Image"}, {"type": "Button"}]}]}]}]}]}]})");
    engine::Node* canvas = engine::Templates::Instantiate("UI/Screens");
    ASSERT_NE(canvas, nullptr);
    // Full paths with single slashes step from parent to child and fix the two expected nodes; the
    // checks below reach the same nodes by shorter paths.
    engine::Node* inner = FindTargetNode("SCREEN/Frame/Body/Footer/CloseBtn");
    engine::Node* other = FindTargetNode("OTHER/CloseBtn");
    ASSERT_TRUE(inner && other);
    // The double slash matches at any depth and may be mixed with single ones. By default inactive
    // nodes are passed over, so the switched-off SCREEN listed first does not win.
    EXPECT_EQ(FindTargetNode("SCREEN//CloseBtn"), inner);
    EXPECT_EQ(FindTargetNode("SCREEN//Body//CloseBtn"), inner);
    EXPECT_EQ(FindTargetNode("SCREEN//Footer/CloseBtn"), inner);
    // A bare name takes the first active match in tree order, which is the button under OTHER;
    // that is why a script names the screen first.
    EXPECT_EQ(FindTargetNode("CloseBtn"), other);
    EXPECT_EQ(FindTargetNode("SCREEN//Hidden//CloseBtn"), nullptr);
    // Counting inactive nodes too, the first SCREEN is the switched-off one.
    engine::Node* off = FindTargetNode("SCREEN//CloseBtn", false);
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->Parent()->ActiveSelf());
    EXPECT_EQ(FindTargetNode("SCREEN//SCREEN"), nullptr) << "below A, never A itself";
    EXPECT_EQ(FindTargetNode("Nobody//CloseBtn"), nullptr);

    int innerClicks = 0, otherClicks = 0;
    inner->GetComponent<engine::Button>()->onClick.Add([&] { innerClicks++; });
    other->GetComponent<engine::Button>()->onClick.Add([&] { otherClicks++; });
    // Clicks are counted on both buttons, which shows that the tap reached the one below SCREEN
    // and not the first CloseBtn in the tree.
    ScriptRunner r = Runner("tap node:SCREEN//CloseBtn\nexpect node SCREEN//Footer//CloseBtn active\n");
    Play(r);
    EXPECT_FALSE(r.Failed()) << r.Failure();
    EXPECT_EQ(innerClicks, 1);
    EXPECT_EQ(otherClicks, 0);

    // OTHER exists but has no Footer, so the whole target fails, and the message quotes both the
    // command and the path.
    ScriptRunner missing = Runner("tap node:OTHER//Footer\n");
    Play(missing);
    EXPECT_EQ(missing.Failure(), "t.txt:1: 'tap node:OTHER//Footer': there is no active node OTHER//Footer");
}

TEST_F(HarnessTest, FailuresNameTheLine) {
    engine::Node::Create("Pet");
    struct Case {
        const char* script;
        const char* message;
    };
    // Messages are compared whole, so a change of wording in the runner must be made here too. The
    // frame count reads 0 because a script steps before the engine's first frame.
    const std::vector<Case> cases = {
        {"wait 0.1\ntap node:Ghost", "t.txt:2: 'tap node:Ghost': there is no active node Ghost"},
        {"expect frames < 0", "t.txt:1: expect frames < 0 failed (frames is 0)"},
        {"wait 0\nwait-until node Ghost exists timeout 0.5",
         "t.txt:2: wait-until node Ghost exists timed out after 0.5 s (there is no node Ghost)"},
        {"screenshot x.png", "t.txt:1: the screenshot x.png could not be saved"},
    };
    for (auto& c : cases) {
        ScriptRunner r = Runner(c.script);
        int frames = Play(r);
        EXPECT_TRUE(r.Failed()) << c.script;
        EXPECT_EQ(r.Failure(), c.message);
        // The longest case waits 0.5 s, about 30 frames, so 60 leaves room and still catches a
        // runner that goes on after failing.
        EXPECT_LT(frames, 60) << c.script;
        // Restarted between cases so that the frame count is 0 again for the next one; Pet is then
        // put back for the new engine.
        engine::Engine::Shutdown();
        engine::Node::Create("Pet");
    }
}

TEST_F(HarnessTest, LeadingPrefLinesRunBeforeTheFirstFrame) {
    ScriptRunner r =
        Runner("# seed\npref numCoin 7\npref-string skin \"red cat\"\noffline on\nwait 0\npref later 1\n");
    r.RunLeading();
    EXPECT_EQ(engine::Prefs::GetInt("numCoin"), 7);
    EXPECT_EQ(engine::Prefs::GetString("skin"), "red cat");
    EXPECT_FALSE(platform::Reachability::IsOnline());
    EXPECT_FALSE(engine::Prefs::HasKey("later"));
    EXPECT_EQ(r.CurrentLine(), 5);
    // Play carries on from where RunLeading stopped and reaches the last line.
    Play(r);
    EXPECT_EQ(engine::Prefs::GetInt("later"), 1);
    // Closing first makes the next read come from the store and not from values held in memory.
    engine::Prefs::Close();
    EXPECT_EQ(engine::Prefs::GetInt("numCoin"), 7) << "written to the store at once";
}

}  // namespace
