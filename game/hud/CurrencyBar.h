#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/templates/Templates.h"
#include "game/hud/CurrencyUnit.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

class EffectCurrencyUI;

// A coin or heart balance on screen. Payments fly in as little icons that add one unit each as they
// land; tapping the bar offers a top-up.
class CurrencyBar : public engine::Component {
public:
    static constexpr int kPoolStart = 5;

    engine::Ref<engine::Button> curBtn;
    CurrencyUnit unit = CurrencyUnit::coins;
    std::vector<std::shared_ptr<engine::Sprite>> iconSprite;  // [0] coin, [1] heart
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> plus;
    engine::Ref<engine::Node> poolEffectParent;  // flying icons end at its origin
    engine::Prefab effectCurrencyUIBlueprints;

    std::vector<engine::Ref<EffectCurrencyUI>> effectCurrencyUIPool;

    void LoadCurrency();
    // Flies one icon from world position pos into the bar; it adds 1 when it lands. Forced icons leave at
    // once in a straight line; the others wait a moment and swoop in.
    void AddCurrency(engine::Vec3 pos, bool isForce, float timeEffect);
    void FadeAll(float alpha);

    // Icons in the air now.
    int FlyingCount() const;

    void Start() override;

private:
    void SetupOnce();
    EffectCurrencyUI* TakeIcon();
    bool setup_ = false;
};
