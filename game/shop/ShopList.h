#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/templates/Templates.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class ScrollRect;
}
class ShopItemRow;

// The scrolling list of the shop and the club: rows made once from a template and reused, laid out on
// a grid, and the slide that brings the list in when the screen opens.
class ShopList {
public:
    int columns = 1;                  // template setting: cells in a line
    engine::Vec2 cellSize{300, 400};  // template setting
    float padding = 20;               // template setting: around the grid

    // Row i of `data` reuses rows[i] or is made from `blueprint` under `content`, named namePrefix + i;
    // `setup` fills it. Rows beyond the data are hidden. The content is sized to the grid.
    template <typename Row, typename Data>
    void Build(std::vector<engine::Ref<Row>>& rows, const std::vector<Data>& data,
               const engine::Prefab& blueprint, engine::Node* content, const std::string& namePrefix) {
        for (size_t i = 0; i < data.size(); ++i) {
            if (i >= rows.size() || !rows[i]) {
                engine::Node* node = blueprint.Instantiate(content);
                Row* row = node ? node->GetComponent<Row>() : nullptr;
                if (!row) {
                    engine::Log::Error("Row template \"{}\" has no row component", blueprint.path);
                    if (node) engine::Node::Destroy(node);
                    return;
                }
                node->SetName(namePrefix + std::to_string(i));
                if (i < rows.size())
                    rows[i] = row;
                else
                    rows.emplace_back(row);
            }
            Row* row = rows[i].Get();
            row->GetNode()->SetActive(true);
            Place(row->GetNode(), i);
            row->SetupItem(data[i]);
        }
        for (size_t i = data.size(); i < rows.size(); ++i)
            if (rows[i]) rows[i]->GetNode()->SetActive(false);
        SizeContent(content, data.size());
    }

    // Slides the content's anchored position from `from` to `to` in 1 s (OutBack) with scrolling off,
    // then turns scrolling back on and calls `arrived`. The slide belongs to `owner` (the screen) and dies
    // with it; Stop() ends it early without the call.
    void Slide(const engine::Object* owner, engine::Node* content, engine::ScrollRect* scroll,
               engine::Vec2 from, engine::Vec2 to, std::function<void()> arrived);
    void Stop();
    bool IsSliding() const { return sliding_; }

private:
    void Place(engine::Node* node, size_t index) const;
    void SizeContent(engine::Node* content, size_t count) const;

    engine::Tween slide_;
    engine::Ref<engine::ScrollRect> scroll_;
    bool sliding_ = false;
};

// The rows as a child sees them, for the state picture: each row's name, id, state ("Sell" or "Sold"),
// the buy button it shows and whether that pulses; and which row's button the hand points at.
nlohmann::json RowsPicture(const std::vector<const ShopItemRow*>& rows);

template <typename Row>
nlohmann::json RowsPicture(const std::vector<engine::Ref<Row>>& rows) {
    std::vector<const ShopItemRow*> all;
    for (auto& ref : rows)
        if (ref) all.push_back(ref.Get());
    return RowsPicture(all);
}

// Pulses the unsold rows the balance covers and stills the others; whether any pulses.
template <typename Row>
bool PulseAffordable(const std::vector<engine::Ref<Row>>& rows) {
    bool any = false;
    for (auto& ref : rows) {
        Row* row = ref.Get();
        if (!row || !row->GetNode()->ActiveSelf()) continue;
        if (row->IsAffordable()) {
            row->SuggestBuy();
            any = true;
        } else {
            row->UnSuggestBuy();
        }
    }
    return any;
}

// The first unsold row the balance covers, or none.
template <typename Row>
Row* FirstAffordable(const std::vector<engine::Ref<Row>>& rows) {
    for (auto& ref : rows)
        if (Row* row = ref.Get(); row && row->GetNode()->ActiveSelf() && row->IsAffordable()) return row;
    return nullptr;
}
