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

// A coin or heart balance on screen. Payments are credited at once (CurrencyReward) and fly in as
// little icons, the shown number counting up one unit per landing; tapping the bar offers a top-up.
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

    // Shows the balance less what is still in the air.
    void LoadCurrency();
    // Pays one unit now and flies its icon from world position pos into the bar. Forced icons leave at
    // once in a straight line; the others wait a moment and swoop in.
    void AddCurrency(engine::Vec3 pos, bool isForce, float timeEffect);
    // Pays `amount` units now, in one save write, and flies one icon per unit.
    void PayCurrency(engine::Vec3 pos, int amount, bool isForce, float timeEffect);
    void FadeAll(float alpha);
    // A screen's two bars (either may be absent) show every later change of the balances, each for as
    // long as it lives.
    static void FollowBalances(CurrencyBar* coins, CurrencyBar* hearts);

    // Icons in the air now.
    int FlyingCount() const;
    // The number the bar shows (-1 before its first refresh).
    int ShownCount() const { return shown_; }

    void Start() override;
    // Keeps the shown number in step with landings made into other bars and with held-back units that
    // show once their icon is overdue.
    void Update() override;

private:
    void SetupOnce();
    void FlyIcon(engine::Vec3 pos, bool isForce, float timeEffect);
    EffectCurrencyUI* TakeIcon();
    bool setup_ = false;
    int shown_ = -1;
};
