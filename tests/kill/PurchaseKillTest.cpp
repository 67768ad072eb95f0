#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "game/foundation/DynamicDataManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kStartBalance = 10'000'000;
int EnvInt(const char* name, int fallback) {
    const char* env = std::getenv(name);
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : fallback;
}
// Kills per run: 150 in ./check; tools/kill-soak asks for thousands through PAWCARE_KILLS, spread over
// several runs at once, each with a seed of its own (PAWCARE_KILL_SEED) for the kill instants.
int Rounds() {
    return EnvInt("PAWCARE_KILLS", 150);
}

// Item n is bought in order: even ones for coins, odd ones for hearts, at a price that varies.
std::string ItemKey(int n) {
    return "item." + std::to_string(n);
}
int Price(int n) {
    return 1 + n % 7;
}
bool PaidInCoins(int n) {
    return n % 2 == 0;
}

// Items owned at the next launch: they must be the first k, bought in order.
int OwnedPrefix(int upTo) {
    int k = 0;
    while (k <= upTo && Prefs::GetInt(ItemKey(k)) == 1) ++k;
    return k;
}

// The child: buys one item after another through the save, with frames in between so that syncs and
// compactions run too, and reports each purchase once it has returned.
[[noreturn]] void Buyer(const std::string& dir, int report) {
    Log::SetConsole(false);
    Storage::SetDataFolder(dir);
    Prefs::SetCompactionSlack(48);
    Node* node = Node::Create("Save");
    auto* save = node->AddComponent<DynamicDataManager>();
    save->LoadData();
    int n = OwnedPrefix(1 << 30);
    auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;; ++n) {
        int coins = PaidInCoins(n) ? Price(n) : 0, hearts = PaidInCoins(n) ? 0 : Price(n);
        if (!save->Purchase(ItemKey(n), coins, hearts)) _exit(3);
        if (n % 4 == 0) Engine::Frame(1.f / 60);
        // A child's taps are far apart; the pause also keeps the store's key count, and so each
        // launch's compaction, small enough for many rounds.
        ::usleep(20);
        if (::write(report, &n, sizeof n) != sizeof n || std::chrono::steady_clock::now() > stop) _exit(0);
    }
}

TEST(PurchaseKillTest, EveryKillLeavesEachPurchaseWholeOrNotMade) {
    char pattern[] = "/tmp/pawcare-purchase-kill-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    Log::SetConsole(false);
    Storage::SetDataFolder(dir);
    Prefs::SetInts({{DynamicDataManager::NumCoinPrefString, kStartBalance},
                    {DynamicDataManager::NumHeartPrefString, kStartBalance}});
    std::mt19937 rng(static_cast<unsigned>(EnvInt("PAWCARE_KILL_SEED", 20261224)));
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int bought = 0;  // purchases reported as done: these must survive
    int torn = 0;

    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Prefs::Close();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Buyer(dir, fds[1]);
        }
        ::close(fds[1]);
        int last = -1;
        if (round % 8 != 0 && ::read(fds[0], &last, sizeof last) == sizeof last)
            bought = std::max(bought, last + 1);
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "a purchase was refused";
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        while (::read(fds[0], &last, sizeof last) == sizeof last) bought = std::max(bought, last + 1);
        ::close(fds[0]);

        // The next launch: the owned items are the first k, at most the one in flight beyond the
        // reported ones, and the balances are exactly the start less their prices.
        Log::ResetCounts();
        Storage::SetDataFolder(dir);
        const int owned = OwnedPrefix(bought + 2);
        ASSERT_GE(owned, bought);
        ASSERT_LE(owned, bought + 1);
        ASSERT_EQ(Prefs::GetInt(ItemKey(owned)), 0);
        int coins = kStartBalance, hearts = kStartBalance;
        for (int n = 0; n < owned; ++n) (PaidInCoins(n) ? coins : hearts) -= Price(n);
        ASSERT_EQ(Prefs::GetInt(DynamicDataManager::NumCoinPrefString), coins);
        ASSERT_EQ(Prefs::GetInt(DynamicDataManager::NumHeartPrefString), hearts);
        ASSERT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
        torn += Log::Count(LogLevel::Warning) > 0;
        bought = owned;
        // A long soak says how far it has got, so a stopped one still has a figure.
        if ((round + 1) % 500 == 0 && round + 1 < rounds) {
            std::printf("%d kills, %d purchases kept so far\n", round + 1, bought);
            std::fflush(stdout);
        }
    }
    Prefs::Close();
    // The kills must have landed while the buyer was busy, or the test proves nothing.
    EXPECT_GT(bought, rounds * 4 / 3);
    RecordProperty("purchases", bought);
    RecordProperty("cut_off_purchases", torn);
    std::printf("%d kills, %d purchases kept, %d launches dropped a purchase cut off in flight\n", rounds,
                bought, torn);
    fs::remove_all(dir);
    Log::SetConsole(true);
}

}  // namespace
