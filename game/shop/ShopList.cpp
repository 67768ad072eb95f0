/*
 * Lays rows out on a grid, slides their container into view and describes the rows as JSON. Place
 * and SizeContent use the same columns, cell size and padding, so the container fits the cells.
 * Slide takes scrolling away while its tween runs; the tween's end or Stop gives it back.
 */
#include "game/shop/ShopList.h"

#include <cmath>

#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "game/guidance/SuggestObject.h"
#include "game/shop/ShopItemRow.h"

using namespace engine;

void ShopList::Place(Node* node, size_t index) const {
    auto* rect = node->GetComponent<RectTransform>();
    if (!rect) return;
    // At least one column, so the division below cannot be by zero.
    int cols = std::max(1, columns);
    int c = static_cast<int>(index) % cols, r = static_cast<int>(index) / cols;
    // Cells are placed from the content's top left corner.
    rect->anchorMin = rect->anchorMax = {0, 1};
    // The half cell aims at the middle of the cell, and y is negative because rows run downwards.
    // With 2 columns, 300 by 400 cells and padding 20, index 3 is column 1, row 1, at (470, -620).
    rect->anchoredPosition = {padding + cellSize.x * (static_cast<float>(c) + 0.5f),
                              -(padding + cellSize.y * (static_cast<float>(r) + 0.5f))};
}

void ShopList::SizeContent(Node* content, size_t count) const {
    auto* rect = content ? content->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    int cols = std::max(1, columns);
    int used = std::min(cols, static_cast<int>(count));
    // Rounds up so that a part-filled line counts. Five cells in 2 columns take 3 lines, which
    // gives 640 by 1240 with the sizes above; no cells leave just the padding.
    int lines = (static_cast<int>(count) + cols - 1) / cols;
    rect->sizeDelta = {2 * padding + cellSize.x * static_cast<float>(used),
                       2 * padding + cellSize.y * static_cast<float>(lines)};
}

void ShopList::Slide(const Object* owner, Node* content, ScrollRect* scroll, Vec2 from, Vec2 to,
                     std::function<void()> arrived) {
    // Ends a slide still running and gives its scroll view back before scroll_ is replaced.
    Stop();
    auto* rect = content ? content->GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        if (arrived) arrived();
        return;
    }
    scroll_ = scroll;
    if (scroll) {
        // Leftover scrolling would move the content against the tween.
        scroll->StopMovement();
        scroll->SetEnabled(false);
    }
    sliding_ = true;
    // Set at once, so the content is not seen at its old place before the tween's first step.
    rect->anchoredPosition = from;
    Ref<RectTransform> target = rect;
    slide_ = DOTween::To(
                 owner,
                 [target] {
                     return target ? Vec3{target->anchoredPosition.x, target->anchoredPosition.y, 0} : Vec3{};
                 },
                 [target](Vec3 p) {
                     if (target) target->anchoredPosition = {p.x, p.y};
                 },
                 Vec3{to.x, to.y, 0}, 1.f)
                 .SetEase(Ease::OutBack)
                 .OnComplete([this, arrived] {
                     // Cleared before the callback, which then finds the slide over and may start
                     // another.
                     sliding_ = false;
                     if (scroll_) scroll_->SetEnabled(true);
                     if (arrived) arrived();
                 });
}

void ShopList::Stop() {
    slide_.Kill();
    // Scrolling is switched on only if a slide had switched it off.
    if (sliding_ && scroll_) scroll_->SetEnabled(true);
    sliding_ = false;
}

nlohmann::json RowsPicture(const std::vector<const ShopItemRow*>& rows) {
    nlohmann::json list = nlohmann::json::array();
    SuggestObject* hand = SuggestObject::Ins();
    Node* pointed = hand ? hand->Target() : nullptr;
    nlohmann::json handAt = nullptr;
    for (const ShopItemRow* row : rows) {
        Node* node = row->GetNode();
        if (!node->ActiveSelf()) continue;
        Node* shown = nullptr;
        for (auto* button : {row->BuyBtn.Get(), row->BuyAdsBtn.Get()})
            if (button && button->GetNode()->ActiveSelf()) {
                shown = button->GetNode();
                // BuyBtn is tried first, so it is the one reported when both are active.
                break;
            }
        list.push_back({{"name", node->Name()},
                        {"id", row->id},
                        {"state", row->IsSold() ? "Sold" : "Sell"},
                        {"button", shown ? nlohmann::json(shown->Name()) : nlohmann::json(nullptr)},
                        {"pulse", shown && DOTween::IsTweening(shown)}});
        // Matches only a target directly under the row; otherwise the hand stays null.
        if (pointed && pointed->Parent() == node) handAt = node->Name() + "/" + pointed->Name();
    }
    return {{"rows", list}, {"hand", handAt}};
}
