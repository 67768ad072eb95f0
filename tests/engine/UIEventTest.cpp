/*
 * Drives the UI with simulated fingers and checks which node answers, in what order, and what
 * counts as a click. The tests build boxes on a canvas, then either ask EventSystem::Raycast
 * directly or feed Input calls through Step and Tap, which run frames so that the events reach the
 * components. Components report back through a log, counters or onClick lambdas, which the
 * expectations read afterwards. A raycast without a frame needs Canvas::ForceUpdateCanvases first,
 * so that new or moved boxes are laid out.
 */
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {
const Color kWhite{1, 1, 1, 1};

// Screen point of reference pixel (x, y) counted up from the bottom left, at 1920x1080.
Vec2 At(float x, float y) {
    // Screen y counts down from the top, so a height of 50 becomes row 1030. The fixed 1080 holds
    // only while the screen is that high.
    return {x, 1080 - y};
}

// Writes every pointer event it gets as one word.
class Recorder : public Component {
public:
    // Must point at a live vector before the first event, since Add writes through it. The test
    // owns the vector.
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool WantsPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEvent&) override { Add("down"); }
    void OnPointerUp(const PointerEvent&) override { Add("up"); }
    void OnPointerClick(const PointerEvent&) override { Add("click"); }
    void OnBeginDrag(const PointerEvent&) override { Add("begin"); }
    void OnDrag(const PointerEvent&) override { Add("drag"); }
    void OnEndDrag(const PointerEvent&) override { Add("end"); }
    void Add(const char* what) { log->push_back(name + ":" + what); }
};

// A game button: its own press animation hooks plus the click slot.
class SquishButton : public Button {
public:
    // Separate counts tell a release without a click from a full tap. Overriding OnClick does not
    // silence onClick: the tap test expects both to count 1.
    int presses = 0, releases = 0, clicks = 0;

protected:
    void OnPress(const PointerEvent&) override { presses++; }
    void OnRelease(const PointerEvent&) override { releases++; }
    void OnClick(const PointerEvent&) override { clicks++; }
};
}  // namespace

TEST_F(RenderTest, HitTestFindsTheFrontGraphic) {
    Canvas* back = MakeCanvas("Back", 0);
    Canvas* front = MakeCanvas("Front", 5);
    // On both axes Low spans 0-400, First 100-300 and Second 150-350. Child's offset counts from
    // First's corner, which puts it at 110-130, so (105,105) is in First but just short of Child.
    Image* low = MakeBox(back->GetNode(), "Low", 0, 0, 400, 400, kWhite);
    Image* first = MakeBox(back->GetNode(), "First", 100, 100, 200, 200, kWhite);
    Image* second = MakeBox(back->GetNode(), "Second", 150, 150, 200, 200, kWhite);
    Image* child = MakeBox(first->GetNode(), "Child", 10, 10, 20, 20, kWhite);
    Image* top = MakeBox(front->GetNode(), "Top", 700, 0, 100, 100, kWhite);
    Image* under = MakeBox(back->GetNode(), "UnderTop", 700, 0, 100, 100, kWhite);
    Canvas::ForceUpdateCanvases();

    auto hit = [](Vec2 p) -> std::string {
        Graphic* g = EventSystem::Raycast(p);
        return g ? g->GetNode()->Name() : "-";
    };
    EXPECT_EQ(hit(At(200, 200)), "Second") << "the later sibling is in front";
    EXPECT_EQ(hit(At(120, 120)), "Child") << "a child is in front of its parent";
    EXPECT_EQ(hit(At(105, 105)), "First");
    EXPECT_EQ(hit(At(50, 50)), "Low");
    EXPECT_EQ(hit(At(750, 50)), "Top") << "the higher sorting order wins";
    EXPECT_EQ(hit(At(1500, 900)), "-");

    // From here on the changes pile up, and later expectations rely on earlier ones. Flags and
    // sorting orders must count at the very next raycast, with no layout update between.
    second->raycastTarget = false;
    EXPECT_EQ(hit(At(200, 200)), "First");
    first->GetNode()->SetActive(false);
    EXPECT_EQ(hit(At(200, 200)), "Low") << "inactive nodes and their children are skipped";
    low->SetEnabled(false);
    EXPECT_EQ(hit(At(50, 50)), "-");
    front->sortingOrder = -1;
    EXPECT_EQ(hit(At(750, 50)), "UnderTop");
    auto* group = top->GetNode()->AddComponent<CanvasGroup>();
    front->sortingOrder = 5;
    group->blocksRaycasts = false;
    EXPECT_EQ(hit(At(750, 50)), "UnderTop");

    // A mask hides (and shields) what lies outside it.
    first->GetNode()->SetActive(true);
    first->GetNode()->AddComponent<RectMask>();
    // Child now spans 50-70 by 110-130 on the canvas while First starts at 100, so (60,120) is
    // inside the child but outside the mask. Low covers that point too, and the miss depends on it
    // still being disabled.
    child->GetRectTransform()->anchoredPosition = {-50, 10};
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(hit(At(60, 120)), "-") << "the child pokes out of its masked parent";
    (void)under;

    // Scaled to nothing (a button before its pop-in) it covers no point at all, not the whole screen.
    Image* zero = MakeBox(front->GetNode(), "Zero", 0, 0, 1920, 1080, kWhite);
    zero->GetNode()->SetLocalScale({0, 0, 1});
    Canvas::ForceUpdateCanvases();
    for (Vec2 p : {At(750, 50), At(1500, 900), At(5, 5), At(960, 540)}) EXPECT_NE(hit(p), "Zero") << p;
}

TEST_F(RenderTest, TapClicksAndDragDoesNot) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeBox(canvas->GetNode(), "Btn", 100, 100, 200, 200, kWhite);
    auto* button = img->GetNode()->AddComponent<SquishButton>();
    int clicked = 0;
    button->onClick.Add([&] { clicked++; });

    Tap(At(200, 200));
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(button->presses, 1);
    EXPECT_EQ(button->releases, 1);
    EXPECT_EQ(button->clicks, 1);

    // Down and up in one frame is a tap too.
    Step([&] {
        Input::FingerDown(0, At(200, 200));
        Input::FingerUp(0, At(200, 200));
    });
    Step();
    EXPECT_EQ(clicked, 2) << "exactly once";

    // Slide off before lifting: released, not clicked.
    Step([&] { Input::FingerDown(0, At(200, 200)); });
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(EventSystem::PressedNode(0), img->GetNode());
    // (900,900) is far outside the 100-300 button, yet the release still goes to the node that was
    // pressed. It is the third, after the two taps.
    Step([&] { Input::FingerMove(0, At(900, 900)); });
    Step([&] { Input::FingerUp(0, At(900, 900)); });
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(button->releases, 3);
    EXPECT_FALSE(button->IsPressed());

    // A wobbly finger that stays on the button still clicks: nothing here takes drags.
    Step([&] { Input::FingerDown(0, At(120, 120)); });
    // About 190 pixels of travel, more than the 150 that starts a drag on the panel in the next
    // test, but both ends lie within 100-300.
    Step([&] { Input::FingerMove(0, At(260, 250)); });
    Step([&] { Input::FingerUp(0, At(270, 270)); });
    EXPECT_EQ(clicked, 3);

    button->interactable = false;
    Tap(At(200, 200));
    EXPECT_EQ(clicked, 3);
    button->interactable = true;
    canvas->GetNode()->AddComponent<CanvasGroup>()->interactable = false;
    Tap(At(200, 200));
    EXPECT_EQ(clicked, 3);
}

TEST_F(RenderTest, EventsGoToTheNearestHandlerAndDragsToTheDragTaker) {
    std::vector<std::string> log;
    Canvas* canvas = MakeCanvas();
    Image* panel = MakeBox(canvas->GetNode(), "Panel", 0, 0, 800, 800, kWhite);
    auto* panelRec = panel->GetNode()->AddComponent<Recorder>();
    panelRec->log = &log;
    panelRec->name = "panel";
    // A picture with no handler of its own on the panel: its taps go to the panel.
    MakeBox(panel->GetNode(), "Icon", 100, 100, 100, 100, kWhite);
    Image* btnImg = MakeBox(panel->GetNode(), "Btn", 400, 400, 200, 200, kWhite);
    auto* btn = btnImg->GetNode()->AddComponent<Button>();
    int clicks = 0;
    btn->onClick.Add([&] { clicks++; });

    Tap(At(150, 150));
    EXPECT_EQ(log, (std::vector<std::string>{"panel:down", "panel:up", "panel:click"}));
    log.clear();

    Step([&] { Input::FingerDown(0, At(150, 150)); });
    Step([&] { Input::FingerMove(0, At(155, 152)); });  // under the threshold
    // Crossing the threshold sends begin alone, and the next move sends the first drag. On
    // lifting, up comes before end, and no click follows although the finger is still on the
    // panel.
    Step([&] { Input::FingerMove(0, At(300, 150)); });
    Step([&] { Input::FingerMove(0, At(350, 150)); });
    Step([&] { Input::FingerUp(0, At(350, 150)); });
    EXPECT_EQ(log,
              (std::vector<std::string>{"panel:down", "panel:begin", "panel:drag", "panel:up", "panel:end"}));
    log.clear();

    // Dragging from the button: the button is released without a click, the panel gets the drag.
    Step([&] { Input::FingerDown(0, At(500, 500)); });
    // Sixty pixels up is still on the 400-600 button, so it is the drag that cancels the click,
    // not sliding off. The panel logs no down or up because the button took the press, and no drag
    // because the single move went into begin.
    Step([&] { Input::FingerMove(0, At(500, 560)); });
    Step([&] { Input::FingerUp(0, At(500, 560)); });
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"panel:begin", "panel:end"}));
}

TEST_F(RenderTest, EveryFingerKnowsWhetherItIsOverTheUi) {
    Canvas* canvas = MakeCanvas();
    MakeBox(canvas->GetNode(), "Hud", 0, 980, 1920, 100, kWhite);
    Image* label = MakeBox(canvas->GetNode(), "Label", 0, 0, 300, 300, kWhite);
    label->raycastTarget = false;
    Step([&] {
        // The ids leave gaps, so a lookup has to go by finger id and not by position in a list. Id
        // 7 is never pressed and must simply answer false.
        Input::FingerDown(0, At(500, 1000));
        Input::FingerDown(3, At(500, 500));
        Input::FingerDown(4, At(100, 100));
    });
    EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(3));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(4)) << "not a raycast target";
    EXPECT_FALSE(EventSystem::IsPointerOverUI(7)) << "no such finger";
    Step([&] { Input::FingerMove(3, At(500, 1050)); });
    EXPECT_TRUE(EventSystem::IsPointerOverUI(3));
}

TEST_F(RenderTest, ButtonInsideAScrollViewScrollsWhenDragged) {
    Canvas* canvas = MakeCanvas();
    Image* view = MakeBox(canvas->GetNode(), "View", 100, 100, 400, 400, kWhite);
    auto* scroll = view->GetNode()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    Image* content = MakeBox(view->GetNode(), "Content", 0, -800, 400, 1200, {0.5f, 0.5f, 0.5f, 1});
    scroll->content = content->GetRectTransform();
    Image* btnImg = MakeBox(content->GetNode(), "Btn", 50, 900, 100, 100, kWhite);
    auto* btn = btnImg->GetNode()->AddComponent<Button>();
    int clicks = 0;
    btn->onClick.Add([&] { clicks++; });
    Canvas::ForceUpdateCanvases();
    // Adds the nested offsets of view, content and button plus half the button's size, giving
    // (200,250), inside the view's 100-500.
    Vec2 btnScreen = At(100 + 50 + 50, 100 - 800 + 900 + 50);

    Tap(btnScreen);
    EXPECT_EQ(clicks, 1);
    Step([&] { Input::FingerDown(0, btnScreen); });
    Step([&] { Input::FingerMove(0, btnScreen + Vec2{0, -100}); });
    Step([&] { Input::FingerMove(0, btnScreen + Vec2{0, -200}); });
    EXPECT_TRUE(scroll->IsDragging());
    // Both 100-pixel moves count, including the one that began the drag: -800 + 200 = -600.
    EXPECT_NEAR(content->GetRectTransform()->anchoredPosition.y, -600, 1e-2) << "screen up is canvas up";
    Step([&] { Input::FingerUp(0, btnScreen + Vec2{0, -200}); });
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(RenderTest, HandlersMayDestroyWhatTheyTouch) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeBox(canvas->GetNode(), "Close", 100, 100, 200, 200, kWhite);
    auto* btn = img->GetNode()->AddComponent<Button>();
    // The handler destroys the canvas that holds its own button, so event dispatch must cope with
    // losing its target. After this tap the test no longer touches canvas, img or btn and asks by
    // screen point alone.
    btn->onClick.Add([&] { Node::Destroy(canvas->GetNode()); });
    Tap(At(200, 200));
    Step();
    EXPECT_EQ(EventSystem::Raycast(At(200, 200)), nullptr);
    Tap(At(200, 200));  // nothing left to hit, nothing breaks
}
