/*
 * Links a list screen to its balances, its sliding list and the guiding hand. A derived screen
 * calls WireList once it has its scroll view and SlideIn on opening, then acts in OnListArrived.
 */
#include "game/shop/ShopListMenu.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/ui/ScrollRect.h"
#include "game/hud/CurrencyBar.h"

using namespace engine;

PAWCARE_COMPONENT(ShopListMenu, "ShopListMenu") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("CoinsBar", &ShopListMenu::CoinsBar);
    f.Ref("HeartBar", &ShopListMenu::HeartBar);
    // The grid settings live inside the list member, so they are reached through getters and
    // setters.
    f.Property(
        "columns", [](const ShopListMenu& s) { return s.list.columns; },
        [](ShopListMenu& s, int v) { s.list.columns = v; });
    f.Property(
        "cellSize", [](const ShopListMenu& s) { return s.list.cellSize; },
        [](ShopListMenu& s, Vec2 v) { s.list.cellSize = v; });
    f.Property(
        "padding", [](const ShopListMenu& s) { return s.list.padding; },
        [](ShopListMenu& s, float v) { s.list.padding = v; });
}

void ShopListMenu::LoadBalances() {
    if (CoinsBar) CoinsBar->LoadCurrency();
    if (HeartBar) HeartBar->LoadCurrency();
}

void ShopListMenu::WireList(ScrollRect* scroll) {
    if (wired_) return;
    wired_ = true;
    if (scroll)
        scroll->onValueChanged.Add([scroll = Ref<ScrollRect>(scroll)](Vec2) {
            // Movement without a finger also changes the value, hence the test for dragging.
            if (scroll && scroll->IsDragging())
                if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
        });
    CurrencyBar::FollowBalances(CoinsBar.Get(), HeartBar.Get());
}

void ShopListMenu::SlideIn(Node* content, ScrollRect* scroll, Vec2 from, Vec2 to) {
    // Set before the slide starts, because without content the callback runs inside Slide and
    // clears it.
    isAnim = true;
    Ref<ShopListMenu> self = this;
    list.Slide(this, content, scroll, from, to, [self] {
        if (!self || !self->GetNode()->ActiveInHierarchy()) return;
        self->isAnim = false;
        self->OnListArrived();
    });
}

void ShopListMenu::StopSlide() {
    list.Stop();
    // A stopped slide never calls back, so the flag has to be cleared here.
    isAnim = false;
}

void ShopListMenu::Close() {
    StopSlide();
    BaseUIMenu::Close();
}
