/*
 * Follows the first touch through its phases: a press picks an item, movement drags it and may
 * drop marks, and a release lets it go. The press stores the item and the finger's offset from it,
 * which the later phases read. haveObjectSelected says whether the current press holds an item,
 * and Moved and Ended do nothing without it. OnCreated must have built itemMask before the first
 * press, since the pick looks through that mask.
 */
#include "game/home/GameControl.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/home/Item.h"
#include "game/home/TouchControl.h"

using namespace engine;

PAWCARE_COMPONENT(GameControl, "GameControl") {
    f.Field("needDontDestroy", &GameControl::needDontDestroy);
    f.Ref("EraseCam", &GameControl::EraseCam);
    f.Ref("tool", &GameControl::tool);
    f.Ref("ToolLineParent", &GameControl::ToolLineParent);
    f.Field("ToolBlueprints", &GameControl::ToolBlueprints);
}

void GameControl::OnCreated() {
    // The layers are set up before the mask below looks one of them up by name.
    TouchControl::SetupLayers();
    itemMask = Physics2D::GetMask({"Item"});
    Vec2 screen = Application::ScreenSize();
    eraseTexture = Texture::CreateRenderTarget(static_cast<int>(screen.x), static_cast<int>(screen.y));
    if (EraseCam && eraseTexture) EraseCam->targetTexture = eraseTexture;
}

Vec2 GameControl::WorldPoint(Vec2 screen) const {
    Camera* cam = Camera::Main();
    // Without a main camera the screen point comes back unchanged.
    return cam ? cam->ScreenToWorld(screen) : screen;
}

void GameControl::Update() {
    if (Input::TouchCount() == 0) return;
    const Touch& touch = Input::Touches()[0];
    Vec2 p = WorldPoint(touch.position);
    switch (touch.phase) {
        case TouchPhase::Began: {
            // Cleared before the pick, so a press that misses, or lands on an item with control
            // disabled, leaves nothing to drag.
            haveObjectSelected = false;
            // The zero direction makes this a test of the point under the finger, not a sweep
            // across the scene.
            RaycastHit2D hit = Physics2D::Raycast(p, {0, 0}, 100, itemMask);
            if (!hit) break;
            Node* owner = hit.collider->BodyNode();
            Item* item = owner ? owner->GetComponent<Item>() : nullptr;
            if (!item) {
                Log::Info("not item");
                break;
            }
            if (!item->isEnableControl) break;
            ItemSelected = item;
            haveObjectSelected = true;
            item->Selected();
            Vec3 at = item->GetNode()->Position();
            // Keeps the item from jumping to the finger. A press at (5, 3) on an item at (4.5, 2)
            // stores (0.5, 1); moving the finger to (6, 3) then puts the item at (5.5, 2).
            offset = {p.x - at.x, p.y - at.y, 0};
            break;
        }
        case TouchPhase::Moved: {
            Item* item = ItemSelected.Get();
            if (!haveObjectSelected || !item || !item->isEnableControl) break;
            Vec3 to{p.x - offset.x, p.y - offset.y, 0};
            item->GetNode()->SetPosition(to);
            // posBefore changes only when this distance is reached, so small moves add up: two
            // steps of 0.15 in a straight line leave one mark, at 0.3.
            if (isDrawing && Vec3::Distance(to, posBefore) >= 0.2f) {
                if (Node* mark = ToolBlueprints.Instantiate(ToolLineParent.Get())) {
                    // A new mark on a canvas takes its template place at the next layout; lay it out
                    // first so the place given here is the one that stays.
                    if (auto* rect = mark->GetComponent<RectTransform>(); rect && !rect->IsLaidOut())
                        Canvas::ForceUpdateCanvases();
                    mark->SetPosition(to);
                }
                posBefore = to;
            }
            break;
        }
        case TouchPhase::Ended:
            // isEnableControl is not tested here: an item disabled during the drag stops moving
            // but still gets its DeSelected.
            if (Item* item = ItemSelected.Get(); haveObjectSelected && item) {
                haveObjectSelected = false;
                item->DeSelected();
                ItemSelected.Reset();
            }
            break;
        default:
            break;
    }
}

void GameControl::ClearToolBlueprints() {
    Node* parent = ToolLineParent.Get();
    if (!parent) return;
    for (auto& child : parent->Children()) Node::Destroy(child.get());
}
