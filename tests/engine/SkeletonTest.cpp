/*
 * Tests the skeleton code from JSON text to posed figure, mostly on one small figure whose numbers
 * can be worked out by hand. The fixture writes the figure and its pictures to a temporary folder;
 * SkeletonData parses them, a Skeleton holds a pose of that data, and an Animation or an
 * AnimationState writes into the pose. With an AnimationState the order matters: Update moves time
 * on and fires events, then Apply poses the skeleton. The later tests drive the same path through
 * the view components, by hand, by engine frames and from templates. The data, sprite and template
 * caches are shared by the whole process, so the fixture clears them around the tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "CoreTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/templates/Templates.h"

using namespace engine;

namespace {

// A small figure: a 40x20 body on "hip", an arm two bones down, a lid that switches pictures, two body
// skins and a pad skin. Small enough to check numbers by hand.
const char* kFigure = R"({
  "skeleton": {"name": "figure", "pixelsPerUnit": 100, "defaultMix": 0},
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 10},
    {"name": "chest", "parent": "hip", "x": 10, "rotation": 90, "length": 30},
    {"name": "arm", "parent": "chest", "x": 20, "scaleX": 2, "scaleY": 0.5}
  ],
  "slots": [
    {"name": "body", "bone": "hip", "attachment": "body"},
    {"name": "arm", "bone": "arm", "attachment": "arm", "color": "#ff000080"},
    {"name": "lid", "bone": "chest"},
    {"name": "pad", "bone": "arm", "attachment": "pad"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"path": "Parts/box"}},
      "lid": {"closed": {"path": "Parts/box", "width": 10, "height": 4}}
    },
    "skin/red": {
      "arm": {"arm": {"path": "Parts/box", "x": 5, "pivot": [0, 0.5], "width": 10, "height": 2}},
      "pad": {"pad": {"path": "Parts/red_pad", "width": 3, "height": 3}}
    },
    "skin/blue": {"arm": {"arm": {"path": "Parts/box", "width": 12, "height": 2}}},
    "pad/pad_1": {
      "pad": {"pad": {"path": "Parts/pad", "width": 4, "height": 4}},
      "lid": {"closed": {"path": "Parts/pad", "width": 6, "height": 6}}
    }
  },
  "animations": {
    "swing": {
      "bones": {
        "hip": {
          "rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90, "curve": "stepped"},
                     {"time": 2, "angle": 0, "curve": [0.5, 0, 0.5, 1]}, {"time": 3, "angle": 60, "curve": "InQuad"},
                     {"time": 4, "angle": 0}],
          "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 10, "y": -20}]
        },
        "chest": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 4, "x": 3, "y": 1}]}
      },
      "slots": {
        "lid": {"attachment": [{"time": 0.5, "name": "closed"}, {"time": 1.5, "name": null}]},
        "arm": {"color": [{"time": 0, "color": "#000000"}, {"time": 2, "color": "#ffffff"}]}
      }
    },
    "blink": {"slots": {"lid": {"attachment": [{"time": 0, "name": "closed"}, {"time": 0.25, "name": null}]}}},
    "hold": {"bones": {"hip": {"rotate": [{"time": 0, "angle": 30}]}}, "duration": 1.5},
    "lean": {"bones": {"hip": {"rotate": [{"time": 0, "angle": 40}, {"time": 1, "angle": 40}]}}}
  }
})";

// Gives each test an assets folder of its own, named after the test and the process id so that
// test processes running side by side don't write over each other's files.
class SkeletonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = std::filesystem::temp_directory_path() /
               ("pawcare-skeleton-" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        // Clears what an earlier run with the same test name and process id may have left behind.
        std::filesystem::remove_all(root);
        // The pictures hold no shapes, only a declared size. That is enough here: an attachment
        // without a width and height takes the 40 x 20 from this one.
        Write("Parts/box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"/>)");
        Write("Parts/pad.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
        Write("Parts/red_pad.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
        Write("Skeletons/figure.json", kFigure);
        Assets::SetRoot(root.string());
        // Every test loads the same path, "Skeletons/figure", under a different root. Data is
        // cached by path, so an entry left by another test would be returned instead of this
        // folder's file.
        SkeletonData::ClearCache();
        Templates::ClearCache();
    }
    // The caches and the clock are reset here too, so that tests outside this fixture don't
    // inherit them, and the folder goes last, once the base class has torn down.
    void TearDown() override {
        SkeletonData::ClearCache();
        Sprite::ClearCache();
        Templates::ClearCache();
        Time::Reset();
        EngineTest::TearDown();
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) {
        // The parent folders must exist first, since an output stream doesn't create them. The
        // stream is a temporary, so the file is flushed and closed by the end of its statement and
        // can be loaded as soon as this returns.
        auto p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Parses on the first call in a test and returns the cached object after that, so a state and
    // a skeleton built from two calls share the same data.
    static std::shared_ptr<const SkeletonData> Figure() { return SkeletonData::Load("Skeletons/figure"); }
    static int Errors() { return Log::Count(LogLevel::Error); }
    static int Warnings() { return Log::Count(LogLevel::Warning); }

    std::filesystem::path root;
};

// Compares with a small tolerance because quarter turns go through sine and cosine, which don't
// come out as exact zeros and ones in floating point.
void ExpectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

}  // namespace

TEST_F(SkeletonTest, ParsesTheFigureWithDefaultsAndCachesByPath) {
    auto data = Figure();
    ASSERT_TRUE(data);
    EXPECT_EQ(Errors(), 0) << Log::History();
    EXPECT_EQ(data->Name(), "figure");
    EXPECT_EQ(data->File(), "Skeletons/figure");
    EXPECT_EQ(data->Bones().size(), 4u);
    const BoneData* arm = data->FindBone("arm");
    ASSERT_TRUE(arm);
    // A bone refers to its parent by index into the bone list, not by name.
    EXPECT_EQ(arm->parent, data->FindBone("chest")->index);
    EXPECT_FLOAT_EQ(arm->scaleX, 2);
    EXPECT_FLOAT_EQ(data->FindBone("chest")->length, 30);
    EXPECT_EQ(data->Slots()[1].name, "arm") << "slots keep draw order";
    // The colour is "#ff000080": the last pair is the alpha, hex 80 = 128 of 255, about 0.5.
    EXPECT_FLOAT_EQ(data->Slots()[1].color.a, 128.f / 255.f);
    // The lid names no attachment in its slot, and -1 is the name id for none.
    EXPECT_EQ(data->Slots()[2].attachmentName, -1);

    // An attachment without a size takes its picture's; the corners follow the pivot.
    const RegionAttachment* body =
        data->DefaultSkin()->GetAttachment(data->FindSlot("body")->index, data->NameId("body"));
    ASSERT_TRUE(body);
    // The body's entry gives only a path, so its size is that of box.svg. With the pivot in the
    // middle, 40 x 20 spans -20..20 by -10..10; corner 0 is the bottom left and corner 2 the top
    // right.
    EXPECT_FLOAT_EQ(body->width, 40);
    EXPECT_FLOAT_EQ(body->height, 20);
    ExpectNear(body->corners[0], {-20, -10}, "body bottom left");
    ExpectNear(body->corners[2], {20, 10}, "body top right");
    const RegionAttachment* redArm =
        data->FindSkin("skin/red")->GetAttachment(data->FindSlot("arm")->index, data->NameId("arm"));
    ASSERT_TRUE(redArm);
    // Pivot (0, 0.5) puts the middle of the left edge on the attachment's position, x 5. A height
    // of 2 reaches 1 below that, so the bottom left is (5, -1).
    ExpectNear(redArm->corners[0], {5, -1}, "pivot at the left edge, placed at x 5");

    // Durations: the last key, or a longer hold the file asks for.
    struct {
        const char* name;
        // In "hold" the only key is at 0, so its 1.5 comes from the file's own "duration"; the
        // others end at their last key.
        float duration;
    } durations[] = {{"swing", 4}, {"blink", 0.25f}, {"hold", 1.5f}, {"lean", 1}};
    for (auto& d : durations) {
        ASSERT_TRUE(data->FindAnimation(d.name)) << d.name;
        EXPECT_FLOAT_EQ(data->FindAnimation(d.name)->Duration(), d.duration) << d.name;
    }
    EXPECT_EQ(data->FindAnimation("nope"), nullptr);
    // Compares the shared pointers, so a second parse with equal contents would fail.
    EXPECT_EQ(Figure(), data) << "cached by path";
}

// Two levels of failure: text that isn't JSON or a file that isn't there gives null, while a fault
// inside readable JSON is logged and the rest of the skeleton still loads.
TEST_F(SkeletonTest, BrokenFilesAreReportedByNameAndLoadAsFarAsTheyCan) {
    EXPECT_EQ(SkeletonData::Parse("not json {", "Skeletons/bad"), nullptr);
    EXPECT_TRUE(Log::Contains("Skeletons/bad"));
    EXPECT_EQ(SkeletonData::Load("Skeletons/missing"), nullptr);
    EXPECT_GE(Errors(), 2);

    // Each fault is named with the file; the good parts around it still load.
    struct Case {
        const char* json;
        // A part of the logged message. It starts with the place of the fault in the JSON, with
        // indices from 0, so bones[1] is the second bone.
        const char* message;
    } cases[] = {
        {R"({"bones": [{"name": "root"}, {"name": "a", "parent": "ghost"}]})",
         "bones[1].parent: expected a bone listed before it, found \"ghost\"; left out"},
        {R"({"bones": [{"name": "root"}, {"name": "root", "parent": "root"}]})",
         "bones[1].name: expected a name not used before, found \"root\""},
        {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "ghost"}]})",
         "slots[0].bone: expected the name of a bone, found \"ghost\""},
        {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "red"}]})",
         "slots[0].color: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"red\""},
        {R"({"bones": [{"name": "root", "x": "far"}]})",
         "Skeleton \"Skeletons/case\": bones[0].x: expected a finite number, found \"far\""},
        {R"({"bones": [{"name": "root"}], "skins": {"default": {"ghost": {}}}})",
         "skins.default.ghost: expected the name of a slot, found \"ghost\""},
        {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
             "skins": {"default": {"s": {"a": {"path": "Parts/none"}}}}})",
         "skins.default.s.a: expected a size: width and height, or a picture that declares one, found 0 x 0"},
        {R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"rotate":
             [{"time": 1, "angle": 0}, {"time": 0.5, "angle": 1}]}}}}})",
         "animations.a.bones.root.rotate[1].time: expected a time in order from 0, found 0.5"},
        {R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"spin": []}}}}})",
         "animations.a.bones.root.spin: expected a bone timeline"},
        {R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"rotate":
             [{"time": 0, "angle": 0, "curve": "wobbly"}]}}}}})",
         "animations.a.bones.root.rotate[0].curve: expected \"linear\", \"stepped\", an ease name"},
        {R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1, "bones": {"root": {"rotate":
             [{"time": 2, "angle": 0}]}}}}})",
         "animations.a.duration: expected at least the last key's time 2, found 1"},
    };
    for (auto& c : cases) {
        // Counts start over for each case, so the error expected below has to come from this parse
        // and not from the case before.
        Log::ResetCounts();
        auto data = SkeletonData::Parse(c.json, "Skeletons/case");
        // Ends the test on null, because the last check of the loop reads through the pointer.
        ASSERT_TRUE(data) << c.json;
        EXPECT_GE(Errors(), 1) << c.json;
        EXPECT_TRUE(Log::Contains("Skeletons/case")) << Log::History();
        EXPECT_TRUE(Log::Contains(c.message)) << c.message << "\n" << Log::History();
        EXPECT_TRUE(data->FindBone("root")) << "the root survives " << c.json;
    }
}

TEST_F(SkeletonTest, WorldTransformsComposeParentsAndFlip) {
    // World transforms are worked out from the local values by UpdateWorldTransform, so each
    // change below is followed by another call before any world value is read.
    Skeleton sk(Figure());
    sk.UpdateWorldTransform();
    // hip at (0,10); chest 10 to the right, turned 90 degrees; arm 20 along the chest's x (so up),
    // scaled (2, 0.5) in the chest's frame.
    ExpectNear(sk.FindBone("hip")->world.Apply({0, 0}), {0, 10}, "hip origin");
    // The hip isn't turned in the setup pose, so its (0, 10) plus the chest's (10, 0) gives (10,
    // 10).
    ExpectNear(sk.FindBone("chest")->world.Apply({0, 0}), {10, 10}, "chest origin");
    ExpectNear(sk.FindBone("chest")->world.Apply({1, 0}), {10, 11}, "chest x points up");
    ExpectNear(sk.FindBone("arm")->world.Apply({0, 0}), {10, 30}, "arm origin");
    ExpectNear(sk.FindBone("arm")->world.Apply({1, 0}), {10, 32}, "arm x scaled by 2, pointing up");
    // The chest's quarter turn points the arm's y axis left, and scaleY 0.5 halves the step: 10 -
    // 0.5 = 9.5.
    ExpectNear(sk.FindBone("arm")->world.Apply({0, 1}), {9.5f, 30}, "arm y scaled by 0.5, pointing left");

    sk.FindBone("hip")->rotation = 90;
    sk.UpdateWorldTransform();
    // With the hip turned 90 degrees, the chest's offset (10, 0) becomes (0, 10), added to the
    // hip's (0, 10).
    ExpectNear(sk.FindBone("chest")->world.Apply({0, 0}), {0, 20}, "chest follows the hip's turn");
    // The turn is taken back first so that the flip is seen alone: the arm's origin goes from (10,
    // 30) to (-10, 30).
    sk.FindBone("hip")->rotation = 0;
    sk.scaleX = -1;
    sk.UpdateWorldTransform();
    ExpectNear(sk.FindBone("arm")->world.Apply({0, 0}), {-10, 30}, "flipped about the origin");
}

TEST_F(SkeletonTest, AnimationValuesAtKnownTimes) {
    auto data = Figure();
    Skeleton sk(data);
    const Animation* swing = data->FindAnimation("swing");
    ASSERT_TRUE(swing);
    // hip rotate: 0 -linear- 90 -stepped- 0 -S bezier- 60 -InQuad- 0 at t = 0..4; hip translate
    // (0,0) to (10,-20) over 2 s on a setup y of 10; chest scale x 1 to 3 over 4 s; the lid closed from
    // 0.5 s to 1.5 s; the arm's colour black to white over 2 s.
    struct Case {
        // One row per moment, with the values expected then. Position is the setup position plus
        // the translate key: at 0.5 s a quarter of (10, -20) is (2.5, -5), and on the setup (0,
        // 10) that gives (2.5, 5).
        float time;
        float rotation;
        Vec2 position;
        float chestScaleX;
        const char* lid;
        float armRed;
    } cases[] = {
        {0, 0, {0, 10}, 1, "closed", 0},  // before the first attachment key: its value
        {0.5f, 45, {2.5f, 5}, 1.25f, "closed", 0.25f},
        {1, 90, {5, 0}, 1.5f, "closed", 0.5f},
        {1.5f, 90, {7.5f, -5}, 1.75f, "", 0.75f},  // stepped holds
        {2, 0, {10, -10}, 2, "", 1},
        {2.5f, 30, {10, -10}, 2.25f, "", 1},  // the symmetric S curve is halfway at half time
        {3.5f, 45, {10, -10}, 2.75f, "", 1},  // InQuad: a quarter of the way at half time
        {4, 0, {10, -10}, 3, "", 1},
        {9, 0, {10, -10}, 3, "", 1},  // after the end: the last key
    };
    for (auto& c : cases) {
        // Each case starts from the setup pose, so a row doesn't depend on what the row before
        // left in the skeleton.
        sk.SetToSetupPose();
        swing->Apply(sk, c.time, 1, true);
        Bone* hip = sk.FindBone("hip");
        EXPECT_NEAR(hip->rotation, c.rotation, 1e-2) << "t=" << c.time;
        EXPECT_NEAR(hip->x, c.position.x, 1e-3) << "t=" << c.time;
        EXPECT_NEAR(hip->y, c.position.y, 1e-3) << "t=" << c.time;
        EXPECT_NEAR(sk.FindBone("chest")->scaleX, c.chestScaleX, 1e-4) << "t=" << c.time;
        const Slot* lid = sk.FindSlot("lid");
        EXPECT_EQ(data->NameOf(lid->attachmentName), c.lid) << "t=" << c.time;
        // A slot holds both the name of its attachment and the picture found for it; this checks
        // that the two agree.
        EXPECT_EQ(lid->attachment != nullptr, *c.lid != 0) << "t=" << c.time;
        EXPECT_NEAR(sk.FindSlot("arm")->color.r, c.armRed, 1e-3) << "t=" << c.time;
    }

    // Partial weight blends toward the animation from the current pose.
    sk.SetToSetupPose();
    // The setup rotation is 0 and "lean" holds 40 degrees, so a weight of 0.25 gives 10.
    data->FindAnimation("lean")->Apply(sk, 0, 0.25f, false);
    EXPECT_NEAR(sk.FindBone("hip")->rotation, 10, 1e-4);
}

TEST_F(SkeletonTest, CompletionFiresAtTheEndOfEveryLoopAndOnceWithoutLooping) {
    AnimationState state(Figure());
    Skeleton sk(Figure());
    int loops = 0, ends = 0;
    // The entry belongs to the state, and callbacks are hung on it after the call; nothing is
    // missed, because time only moves in Update.
    TrackEntry* e = state.SetAnimation(0, "lean", true);  // 1 s long
    e->Complete += [&](TrackEntry&) { loops++; };
    e->End += [&](TrackEntry&) { ends++; };
    for (int i = 0; i < 210; ++i) state.Update(1.f / 60.f);  // 3.5 s
    // 3.5 s of a 1 s loop passes the ends at 1, 2 and 3 s.
    EXPECT_EQ(loops, 3);
    state.Update(2.2f);  // 5.7 s: two more loop ends inside one step
    // One long step must report each end it jumps over, here those at 4 and 5 s, rather than a
    // single one.
    EXPECT_EQ(loops, 5);
    // Finishing a loop is Complete; End is kept for when the entry leaves its track.
    EXPECT_EQ(ends, 0);

    // Without looping: once, then the last pose holds.
    int once = 0;
    TrackEntry* swing = state.SetAnimation(1, "swing", false);
    swing->Complete += [&](TrackEntry&) { once++; };
    // 10 s for a 4 s animation, far enough past the end to show a second completion if there were
    // one.
    for (int i = 0; i < 600; ++i) state.Update(1.f / 60.f);
    EXPECT_EQ(once, 1);
    state.Apply(sk);
    // The chest's scale at the last key, at 4 s, still shows 6 s later.
    EXPECT_NEAR(sk.FindBone("chest")->scaleX, 3, 1e-4);

    // A completion callback may chain the next animation (the eyes do: close once, then stay closed).
    int chained = 0;
    TrackEntry* close = state.SetAnimation(2, "blink", false);
    // The callback replaces the very entry whose event is running, so the state has to keep that
    // entry usable until its callbacks return.
    close->Complete += [&](TrackEntry&) {
        TrackEntry* next = state.SetAnimation(2, "hold", true);
        next->Complete += [&](TrackEntry&) { chained++; };
    };
    // 0.3 s passes the end of "blink" at 0.25 s, so "hold" is already on the track when this
    // returns.
    state.Update(0.3f);
    ASSERT_TRUE(state.GetCurrent(2));
    EXPECT_EQ(state.GetCurrent(2)->GetAnimation()->Name(), "hold");
    // "hold" lasts 1.5 s, so this reaches its first end. A second would need 3 s, more than both
    // steps together.
    state.Update(1.5f);
    EXPECT_EQ(chained, 1);

    // Replacing a track interrupts, then ends what it played.
    int interrupted = 0;
    e = state.GetCurrent(0);
    e->Interrupt += [&](TrackEntry&) { interrupted++; };
    // The figure's defaultMix is 0, so there is no fade to wait for: Interrupt and End both fire
    // inside this call, without an Update.
    state.SetAnimation(0, "hold", true);
    EXPECT_EQ(interrupted, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(SkeletonTest, QueuedAnimationsStartWhenThePreviousEndsOrAfterTheirDelay) {
    AnimationState state(Figure());
    // Track 0 hands over from one animation to the next while track 1 waits out its delay, so both
    // kinds of queueing run at once.
    state.SetAnimation(0, "blink", false);       // 0.25 s
    state.AddAnimation(0, "lean", true, 0);      // after it ends
    state.AddAnimation(1, "hold", false, 0.5f);  // empty track: starts after 0.5 s
    state.Update(0.2f);
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation()->Name(), "blink");
    state.Update(0.1f);
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation()->Name(), "lean");
    // 0.2 + 0.1 = 0.3 s have passed and "blink" took 0.25 of them; the other 0.05 goes to "lean".
    EXPECT_NEAR(state.GetCurrent(0)->TrackTime(), 0.05f, 1e-4) << "the time past the hand-over is kept";
    Skeleton sk(Figure());
    state.Apply(sk);
    // Only 0.3 s of track 1's 0.5 s delay is over, so the 40 degrees come from "lean" alone.
    EXPECT_NEAR(sk.FindBone("hip")->rotation, 40, 1e-4) << "track 1 still waits";
    state.Update(0.25f);
    state.Apply(sk);
    // At 0.55 s "hold" has started. Both animations turn the hip, and track 1's 30 degrees replace
    // the 40 of track 0.
    EXPECT_NEAR(sk.FindBone("hip")->rotation, 30, 1e-4) << "the higher track wins once it starts";
}

// Posing puts every slot back to its setup picture and then to the animation's: each slot must end
// up wearing the picture of the name it ends with, however often that changes from frame to frame.
TEST_F(SkeletonTest, PosingShowsThePictureOfTheNameEachSlotEndsWith) {
    AnimationState state(Figure());
    Skeleton sk(Figure());
    // The lid closed until 1.5 s (its first key's name before that key), bare after; bare in its setup.
    state.SetAnimation(0, "swing", false);
    // These pointers are kept through all the steps below, so posing must change the slots in
    // place.
    const Slot* lid = sk.FindSlot("lid");
    const Slot* body = sk.FindSlot("body");
    struct Step {
        // The times reached are 0.2, 0.2, 0.7, 1.7, 1.7, then 0 and 0.1 after the restart. Steps
        // of 0 pose the same moment again, which must not change the picture.
        float advance;
        bool closed;
        bool again = false;  // the animation started over first
    } steps[] = {{0.2f, true}, {0, true},       {0.5f, true}, {1.0f, false},
                 {0, false},   {0, true, true}, {0.1f, true}};
    for (const Step& s : steps) {
        // Starting over takes the lid from bare back to closed, the opposite change to the one at
        // 1.5 s.
        if (s.again) state.SetAnimation(0, "swing", false);
        state.Update(s.advance);
        state.Apply(sk);
        float at = state.GetCurrent(0)->TrackTime();
        ASSERT_EQ(lid->attachment != nullptr, s.closed) << "t=" << at;
        if (s.closed) {
            EXPECT_EQ(lid->attachment->path, "Parts/box") << "t=" << at;
        }
        // "swing" has no attachment keys for the body, so its setup picture must come through
        // every pose untouched.
        ASSERT_NE(body->attachment, nullptr) << "t=" << at;
        EXPECT_EQ(body->attachment->path, "Parts/box") << "t=" << at;
    }
    // Outside posing a slot takes its picture at once.
    sk.SetAttachment(2, -1);
    // Slot 2 is the lid, by its place in the file, and -1 takes its picture off. The last step
    // left it closed, so the change comes from this call.
    ASSERT_EQ(lid->attachment, nullptr);
    sk.SetAttachment(2, sk.Data().NameId("closed"));
    EXPECT_NE(lid->attachment, nullptr);
}

TEST_F(SkeletonTest, CrossfadeBlendsOverTheMixDuration) {
    AnimationState state(Figure());
    Skeleton sk(Figure());
    state.SetAnimation(0, "lean", true);  // 40 degrees
    state.Update(0.1f);
    // Set before the second animation starts, so that this change takes 0.4 s instead of the
    // file's 0.
    state.defaultMix = 0.4f;
    int ended = 0;
    state.GetCurrent(0)->End += [&](TrackEntry&) { ended++; };
    state.SetAnimation(0, "hold", true);  // 30 degrees
    state.Update(0.2f);
    state.Apply(sk);
    // 0.2 of 0.4 s is half the way from 40 to 30 degrees.
    EXPECT_NEAR(sk.FindBone("hip")->rotation, 35, 1e-3) << "halfway through the mix";
    // The old animation still shows in the blend, so its End has to wait until the mix is over.
    EXPECT_EQ(ended, 0);
    // 0.45 s in all, past the 0.4 s mix: only the new animation is left and the old entry ends.
    state.Update(0.25f);
    state.Apply(sk);
    EXPECT_NEAR(sk.FindBone("hip")->rotation, 30, 1e-3);
    EXPECT_EQ(ended, 1);
}

TEST_F(SkeletonTest, CombinedSkinTakesPadThenSkinWithTheLaterWinning) {
    Node* n = Node::Create("Pet");
    auto* view = n->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(view->SetSkeletonData("Skeletons/figure"));
    ASSERT_TRUE(view->SetCombinedSkin("character-base", {"pad/pad_1", "skin/red"}));
    // The slots go back to their setup attachments, which are now looked up in the combined skin.
    view->SetSlotsToSetupPose();
    Skeleton* sk = view->GetSkeleton();
    EXPECT_EQ(sk->GetSkin()->Name(), "character-base");
    // Both skins have a picture for the pad slot under the same name, so the order of the list
    // decides.
    EXPECT_EQ(sk->FindSlot("pad")->attachment->path, "Parts/red_pad") << "the body skin comes later and wins";
    EXPECT_EQ(sk->FindSlot("arm")->attachment->width, 10) << "from the body skin";
    EXPECT_EQ(sk->FindSlot("body")->attachment->path, "Parts/box") << "default skin under both";
    // The lid is bare in the setup pose, so its picture is put on by hand. "closed" is in the pad
    // skin and in the default skin, and a skin that is set is searched before the default one.
    sk->SetAttachment(sk->FindSlot("lid")->data->index, Figure()->NameId("closed"));
    EXPECT_EQ(sk->FindSlot("lid")->attachment->path, "Parts/pad") << "the pad skin beats the default skin";

    // The other order: the pad comes last and wins.
    view->SetCombinedSkin("character-base", {"skin/red", "pad/pad_1"});
    // The slots aren't reset this time: a change of skin also renews the pictures that slots
    // already show.
    EXPECT_EQ(sk->FindSlot("pad")->attachment->path, "Parts/pad");
    // Another body skin swaps its parts in.
    view->SetCombinedSkin("character-base", {"pad/pad_1", "skin/blue"});
    EXPECT_EQ(sk->FindSlot("arm")->attachment->width, 12);
    // "skin/blue" has nothing for the pad slot, so the pad skin's picture stays although it comes
    // first in the list.
    EXPECT_EQ(sk->FindSlot("pad")->attachment->path, "Parts/pad");
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SkeletonTest, MissingSkinsAndAnimationsAreLoggedAndChangeNothing) {
    Node* n = Node::Create("Pet");
    auto* view = n->AddComponent<SkeletonAnimation>();
    view->SetSkeletonData("Skeletons/figure");
    view->SetSkin("skin/red");
    TrackEntry* lean = view->SetAnimation(0, "lean", true);
    view->Advance(0.5f);
    // From here on, only the warnings of the failed calls below are counted.
    Log::ResetCounts();

    EXPECT_FALSE(view->SetSkin("skin/ghost"));
    EXPECT_FALSE(view->SetCombinedSkin("character-base", {"pad/none", "skin/ghost"}));
    // An unknown animation still gives an entry, one whose Valid() is false, so callers can hang
    // callbacks on it without checking for null. Those callbacks never run.
    TrackEntry* missing = view->SetAnimation(0, "dance", true);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->Valid());
    int never = 0;
    missing->Complete += [&](TrackEntry&) { never++; };
    TrackEntry* queued = view->AddAnimation(0, "dance2", true, 0);
    queued->Complete += [&](TrackEntry&) { never++; };
    view->Advance(2);

    // One for the skin, two for the parts of the combined skin and one for each of the two
    // animations.
    EXPECT_EQ(Warnings(), 5);
    // The quotes around "dance" are part of the text looked for, so the message about "dance2"
    // can't match in its place.
    for (const char* name : {"skin/ghost", "pad/none", "\"dance\"", "dance2", "Skeletons/figure"})
        EXPECT_TRUE(Log::Contains(name)) << name << "\n" << Log::History();
    EXPECT_EQ(view->GetSkeleton()->GetSkin()->Name(), "skin/red");
    // The same entry as before, not a restarted one: neither the failed change nor the failed
    // queueing touched the track.
    EXPECT_EQ(view->GetAnimationState()->GetCurrent(0), lean);
    EXPECT_EQ(never, 0);

    // Half the parts found still dresses the pet, naming the missing one.
    EXPECT_TRUE(view->SetCombinedSkin("character-base", {"pad/none", "skin/blue"}));
    EXPECT_EQ(view->GetSkeleton()->GetSkin()->Name(), "character-base");

    // A view with no data at all says so instead of crashing.
    auto* empty = Node::Create("Empty")->AddComponent<SkeletonAnimation>();
    EXPECT_FALSE(empty->SetSkin("skin/red"));
    // The result is used without a check, so a view without data must return an entry here too.
    EXPECT_FALSE(empty->SetAnimation(0, "lean", true)->Valid());
}

TEST_F(SkeletonTest, GameClockDrivesViewsUnlessTheyRunOnRealTime) {
    // Four views play the same animation and differ only in their clock settings, so their track
    // times can be compared directly.
    auto make = [](const char* name) {
        auto* v = Node::Create(name)->AddComponent<SkeletonAnimation>();
        v->SetSkeletonData("Skeletons/figure");
        return v;
    };
    auto* game = make("Pet");
    auto* real = make("Curtain");
    real->useRealTime = true;
    auto* fast = make("Fast");
    fast->timeScale = 2;
    auto* stopped = make("Stopped");
    stopped->timeScale = 0;
    for (auto* v : {game, real, fast, stopped}) v->SetAnimation(0, "swing", true);

    Frames(30);  // 0.5 s
    // The first 30 frames run freely and the next 30 under the pause, so 0.5 s of game time and 1
    // s of real time go by.
    Time::HoldPause("test");
    Frames(30);
    EXPECT_NEAR(game->GetAnimationState()->GetCurrent(0)->TrackTime(), 0.5f, 1e-3) << "frozen with the game";
    EXPECT_NEAR(real->GetAnimationState()->GetCurrent(0)->TrackTime(), 1.0f, 1e-3) << "real time goes on";
    // The pause holds this view too: its 1.0 is 0.5 s of game time at double speed.
    EXPECT_NEAR(fast->GetAnimationState()->GetCurrent(0)->TrackTime(), 1.0f, 1e-3);
    EXPECT_NEAR(stopped->GetAnimationState()->GetCurrent(0)->TrackTime(), 0, 1e-6);
    // The pose a frame shows follows the animation (hip rotation 45 at 0.5 s).
    EXPECT_NEAR(game->GetSkeleton()->FindBone("hip")->rotation, 45, 1e-2);

    Time::ReleasePause("test");
    game->GetAnimationState()->timeScale = 3;
    Frames(6);
    // The animation state has a time scale besides the view's: 6 frames are 0.1 s, three times
    // that is 0.3, added to the 0.5 from before.
    EXPECT_NEAR(game->GetAnimationState()->GetCurrent(0)->TrackTime(), 0.8f, 1e-3);
}

// A view whose file fails to load tries its own stored path again when it starts.
TEST_F(SkeletonTest, AViewWhoseFileFailsToLoadRetriesItsOwnPathSafely) {
    // Registers the template's text under a path, so no prefab file is needed. Both kinds of view
    // get a file that doesn't exist.
    Templates::Preload("Prefabs/Broken", R"({
      "name": "Broken",
      "components": [{"type": "SkeletonAnimation", "skeletonData": "Skeletons/a-long-missing-figure-name"}],
      "children": [{"name": "Ui", "components": [
          {"type": "SkeletonGraphic", "skeletonData": "Skeletons/another-long-missing-figure"}]}]
    })");
    Node* n = Templates::Instantiate("Prefabs/Broken");
    ASSERT_TRUE(n);
    // Runs a frame so that the views start and try their paths again.
    Frame(1.f / 60.f);
    auto* view = n->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(view);
    // The node and the component are there all the same; only the skeleton is absent.
    EXPECT_FALSE(view->HasSkeleton());
    EXPECT_EQ(view->SkeletonDataPath(), "Skeletons/a-long-missing-figure-name");
    // Hands the view its own stored path, so the setter must not lose the text while it replaces
    // it. A failed load returns false and the path stays, ready for another try.
    EXPECT_FALSE(view->SetSkeletonData(view->SkeletonDataPath()));
    EXPECT_EQ(view->SkeletonDataPath(), "Skeletons/a-long-missing-figure-name");
    EXPECT_TRUE(Log::Contains("a-long-missing-figure-name"));
}

TEST_F(SkeletonTest, TemplatesSetTheViewsFields) {
    Templates::Preload("Prefabs/Figure", R"({
      "name": "Figure",
      "components": [{"type": "SkeletonAnimation", "skeletonData": "Skeletons/figure", "initialSkin": "skin/blue",
                      "animationName": "lean", "loop": false, "timeScale": 2, "flipX": true,
                      "sortingLayer": "Default", "orderInLayer": -10}],
      "children": [{"name": "Ui", "components": [
          {"type": "SkeletonGraphic", "skeletonData": "Skeletons/figure", "useRealTime": true}]}]
    })");
    Node* n = Templates::Instantiate("Prefabs/Figure");
    ASSERT_TRUE(n);
    EXPECT_EQ(Errors(), 0) << Log::History();
    auto* view = n->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(view && view->HasSkeleton());
    EXPECT_EQ(view->GetSkeleton()->GetSkin()->Name(), "skin/blue");
    // The width of 12 belongs to "skin/blue", so the initial skin reached the slots' pictures and
    // not just the skin's name.
    EXPECT_EQ(view->GetSkeleton()->FindSlot("arm")->attachment->width, 12);
    ASSERT_TRUE(view->GetAnimationState()->GetCurrent(0));
    // The template names the animation and turns looping off, and both must already be in the
    // entry that starts with the view.
    EXPECT_FALSE(view->GetAnimationState()->GetCurrent(0)->loop);
    EXPECT_EQ(view->orderInLayer, -10);
    EXPECT_FLOAT_EQ(view->timeScale, 2);
    Frame(1.f / 60.f);
    // Read after a frame, in which the view passes flipX on to its skeleton as a scaleX of -1.
    EXPECT_FLOAT_EQ(view->GetSkeleton()->scaleX, -1);
    auto* ui = n->Find("Ui")->GetComponent<SkeletonGraphic>();
    ASSERT_TRUE(ui && ui->HasSkeleton());
    EXPECT_TRUE(ui->useRealTime);
    // The template doesn't set this field, so it shows the default: a skeleton on a canvas doesn't
    // take touches unless asked to.
    EXPECT_FALSE(ui->raycastTarget);
}
