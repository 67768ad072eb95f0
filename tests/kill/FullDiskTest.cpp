#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kSkipped = 77;

// A small filesystem of our own: a tmpfs in a private mount namespace (as root, or in a user namespace
// where that is allowed). It vanishes with the process.
bool MountSmallDisk(const std::string& dir) {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0;
}

// Fills the disk to the last byte.
void Fill(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    char block[4096] = {};
    size_t size = sizeof block;
    while (size > 0) {
        if (::write(fd, block, size) < 0) size /= 2;
    }
    ::close(fd);
}

struct Report {
    int failedAt = -1;  // the first step whose write failed
    int last = 0;       // the last step set
};

void Step(int i) {
    Prefs::SetInt("step" + std::to_string(i), i);
    Prefs::SetString("text", "step " + std::to_string(i));
    Prefs::SetInt("last", i);
    Engine::Frame(1.f / 60);
}

// The game: writes until the disk is full and some steps beyond, optionally gets the room back and
// writes on, then is killed.
[[noreturn]] void Player(const std::string& data, const std::string& ballast, bool roomComesBack, int pipe) {
    Log::SetConsole(false);
    Storage::SetDataFolder(data);
    Report r;
    r.last = Prefs::GetInt("last");
    for (int k = 0; k < 20; ++k) Step(++r.last);
    Fill(ballast);
    while (r.failedAt < 0 && r.last < 100000) {
        Step(++r.last);
        if (Log::Count(LogLevel::Error) > 0) r.failedAt = r.last;
    }
    for (int k = 0; k < 10; ++k) Step(++r.last);
    if (roomComesBack) {
        ::unlink(ballast.c_str());
        for (int k = 0; k < 60; ++k) Step(++r.last);
    }
    if (::write(pipe, &r, sizeof r) != sizeof r) _exit(2);
    ::raise(SIGKILL);
    _exit(3);
}

// Runs one round in a child and checks, as the next launch, what the store holds.
int Round(const std::string& data, const std::string& ballast, bool roomComesBack) {
    int fds[2];
    if (::pipe(fds) != 0) return 4;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Player(data, ballast, roomComesBack, fds[1]);
    }
    ::close(fds[1]);
    Report r;
    const bool reported = ::read(fds[0], &r, sizeof r) == sizeof r;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!reported || r.failedAt < 0) {
        std::fprintf(stderr, "the disk never filled\n");
        return 5;
    }
    Prefs::Close();
    Log::ResetCounts();
    Storage::SetDataFolder(data);
    // Everything before the failing write survives; with the room back, everything.
    const int mustHave = roomComesBack ? r.last : r.failedAt - 1;
    for (int i = 1; i <= mustHave; ++i) {
        if (Prefs::GetInt("step" + std::to_string(i)) != i) {
            std::fprintf(stderr, "step %d lost (failed at %d, last %d): %s\n", i, r.failedAt, r.last,
                         Log::History().c_str());
            return 6;
        }
    }
    if (Prefs::GetInt("last") < mustHave) return 7;
    std::printf("disk full at step %d of %d; next launch holds %d steps\n", r.failedAt, r.last,
                Prefs::GetInt("last"));
    std::fflush(stdout);
    Prefs::Close();
    return 0;
}

TEST(FullDiskTest, TheNextLaunchKeepsEveryRecordWrittenBeforeTheDiskFilled) {
    char pattern[] = "/tmp/pawcare-disk-XXXXXX";
    const std::string mountPoint = mkdtemp(pattern);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!MountSmallDisk(mountPoint)) _exit(kSkipped);
        Log::SetConsole(false);
        const std::string data = mountPoint + "/data";
        const std::string ballast = mountPoint + "/ballast";
        // Space comes back before the kill, then a second session is killed while the disk is full.
        int rc = Round(data, ballast, true);
        if (rc == 0) rc = Round(data, ballast, false);
        _exit(rc);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    fs::remove_all(mountPoint);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << "no small filesystem can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
