/*
 * Runs text, input field and scroll widgets through simulated frames and checks both their state
 * and the pixels they draw. The tests build nodes under a canvas, let frames pass, then read
 * fields back or capture the frame. Layout heights count up from the bottom of a 1080-high screen,
 * while finger positions and captured rows count down from the top, so the tests convert with 1080
 * - y. Widgets pick up changes when a frame is stepped, which is why edits are followed by a step
 * before texture counts or labels are checked.
 */
#include <string>

#include "RenderTestSupport.h"
#include "engine/core/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};
const std::string kFont = std::string(PAWCARE_ASSETS_DIR) + "/" + Text::kDefaultFont;

// Flips a bottom-up layout point into top-down screen coordinates: At(300, 150) gives (300, 930),
// which lies inside a box laid out from height 100 to 200.
Vec2 At(float x, float y) {
    return {x, 1080 - y};
}

// Anchors and pivot are all at the lower left, so x and y place the text's lower left corner
// relative to its parent's. A text at (0, 0) inside a box therefore starts at the box's corner,
// not the screen's.
Text* MakeText(Node* parent, const char* name, float x, float y, float w, float h, const std::string& s) {
    Node* n = Node::Create(name, parent);
    auto* rt = n->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    auto* t = n->AddComponent<Text>();
    t->font = kFont;
    t->text = s;
    return t;
}

// Takes a rectangle in captured rows, with y counted from the top and the right and bottom edges
// excluded. Only red is tested, so white glyphs count and the black background does not.
int LitPixels(const FrameCapture& f, Rect screen) {
    int n = 0;
    for (int y = static_cast<int>(screen.y); y < static_cast<int>(screen.y + screen.height); ++y)
        for (int x = static_cast<int>(screen.x); x < static_cast<int>(screen.x + screen.width); ++x)
            if (f.At(x, y).r > 128) n++;
    return n;
}
}  // namespace

TEST_F(RenderTest, TextDrawsInItsRectAndRendersOnlyWhenItChanges) {
    Canvas* canvas = MakeCanvas();
    Text* t = MakeText(canvas->GetNode(), "Label", 100, 100, 600, 120, "Hello");
    t->fontSize = 80;
    t->alignment = TextAnchor::MiddleLeft;
    Step();
    FrameCapture f = Renderer::CaptureFrame();
    // The label reaches from height 100 to 220, so its top edge is captured row 1080 - 220 = 860.
    EXPECT_GT(LitPixels(f, {100, 1080 - 220, 600, 120}), 500) << "glyphs inside the rectangle";
    // Covers rows 0 to 849, stopping 10 rows short of the label's top edge.
    EXPECT_EQ(LitPixels(f, {0, 0, 1920, 1080 - 230}), 0) << "nothing above it";
    EXPECT_EQ(t->RenderCount(), 1);
    Rect drawn = t->DrawnRect();
    // The label sits at x = 100 yet 0 is expected, because the drawn rectangle is measured from
    // the label itself and not from the screen.
    EXPECT_NEAR(drawn.x, 0, 1e-3) << "left aligned";

    Steps(3);
    t->color = {1, 0, 0, 1};
    Step();
    EXPECT_EQ(t->RenderCount(), 1) << "colour changes reuse the texture";
    t->text = "Hello again";
    Step();
    EXPECT_EQ(t->RenderCount(), 2);
    t->GetNode()->SetLocalScale({1.02f, 1.02f, 1});
    Step();
    EXPECT_EQ(t->RenderCount(), 2) << "a small pulse keeps the texture";
    t->fontSize = 40;
    Step();
    EXPECT_EQ(t->RenderCount(), 3);

    // All three rectangles are 10 x 10, so the differences in preferred size come from the text
    // alone.
    Vec2 shortSize = MakeText(canvas->GetNode(), "A", 0, 0, 10, 10, "Hi")->PreferredSize();
    Vec2 longSize = MakeText(canvas->GetNode(), "B", 0, 0, 10, 10, "Hi there, friend")->PreferredSize();
    Vec2 twoLines = MakeText(canvas->GetNode(), "C", 0, 0, 10, 10, "Hi\nthere")->PreferredSize();
    EXPECT_GT(longSize.x, shortSize.x * 3);
    EXPECT_NEAR(twoLines.y, shortSize.y * 2, 2);

    Text* lost = MakeText(canvas->GetNode(), "Lost", 0, 0, 100, 100, "?");
    lost->font = "Fonts/NoSuchFont";
    // Two frames, so that an error logged on each frame would be counted twice and fail the check
    // below.
    Steps(2);
    EXPECT_TRUE(Log::Contains("Fonts/NoSuchFont"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 1) << "reported once";
}

TEST_F(RenderTest, InputFieldTakesTypingWhileFocused) {
    Canvas* canvas = MakeCanvas();
    Image* box = MakeBox(canvas->GetNode(), "Name", 100, 100, 600, 100, kWhite);
    auto* field = box->GetNode()->AddComponent<InputField>();
    field->textComponent = MakeText(box->GetNode(), "Text", 0, 0, 600, 100, "");
    field->placeholder = MakeText(box->GetNode(), "Hint", 0, 0, 600, 100, "Name?");
    field->characterLimit = 5;
    std::vector<std::string> changes, ends;
    field->onValueChanged.Add([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.Add([&](const std::string& s) { ends.push_back(s); });

    // Typing goes through static calls that name no field, so it reaches whichever field has the
    // focus. Nothing is focused yet, and the text must be dropped.
    InputField::TypeText("ignored");
    EXPECT_EQ(field->text, "");
    Tap(At(300, 150));
    ASSERT_TRUE(field->IsFocused());
    InputField::TypeText("Mö");
    // "Mö" leaves room for three more characters: w and e go in, the newline is skipped, x fills
    // the fifth place and "yz" is cut. The limit counts characters, as "Möwex" is six bytes in
    // UTF-8.
    InputField::TypeText("we\nxyz");
    EXPECT_EQ(field->text, "Möwex") << "cut at five characters, newlines dropped";
    InputField::Backspace();
    EXPECT_EQ(field->text, "Möwe");
    // Three more steps take off e, w and then both bytes of ö.
    InputField::Backspace();
    InputField::Backspace();
    InputField::Backspace();
    EXPECT_EQ(field->text, "M") << "a two-byte character goes in one step";
    Step();
    EXPECT_EQ(field->textComponent->text, "M");
    EXPECT_FALSE(field->placeholder->Enabled());
    InputField::Submit();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"M"}));
    EXPECT_EQ(changes.front(), "Mö");
    EXPECT_EQ(changes.back(), "M");

    Tap(At(300, 150));
    ASSERT_TRUE(field->IsFocused());
    // Emptied while still focused, so the tap outside ends an edit with no text and the
    // placeholder has to come back.
    field->SetText("");
    Tap(At(1500, 900));
    EXPECT_FALSE(field->IsFocused()) << "a tap elsewhere ends the edit";
    EXPECT_EQ(ends.size(), 2u);
    Step();
    EXPECT_TRUE(field->placeholder->Enabled());
}

// Gives each test a vertical scroll view whose list is three times its height. The list's y runs
// from -800 at the top to 0 at the bottom, and the expected positions in the tests follow from
// that range.
class ScrollTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Canvas* canvas = MakeCanvas();
        // A 400 x 400 view at (100, 100) over a 400 x 1200 list, scrolled to its top.
        Image* view = MakeBox(canvas->GetNode(), "View", 100, 100, 400, 400, {0, 0, 1, 1});
        scroll = view->GetNode()->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        // The list starts 800 below the view's lower edge, so its top is at -800 + 1200 = 400,
        // level with the top of the view.
        content = MakeBox(view->GetNode(), "Content", 0, -800, 400, 1200, kWhite)->GetRectTransform();
        scroll->content = content;
        // Lays the canvas out at once, since tests read and set the scroll position before any
        // frame has run.
        Canvas::ForceUpdateCanvases();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollTest, NormalizedPositionRoundTrips) {
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-4) << "at the top";
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3) << "the list's bottom at the view's bottom";
    scroll->SetNormalizedPosition({0, 0.25f});
    // A quarter of the way up the 800 units of travel: 0 - 0.25 * 800 = -200.
    EXPECT_NEAR(content->anchoredPosition.y, -200, 1e-3);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0.25f, 1e-4);
}

TEST_F(ScrollTest, FlingGlidesOnAndOverscrollSpringsBack) {
    scroll->SetNormalizedPosition({0, 0.5f});
    float start = content->anchoredPosition.y;
    // A quick flick up the screen.
    Vec2 from = At(300, 200), to = At(300, 350);
    Step([&] { Input::FingerDown(0, from); });
    // Three moves of 50 units, one per frame, so the finger has a speed when it lifts. It lifts at
    // the point of the last move, so any travel after that is inertia.
    for (int i = 1; i <= 3; ++i) Step([&] { Input::FingerMove(0, from + (to - from) * (i / 3.f)); });
    float released = content->anchoredPosition.y;
    EXPECT_NEAR(released, start + 150, 1) << "the list follows the finger";
    Step([&] { Input::FingerUp(0, to); });
    Steps(5);
    EXPECT_GT(content->anchoredPosition.y, released + 20) << "inertia carries it on";
    Steps(240);
    // Compared exactly: the glide has to stop, not just become very slow.
    EXPECT_EQ(scroll->velocity.y, 0) << "and it comes to rest";
    EXPECT_LE(content->anchoredPosition.y, 0 + 1e-3) << "inside the bounds";

    // Pull the top past its end: the rubber band gives less than the finger moved, then returns.
    scroll->SetNormalizedPosition({0, 1});
    Step([&] { Input::FingerDown(0, At(300, 300)); });
    Step([&] { Input::FingerMove(0, At(300, 200)); });
    Step([&] { Input::FingerMove(0, At(300, 100)); });
    float stretched = content->anchoredPosition.y;
    EXPECT_LT(stretched, -800);
    // The finger pulled 200 units down from -800, so a list that followed it fully would be at
    // -1000.
    EXPECT_GT(stretched, -1000) << "damped";
    Step([&] { Input::FingerUp(0, At(300, 100)); });
    Steps(60);
    EXPECT_NEAR(content->anchoredPosition.y, -800, 0.5f);
}

TEST_F(ScrollTest, ViewportClipsTheContent) {
    Step();
    FrameCapture f = Renderer::CaptureFrame();
    EXPECT_EQ(f.At(300, 1080 - 300), kWhite) << "content inside the view";
    // Scrolled to its top, the list spans heights -700 to 500 and would cover height 50, but the
    // view begins at 100. Only clipping leaves this pixel black.
    EXPECT_EQ(f.At(300, 1080 - 50), kBlack) << "content below the view is clipped";
    EXPECT_EQ(f.At(300, 1080 - 600), kBlack) << "and above it";
    // Hits are clipped the same way.
    EXPECT_EQ(EventSystem::Raycast(At(300, 50)), nullptr);
}
