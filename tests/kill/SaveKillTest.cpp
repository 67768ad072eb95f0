#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// What the writer reports once a change has returned: from then on it must survive a kill.
struct Progress {
    int counter;
    int pet;
};

constexpr int kPetEvery = 16;

bool ValidPet(std::string_view t) {
    return t.size() > 2 && t.front() == '{' && t.back() == '}';
}
// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "{" + std::to_string(i) + "}".
std::string PetText(int i) {
    std::string t(1, '{');
    t.append(std::to_string(i)).push_back('}');
    return t;
}
int PetValue(const Storage::ReadResult& r) {
    return r.status == Storage::ReadStatus::Ok || r.status == Storage::ReadStatus::FromBackup
               ? std::stoi(r.text.substr(1, r.text.size() - 2))
               : 0;
}

// The child: counts up for ever, three keys per step and a pet file every few steps, with frames in
// between so that syncs and compactions run too.
[[noreturn]] void Writer(const std::string& dir, int report) {
    Log::SetConsole(false);
    Storage::SetDataFolder(dir);
    Prefs::SetCompactionSlack(48);
    // Resume after the last whole step: "double" is the last key a step writes, and a step cut short
    // by the previous kill is written again in full.
    int i = Prefs::GetInt("double") / 2;
    int pet = PetValue(Storage::ReadText("pet.txt", ValidPet));
    auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        ++i;
        Prefs::SetInt("counter", i);
        Prefs::SetString("text", std::to_string(i));
        Prefs::SetInt("double", 2 * i);
        if (i % kPetEvery == 0 && Storage::WriteText("pet.txt", PetText(i))) pet = i;
        if (i % 4 == 0) Engine::Frame(1.f / 60);
        Progress p{i, pet};
        if (::write(report, &p, sizeof p) != sizeof p || std::chrono::steady_clock::now() > stop) _exit(0);
    }
}

TEST(SaveKillTest, EveryKillLeavesAStoreHoldingWhatTheWriterHadWritten) {
    char pattern[] = "/tmp/pawcare-kill-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    Log::SetConsole(false);
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int durable = 0, durablePet = 0, recovered = 0;

    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Prefs::Close();  // the child opens the store itself
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Writer(dir, fds[1]);
        }
        ::close(fds[1]);
        // Most kills land while the writer is counting; some while it is still loading the store.
        Progress p{};
        if (round % 8 != 0 && ::read(fds[0], &p, sizeof p) == sizeof p) {
            durable = std::max(durable, p.counter);
            durablePet = std::max(durablePet, p.pet);
        }
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        while (::read(fds[0], &p, sizeof p) == sizeof p) {
            durable = std::max(durable, p.counter);
            durablePet = std::max(durablePet, p.pet);
        }
        ::close(fds[0]);

        // The next launch.
        Log::ResetCounts();
        Storage::SetDataFolder(dir);
        const int counter = Prefs::GetInt("counter");
        const int text = std::stoi(Prefs::GetString("text", "0"));
        const int twice = Prefs::GetInt("double");
        // At most the step in flight is missing or half done; nothing reported is lost.
        ASSERT_GE(counter, durable);
        ASSERT_LE(counter, durable + 1);
        ASSERT_TRUE(text == counter || text == counter - 1) << text << " vs " << counter;
        ASSERT_TRUE(twice == 2 * text || twice == 2 * (text - 1)) << twice << " vs " << text;
        ASSERT_GE(text, durable);

        auto petFile = Storage::ReadText("pet.txt", ValidPet);
        ASSERT_NE(petFile.status, Storage::ReadStatus::Damaged);
        const int pet = PetValue(petFile);
        ASSERT_GE(pet, durablePet);
        ASSERT_LE(pet, counter);
        ASSERT_EQ(pet % kPetEvery, 0);
        ASSERT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
        recovered += Log::Count(LogLevel::Warning) > 0;

        // The next writer resumes after the last step the store holds whole.
        durable = twice / 2;
        durablePet = pet;
    }
    Prefs::Close();
    // The kills must have landed while the writer was busy, or the test proves nothing.
    EXPECT_GT(durable, 200);
    RecordProperty("steps", durable);
    RecordProperty("cut_off_changes", recovered);
    fs::remove_all(dir);
    Log::SetConsole(true);
}

}  // namespace
