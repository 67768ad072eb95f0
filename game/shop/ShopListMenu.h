#pragma once
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "game/guidance/SuggestObject.h"
#include "game/screens/BaseUIMenu.h"
#include "game/shop/ShopList.h"

namespace engine {
class ScrollRect;
}  // namespace engine
class CurrencyBar;

// What the shop and the club share: the currency bars that follow the balances, the list that slides in
// as the screen opens (the hand comes only once it has arrived) and the hand put away by a finger that
// scrolls it.
class ShopListMenu : public API::UI::BaseUIMenu {
public:
    engine::Ref<CurrencyBar> CoinsBar;
    engine::Ref<CurrencyBar> HeartBar;
    bool isAnim = false;  // the list is sliding in
    ShopList list;        // template settings: the grid of rows

    // Ends the slide first: a hand waiting for it would otherwise point into a closed screen.
    void Close() override;

protected:
    // Both bars show the balances now.
    void LoadBalances();
    // Once per screen: the bars follow every change of the balances, and a finger moving `scroll` puts
    // the hand away (the list settling after its slide does not).
    void WireList(engine::ScrollRect* scroll);
    // Slides `content` from `from` to `to` with scrolling off; isAnim holds meanwhile. Once it has
    // arrived on a screen still shown, OnListArrived runs.
    void SlideIn(engine::Node* content, engine::ScrollRect* scroll, engine::Vec2 from, engine::Vec2 to);
    virtual void OnListArrived() {}
    // Ends the slide early, without OnListArrived.
    void StopSlide();

    // The hand on the first row the balance covers; `what` names the screen in the log.
    template <typename Row>
    static void SuggestFirstAffordable(const std::vector<engine::Ref<Row>>& rows, const char* what) {
        Row* row = FirstAffordable(rows);
        SuggestObject* hand = SuggestObject::Ins();
        if (!row || !hand) return;
        engine::Log::Info("suggest {}", what);
        hand->SuggestClick(row->HandTarget());
    }

private:
    bool wired_ = false;
};
