#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Files in the folder whose names contain `part`.
int CountFiles(const fs::path& dir, const std::string& part) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(part) != std::string::npos) n++;
    return n;
}

// Each test gets its own empty data folder.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pawcare-prefs-XXXXXX";
        dir = mkdtemp(pattern);
        Storage::SetDataFolder(dir.string());
        Log::ResetCounts();
        Log::SetConsole(false);
    }
    void TearDown() override {
        Prefs::Close();
        Prefs::SetCompactionSlack(4096);
        fs::remove_all(dir);
        Log::SetConsole(true);
    }
    // What a later launch of the app sees.
    static void Relaunch() { Prefs::Close(); }
    fs::path Store() const { return dir / std::string(Prefs::kFileName); }
    fs::path Backup() const { return dir / (std::string(Prefs::kFileName) + ".bak"); }

    fs::path dir;
};

TEST_F(PrefsTest, ValuesSurviveARelaunch) {
    EXPECT_EQ(Prefs::GetInt("never"), 0);
    EXPECT_EQ(Prefs::GetInt("never", 7), 7);
    EXPECT_EQ(Prefs::GetString("never", "x"), "x");

    Prefs::SetInt("coins", 5);
    Prefs::SetInt("coins", -12);  // later writes win
    Prefs::SetInt("big", 2147483647);
    Prefs::SetString("date", "1/2/2024 3:04:05 PM");
    Prefs::SetString("odd key\nwith 12 spaces", "value\nwith newline and 3 4 numbers");
    Prefs::SetString("empty", "");
    Prefs::SetString("kind", "text");
    Prefs::SetInt("kind", 3);  // a key holds one kind of value
    Prefs::SetInt("gone", 1);
    Prefs::DeleteKey("gone");
    Relaunch();

    EXPECT_EQ(Prefs::GetInt("coins"), -12);
    EXPECT_EQ(Prefs::GetInt("big"), 2147483647);
    EXPECT_EQ(Prefs::GetString("date"), "1/2/2024 3:04:05 PM");
    EXPECT_EQ(Prefs::GetString("odd key\nwith 12 spaces"), "value\nwith newline and 3 4 numbers");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_EQ(Prefs::GetInt("kind"), 3);
    EXPECT_EQ(Prefs::GetString("kind", "none"), "none");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    EXPECT_EQ(Prefs::Entries().size(), 6u);
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0);
}

TEST_F(PrefsTest, ALongLogIsCompactedAndTheOldFileKeptAsThePreviousCopy) {
    Prefs::SetCompactionSlack(16);
    for (int i = 0; i < 200; ++i) Prefs::SetInt("counter", i);
    auto before = fs::file_size(Store());
    Engine::Frame(1.f / 60);  // the end of the frame compacts
    EXPECT_LT(fs::file_size(Store()), before / 10);
    EXPECT_TRUE(fs::exists(Backup()));
    EXPECT_EQ(Prefs::GetInt("counter"), 199);
    Relaunch();
    EXPECT_EQ(Prefs::GetInt("counter"), 199);
}

// The previous copy is the store as it stood at the last launch; a damaged current file falls back to it.
TEST_F(PrefsTest, DamagedStoreFallsBackToItsPreviousCopy) {
    struct Damage {
        const char* what;
        std::function<std::string(std::string)> apply;
    };
    const Damage cases[] = {
        {"emptied", [](std::string) { return std::string(); }},
        {"header lost", [](std::string s) { return "XX" + s.substr(2); }},
        {"byte flipped in the compacted records",
         [](std::string s) {
             s[12] ^= 0x20;
             return s;
         }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        Prefs::DeleteAll();
        Prefs::SetInt("coins", 10);
        Prefs::SetString("name", "old");
        Relaunch();
        Prefs::GetInt("coins");  // this launch keeps the store above as the previous copy
        for (int i = 0; i < 20; ++i) Prefs::SetInt("coins", 100 + i);
        Prefs::SetString("name", "new");
        Relaunch();
        WriteFile(Store(), d.apply(ReadFile(Store())));
        Log::ResetCounts();

        EXPECT_EQ(Prefs::GetInt("coins"), 10);
        EXPECT_EQ(Prefs::GetString("name"), "old");
        EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
        EXPECT_EQ(Log::Count(LogLevel::Error), 0);
        EXPECT_TRUE(Log::Contains("previous copy"));
        // The recovered store is whole again for the next launch.
        Prefs::SetInt("coins", 11);
        Relaunch();
        EXPECT_EQ(Prefs::GetInt("coins"), 11);
        Relaunch();
    }
}

TEST_F(PrefsTest, BothCopiesDamagedStartFromDefaultsWithTheFilesSetAside) {
    Prefs::SetInt("coins", 10);
    Relaunch();
    Prefs::SetInt("coins", 20);
    Relaunch();
    ASSERT_TRUE(fs::exists(Backup()));
    WriteFile(Store(), "garbage");
    WriteFile(Backup(), "PREFS 1\ni 5 coins 3 00000000\ni 5 coins 4 00000000\n");  // bad checksums

    EXPECT_EQ(Prefs::GetInt("coins"), 0);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains("set aside"));
    EXPECT_EQ(CountFiles(dir, ".damaged-"), 2);
    EXPECT_EQ(ReadFile(dir / (std::string(Prefs::kFileName) + ".damaged-1")), "garbage");

    Prefs::SetInt("coins", 3);
    Relaunch();
    EXPECT_EQ(Prefs::GetInt("coins"), 3);
}

// A power cut in the middle of an append leaves part of one record at the end; the rest is good.
TEST_F(PrefsTest, ACutOffLastChangeIsDroppedAndTheRestKept) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Relaunch();
    Prefs::GetInt("a");
    Prefs::SetInt("b", 3);
    Relaunch();
    std::string text = ReadFile(Store());
    WriteFile(Store(), text + "i 1 a 9");

    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetInt("b"), 3);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

// Integers set together are one record: cut anywhere, none of them lands; whole, all of them do.
TEST_F(PrefsTest, IntegersSetTogetherLandTogetherOrNotAtAll) {
    Prefs::SetInts({{"owned", 0}, {"coins", 50}});
    Relaunch();
    // The store as a launch leaves it, then the change as it is appended.
    Prefs::GetInt("coins");
    const std::string before = ReadFile(Store());
    Prefs::SetInts({{"owned", 1}, {"coins", 30}});
    const std::string record = ReadFile(Store()).substr(before.size());
    ASSERT_EQ(record.front(), 'g');
    for (size_t cut = 1; cut < record.size(); ++cut) {
        SCOPED_TRACE(cut);
        Relaunch();
        WriteFile(Store(), before + record.substr(0, cut));
        EXPECT_EQ(Prefs::GetInt("owned"), 0);
        EXPECT_EQ(Prefs::GetInt("coins"), 50);
    }
    Relaunch();
    WriteFile(Store(), before + record);
    EXPECT_EQ(Prefs::GetInt("owned"), 1);
    EXPECT_EQ(Prefs::GetInt("coins"), 30);
}

// A compaction stopped between its renames leaves no current file and the finished new one beside it.
TEST_F(PrefsTest, AnInterruptedCompactionLoadsTheFinishedFile) {
    Prefs::SetInt("coins", 1);
    Relaunch();
    Prefs::SetInt("coins", 2);
    Relaunch();
    Prefs::GetInt("coins");  // compacts: previous copy holds 1 and 2 in its log, current holds 2
    Relaunch();
    fs::rename(Store(), dir / (std::string(Prefs::kFileName) + ".tmp"));
    WriteFile(Backup(), "PREFS 1\n");  // an older store

    EXPECT_EQ(Prefs::GetInt("coins"), 2);
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0);
    EXPECT_TRUE(fs::exists(Store()));
}

// A fresh install has no previous copy to fall back to: damage must cost only itself and what follows.
TEST_F(PrefsTest, ADamagedRecordCostsOnlyItselfAndWhatFollowsIt) {
    for (int i = 0; i < 40; ++i) Prefs::SetInt("key" + std::to_string(i), i);
    Prefs::SetInt("coins", 40);
    Prefs::SetInt("late", 1);
    Prefs::SetInt("later", 2);
    Prefs::Flush();
    ASSERT_FALSE(fs::exists(Backup()));
    std::string text = ReadFile(Store());
    size_t late = text.find("i 4 late");
    ASSERT_NE(late, std::string::npos);
    text[late + 2] = 'x';
    Relaunch();
    WriteFile(Store(), text);

    EXPECT_EQ(Prefs::GetInt("coins"), 40);
    EXPECT_EQ(Prefs::GetInt("key39"), 39);
    EXPECT_FALSE(Prefs::HasKey("late"));
    EXPECT_FALSE(Prefs::HasKey("later"));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    EXPECT_EQ(CountFiles(dir, ".damaged-"), 1);
    Relaunch();
    EXPECT_EQ(Prefs::GetInt("coins"), 40);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
}

// A full disk cuts a record part-way. Limiting the file size fails writes the same way.
TEST_F(PrefsTest, AWriteThatDidNotLandIsWrittenAgainAndNeverBuiltUpon) {
    for (int i = 0; i < 40; ++i) Prefs::SetInt("key" + std::to_string(i), i);
    const auto before = fs::file_size(Store());
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit full = old;
    full.rlim_cur = before + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    Prefs::SetInt("coins", 40);  // lands part-way
    Prefs::SetInt("hearts", 7);  // would follow the broken record
    Engine::Frame(1.f / 60);
    EXPECT_EQ(fs::file_size(Store()), before);  // the part that landed is cut off again
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    Prefs::SetInt("hearts", 8);
    for (int f = 0; f < 40; ++f) Engine::Frame(1.f / 60);  // room again: the next attempt writes it all
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains("written again"));

    // What a kill would leave on disk now, loaded in another folder.
    fs::path copy = dir / "copy";
    fs::create_directories(copy);
    fs::copy_file(Store(), copy / Store().filename());
    Storage::SetDataFolder(copy.string());
    Log::ResetCounts();
    EXPECT_EQ(Prefs::GetInt("coins"), 40);
    EXPECT_EQ(Prefs::GetInt("hearts"), 8);
    EXPECT_EQ(Prefs::GetInt("key39"), 39);
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0);
}

// A damaged current file set aside, then a power cut while the recovered store was being compacted: the
// compaction's file cut at a record boundary looks whole record by record, but the previous copy is.
TEST_F(PrefsTest, ACompactionCutAtARecordBoundaryLosesToAWholePreviousCopy) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("coins", 40);
    Prefs::SetInt("z", 2);
    Relaunch();
    Prefs::GetInt("a");
    Relaunch();
    std::string whole = ReadFile(Store());
    size_t firstRecordEnd = whole.find('\n', whole.find('\n') + 1);
    fs::remove(Store());
    WriteFile(dir / (std::string(Prefs::kFileName) + ".tmp"), whole.substr(0, firstRecordEnd + 1));
    WriteFile(Backup(), whole);

    EXPECT_EQ(Prefs::GetInt("coins"), 40);
    EXPECT_EQ(Prefs::GetInt("z"), 2);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
}

// Stores written before the compaction mark existed have no mark and still load.
TEST_F(PrefsTest, AStoreWithoutCompactionMarksStillLoads) {
    Prefs::SetInt("coins", 12);
    Prefs::SetString("name", "Mirin");
    Relaunch();
    std::string text = ReadFile(Store());
    text.replace(0, 8, "PREFS 1\n");
    size_t mark = text.find("\nn ");
    ASSERT_NE(mark, std::string::npos);
    text.erase(mark + 1, text.find('\n', mark + 1) - mark);
    WriteFile(Store(), text);
    EXPECT_EQ(Prefs::GetInt("coins"), 12);
    EXPECT_EQ(Prefs::GetString("name"), "Mirin");
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0);
}

TEST_F(PrefsTest, MovingTheDataFolderReloadsFromTheNewOne) {
    Prefs::SetInt("coins", 4);
    fs::path other = dir / "other";
    Storage::SetDataFolder(other.string());
    EXPECT_EQ(Storage::DataFolder(), other.string());
    EXPECT_EQ(Prefs::GetInt("coins"), 0);
    Storage::SetDataFolder(dir.string() + "/");
    EXPECT_EQ(Storage::DataFolder(), dir.string());
    EXPECT_EQ(Prefs::GetInt("coins"), 4);
}

TEST_F(PrefsTest, TextFilesReplaceAtomicallyAndKeepTheirPreviousCopy) {
    auto valid = [](std::string_view t) { return t.starts_with("{") && t.ends_with("}"); };
    EXPECT_EQ(Storage::ReadText("pet.txt", valid).status, Storage::ReadStatus::Missing);

    ASSERT_TRUE(Storage::WriteText("pet.txt", "{one}"));
    ASSERT_TRUE(Storage::WriteText("pet.txt", "{two}"));
    auto r = Storage::ReadText("pet.txt", valid);
    EXPECT_EQ(r.status, Storage::ReadStatus::Ok);
    EXPECT_EQ(r.text, "{two}");
    EXPECT_EQ(ReadFile(dir / "pet.txt.bak"), "{one}");

    WriteFile(dir / "pet.txt", "{tw");
    r = Storage::ReadText("pet.txt", valid);
    EXPECT_EQ(r.status, Storage::ReadStatus::FromBackup);
    EXPECT_EQ(r.text, "{one}");
    EXPECT_EQ(ReadFile(dir / "pet.txt"), "{one}");
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);

    WriteFile(dir / "pet.txt", "x");
    WriteFile(dir / "pet.txt.bak", "y");
    r = Storage::ReadText("pet.txt", valid);
    EXPECT_EQ(r.status, Storage::ReadStatus::Damaged);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_FALSE(fs::exists(dir / "pet.txt"));
    EXPECT_GE(CountFiles(dir, "pet.txt.damaged-"), 2);  // the first damaged current was set aside too
}

TEST_F(PrefsTest, FileNamesThatWouldLeaveTheDataFolderAreRefused) {
    const std::string names[] = {
        "", ".", "..", "../escape.txt", "a/b.txt", "/tmp/abs.txt", "a\\b.txt", std::string("nul\0.txt", 8)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Log::ResetCounts();
        EXPECT_FALSE(Storage::IsSafeFileName(name));
        EXPECT_FALSE(Storage::WriteText(name, "x"));
        EXPECT_EQ(Storage::ReadText(name).status, Storage::ReadStatus::Missing);
        EXPECT_EQ(Log::Count(LogLevel::Error), 2);
    }
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.txt"));
    EXPECT_FALSE(fs::exists("/tmp/abs.txt"));
    EXPECT_TRUE(Storage::IsSafeFileName("Mirin..txt"));
}

}  // namespace
