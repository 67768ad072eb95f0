/*
 * Credits payments to the save at once and queues one deadline for each unit whose icon is still
 * on its way. The shown number is the balance less the queue's length, and landings or passed
 * deadlines shorten the queue. The queues are shared by every bar.
 */
#include "game/hud/CurrencyReward.h"

#include <algorithm>
#include <array>
#include <deque>

#include "engine/core/Time.h"

namespace {

// Per unit, the moments (real time) by which each held-back unit shows anyway, oldest first.
std::array<std::deque<double>, 2> held;

std::deque<double>& Held(CurrencyUnit unit) {
    return held[unit == CurrencyUnit::heart ? 1 : 0];
}

void DropExpired(std::deque<double>& q) {
    double now = engine::Time::unscaledTime;
    while (!q.empty() && q.front() <= now) q.pop_front();
}

}  // namespace

void CurrencyReward::Pay(CurrencyUnit unit, int amount) {
    if (amount <= 0) return;
    AddCurrencyBalance(unit, amount);
    auto& q = Held(unit);
    // Paying 3 at time 10 appends three deadlines of 16. Appending keeps the queue in time order,
    // which lets DropExpired stop at the first live entry.
    double until = engine::Time::unscaledTime + kMaxFlight;
    q.insert(q.end(), static_cast<size_t>(amount), until);
}

void CurrencyReward::Landed(CurrencyUnit unit, int count) {
    auto& q = Held(unit);
    DropExpired(q);
    for (int i = 0; i < count && !q.empty(); ++i) q.pop_front();
}

int CurrencyReward::InFlight(CurrencyUnit unit) {
    auto& q = Held(unit);
    DropExpired(q);
    return static_cast<int>(q.size());
}

int CurrencyReward::Shown(CurrencyUnit unit) {
    // Spending can take the balance below the held-back count: a balance of 2 with 3 in flight
    // shows 0, not -1.
    return std::max(0, CurrencyBalance(unit) - InFlight(unit));
}

void CurrencyReward::Reset() {
    for (auto& q : held) q.clear();
}
