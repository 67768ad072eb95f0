#include "engine/storage/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Storage.h"

namespace engine {
namespace {

// File layout: the header line, then records, each ending in the CRC-32 of its own text:
//   i <key length> <key> <integer> <crc>\n
//   s <key length> <key> <value length> <value> <crc>\n
//   d <key length> <key> <crc>\n
//   g <count> (i <key length> <key> <integer> )... <crc>\n   integers that stand or fall together
// Lengths make any byte legal in keys and values; later records win. A compaction writes one record per
// key and then the mark "n <records> <generation> <crc>": a copy cut short at a record boundary lacks it,
// so it is never mistaken for a whole store, and the generation tells which of two whole copies is newer.
// Files of the first version have no mark; they count as whole when every record reads.
constexpr std::string_view kHeader = "PREFS 2\n";
constexpr std::string_view kHeaderV1 = "PREFS 1\n";

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr auto kCrcTable = MakeCrcTable();

uint32_t Crc32(std::string_view s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : s) c = kCrcTable[(c ^ ch) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

struct Value {
    bool isString = false;
    int i = 0;
    std::string s;
};
using ValueMap = std::map<std::string, Value, std::less<>>;

template <typename N>
void AppendNumber(std::string& b, N n) {
    char tmp[24];
    auto [end, ec] = std::to_chars(tmp, tmp + sizeof tmp, n);
    b.append(tmp, end);
}

void AppendChecksum(std::string& b, size_t start) {
    static constexpr char kHex[] = "0123456789abcdef";
    uint32_t crc = Crc32(std::string_view(b).substr(start));
    b.push_back(' ');
    for (int shift = 28; shift >= 0; shift -= 4) b.push_back(kHex[(crc >> shift) & 0xF]);
    b.push_back('\n');
}

void AppendKey(std::string& b, char op, std::string_view key) {
    b.push_back(op);
    b.push_back(' ');
    AppendNumber(b, key.size());
    b.push_back(' ');
    b.append(key);
}

void AppendIntRecord(std::string& b, std::string_view key, int value) {
    size_t start = b.size();
    AppendKey(b, 'i', key);
    b.push_back(' ');
    AppendNumber(b, value);
    AppendChecksum(b, start);
}

void AppendStringRecord(std::string& b, std::string_view key, std::string_view value) {
    size_t start = b.size();
    AppendKey(b, 's', key);
    b.push_back(' ');
    AppendNumber(b, value.size());
    b.push_back(' ');
    b.append(value);
    AppendChecksum(b, start);
}

void AppendDeleteRecord(std::string& b, std::string_view key) {
    size_t start = b.size();
    AppendKey(b, 'd', key);
    AppendChecksum(b, start);
}

void AppendGroupRecord(std::string& b, std::initializer_list<std::pair<std::string_view, int>> values) {
    size_t start = b.size();
    b.append("g ");
    AppendNumber(b, values.size());
    for (auto& [key, value] : values) {
        b.push_back(' ');
        AppendKey(b, 'i', key);
        b.push_back(' ');
        AppendNumber(b, value);
    }
    AppendChecksum(b, start);
}

void AppendCompactionMark(std::string& b, size_t records, uint64_t generation) {
    size_t start = b.size();
    b.append("n ");
    AppendNumber(b, records);
    b.push_back(' ');
    AppendNumber(b, generation);
    AppendChecksum(b, start);
}

struct Record {
    char op = 0;
    std::string_view key;
    int i = 0;
    std::string_view s;
    size_t count = 0;                                     // for the compaction mark
    uint64_t generation = 0;                              // for the compaction mark
    std::vector<std::pair<std::string_view, int>> group;  // the integers of a group record
};

template <typename N>
bool ReadNumber(std::string_view t, size_t& pos, N& out) {
    auto [p, ec] = std::from_chars(t.data() + pos, t.data() + t.size(), out);
    if (ec != std::errc() || p == t.data() + pos) return false;
    pos = static_cast<size_t>(p - t.data());
    return true;
}

bool Expect(std::string_view t, size_t& pos, char c) {
    if (pos >= t.size() || t[pos] != c) return false;
    ++pos;
    return true;
}

bool ReadBytes(std::string_view t, size_t& pos, size_t n, std::string_view& out) {
    if (n > t.size() - pos) return false;
    out = t.substr(pos, n);
    pos += n;
    return true;
}

// The position after the record at `pos`, or 0 when the bytes there are not one whole, intact record.
size_t ParseRecord(std::string_view t, size_t pos, Record& r) {
    const size_t start = pos;
    if (pos + 2 > t.size()) return 0;
    r.op = t[pos];
    if ((r.op != 'i' && r.op != 's' && r.op != 'd' && r.op != 'n' && r.op != 'g') || t[pos + 1] != ' ')
        return 0;
    pos += 2;
    size_t keyLength = 0;
    if (r.op == 'g') {
        size_t count = 0;
        if (!ReadNumber(t, pos, count)) return 0;
        r.group.clear();
        for (size_t n = 0; n < count; ++n) {
            std::string_view key;
            int value = 0;
            if (!Expect(t, pos, ' ') || !Expect(t, pos, 'i') || !Expect(t, pos, ' ') ||
                !ReadNumber(t, pos, keyLength) || !Expect(t, pos, ' ') ||
                !ReadBytes(t, pos, keyLength, key) || !Expect(t, pos, ' ') || !ReadNumber(t, pos, value))
                return 0;
            r.group.emplace_back(key, value);
        }
    } else if (r.op == 'n') {
        if (!ReadNumber(t, pos, r.count) || !Expect(t, pos, ' ') || !ReadNumber(t, pos, r.generation))
            return 0;
    } else if (!ReadNumber(t, pos, keyLength) || !Expect(t, pos, ' ') ||
               !ReadBytes(t, pos, keyLength, r.key)) {
        return 0;
    }
    if (r.op == 'i') {
        if (!Expect(t, pos, ' ') || !ReadNumber(t, pos, r.i)) return 0;
    } else if (r.op == 's') {
        size_t valueLength = 0;
        if (!Expect(t, pos, ' ') || !ReadNumber(t, pos, valueLength) || !Expect(t, pos, ' ') ||
            !ReadBytes(t, pos, valueLength, r.s))
            return 0;
    }
    const size_t checked = pos;
    uint32_t crc = 0;
    if (!Expect(t, pos, ' ') || pos + 9 > t.size() || t[pos + 8] != '\n') return 0;
    auto [p, ec] = std::from_chars(t.data() + pos, t.data() + pos + 8, crc, 16);
    if (ec != std::errc() || p != t.data() + pos + 8) return 0;
    if (crc != Crc32(t.substr(start, checked - start))) return 0;
    return pos + 9;
}

void SetValue(ValueMap& values, std::string_view key, int value) {
    auto it = values.find(key);
    if (it == values.end()) it = values.emplace(std::string(key), Value{}).first;
    it->second.isString = false;
    it->second.i = value;
    it->second.s.clear();
}

void Apply(ValueMap& values, const Record& r) {
    if (r.op == 'g') {
        for (auto& [key, value] : r.group) SetValue(values, key, value);
        return;
    }
    if (r.op == 'd') {
        if (auto it = values.find(r.key); it != values.end()) values.erase(it);
        return;
    }
    auto it = values.find(r.key);
    if (it == values.end()) it = values.emplace(std::string(r.key), Value{}).first;
    it->second.isString = r.op == 's';
    it->second.i = r.op == 'i' ? r.i : 0;
    it->second.s.assign(r.op == 's' ? r.s : std::string_view{});
}

// One copy of the store as read: the records before any damage, and whether they make a whole store.
struct Parsed {
    bool exists = false;
    ValueMap values;
    int records = 0;
    bool whole = false;       // holds a finished compaction (or is an intact file of the first version)
    uint64_t generation = 0;  // of its compaction; 0 for the first version
    bool tornTail = false;    // the last record was cut short: the usual mark of a power cut mid-write
    size_t damageAt = std::string_view::npos;  // a bad record followed by more lines
    std::string problem;                       // why the copy is not whole; empty when it is
};

Parsed ParseStore(std::string_view t) {
    Parsed out;
    out.exists = true;
    const bool v1 = t.substr(0, kHeaderV1.size()) == kHeaderV1;
    if (!v1 && t.substr(0, kHeader.size()) != kHeader) {
        out.problem = t.empty() ? "the file is empty" : "the header is missing";
        return out;
    }
    size_t pos = kHeader.size();
    Record r;
    while (pos < t.size()) {
        size_t next = ParseRecord(t, pos, r);
        if (next == 0) {
            // A write cut off by a crash leaves part of one record and no line end after it; bad bytes
            // followed by more lines mean the file itself was damaged. Either way the records before
            // them stand.
            if (t.find('\n', pos) != std::string_view::npos)
                out.damageAt = pos;
            else
                out.tornTail = true;
            break;
        }
        if (r.op == 'n') {
            if (r.count != static_cast<size_t>(out.records) || out.whole) {
                out.damageAt = pos;
                break;
            }
            out.whole = true;
            out.generation = r.generation;
        } else {
            Apply(out.values, r);
            out.records++;
        }
        pos = next;
    }
    if (v1) out.whole = out.damageAt == std::string_view::npos;
    if (out.damageAt != std::string_view::npos)
        out.problem = "a damaged record at byte " + std::to_string(out.damageAt);
    else if (!out.whole)
        out.problem = "cut short before its end";
    return out;
}

struct State {
    bool loaded = false;
    bool hooksAdded = false;
    ValueMap values;
    std::string path;
    int fd = -1;
    off_t fileSize = 0;  // the end of the last record that landed whole
    int records = 0;     // records in the current file
    int slack = 4096;
    uint64_t generation = 0;
    bool unsynced = false;
    // The file on disk lacks changes that memory holds (a write that did not land, or a store recovered
    // from another copy): nothing more is appended to it until a compaction has written memory out whole.
    bool diverged = false;
    bool reportedFailure = false;
    int framesToRetry = 0;
    int compactionFailures = 0;
    std::string buffer;
};

State& S() {
    static State s;
    return s;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Frames between two attempts to write a store that could not be written (a full disk).
constexpr int kRetryFrames = 30;

void OpenForAppend(State& s) {
    if (s.fd >= 0) ::close(s.fd);
    s.fd = ::open(s.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (s.fd < 0) {
        Log::Error("Preferences store '{}' cannot be opened: {}", s.path, std::strerror(errno));
        s.diverged = true;
        return;
    }
    s.fileSize = ::lseek(s.fd, 0, SEEK_END);
}

void ReportWriteFailure(State& s, int err) {
    s.diverged = true;
    s.framesToRetry = kRetryFrames;
    if (s.reportedFailure) return;
    s.reportedFailure = true;
    Log::Error(
        "Preferences store '{}' cannot be written ({}); changes are kept and written again when there "
        "is room",
        s.path, std::strerror(err));
}

void Compact(State& s) {
    std::string text(kHeader);
    for (auto& [key, v] : s.values) {
        if (v.isString)
            AppendStringRecord(text, key, v.s);
        else
            AppendIntRecord(text, key, v.i);
    }
    AppendCompactionMark(text, s.values.size(), s.generation + 1);
    if (!Storage::ReplaceFile(s.path, text, true)) {
        s.compactionFailures++;
        if (s.diverged) {
            // The file on disk is behind memory: try again shortly rather than build on it.
            ReportWriteFailure(s, errno);
            return;
        }
        // Keep appending to the file we have; try again after more changes.
        if (s.fd < 0 && FileExists(s.path)) OpenForAppend(s);
        return;
    }
    s.generation++;
    s.records = static_cast<int>(s.values.size());
    s.unsynced = false;
    s.compactionFailures = 0;
    s.diverged = false;
    if (s.reportedFailure) Log::Info("Preferences store '{}' is written again", s.path);
    s.reportedFailure = false;
    OpenForAppend(s);
}

// Reads one copy that exists; what it holds and why it is not whole are in `out`.
void ReadCopy(const std::string& path, Parsed& out) {
    std::string text;
    if (!Storage::ReadWholeFile(path, text)) {
        out = Parsed{};
        out.exists = true;
        out.problem = std::strerror(errno);
        return;
    }
    out = ParseStore(text);
}

void EndOfFrame();

void AddHooks(State& s) {
    if (s.hooksAdded) return;
    s.hooksAdded = true;
    Engine::AddHook(FramePhase::EndOfFrame, EndOfFrame);
    Application::Quitting().Add([] { Prefs::Flush(); });
    Application::FocusChanged().Add([](bool focused) {
        if (!focused) Prefs::Flush();
    });
}

void Load(State& s) {
    s.loaded = true;
    s.path = Storage::PathOf(Prefs::kFileName);
    const std::string bak = s.path + ".bak";
    const std::string tmp = s.path + ".tmp";
    Parsed current, finished, backup;
    if (FileExists(s.path)) ReadCopy(s.path, current);
    // A compaction stopped between its two renames leaves no current file and its new file beside it.
    if (!current.exists && FileExists(tmp)) ReadCopy(tmp, finished);
    if (FileExists(bak)) ReadCopy(bak, backup);
    s.generation = std::max({current.generation, finished.generation, backup.generation});
    s.diverged = true;
    const std::string problem = current.exists ? current.problem : std::string("missing");

    Parsed* chosen = nullptr;
    if (current.whole) {
        // Damage or a cut-off change costs only itself and what follows it.
        chosen = &current;
        if (current.damageAt != std::string_view::npos) {
            Log::Warning("Preferences store '{}' has {}; the {} changes before it are kept", s.path,
                         current.problem, current.records);
            Storage::SetAside(s.path);  // the previous copy stays as it was
        } else if (current.tornTail) {
            Log::Warning("Preferences store '{}' ends in a cut-off change; it was dropped", s.path);
        } else {
            s.diverged = false;
        }
    } else if (finished.whole && !finished.tornTail &&
               (!backup.whole || finished.generation >= backup.generation)) {
        chosen = &finished;
    } else if (backup.whole) {
        chosen = &backup;
        Log::Warning("Preferences store '{}' is {}; using its previous copy", s.path, problem);
        if (current.exists) Storage::SetAside(s.path);
    } else if (current.exists || backup.exists) {
        // Neither copy is whole: keep what the better one holds before its damage.
        chosen = current.records >= backup.records ? &current : &backup;
        std::string asideCurrent = current.exists ? Storage::SetAside(s.path) : std::string();
        std::string asideBackup = backup.exists ? Storage::SetAside(bak) : std::string();
        Log::Error(
            "Preferences store '{}' and its previous copy are unreadable ({}); {} changes read before the "
            "damage are kept, the rest starts from defaults; set aside as '{}' and '{}'",
            s.path, current.exists ? current.problem : backup.problem, chosen->records, asideCurrent,
            asideBackup);
    }
    if (chosen)
        s.values = std::move(chosen->values);
    else
        s.values.clear();  // a fresh install
    // Every launch starts from a compacted file, and the store as the last launch left it becomes the
    // previous copy.
    Compact(s);
    AddHooks(s);
}

State& Loaded() {
    State& s = S();
    if (!s.loaded) Load(s);
    return s;
}

void Append(State& s) {
    s.records++;
    s.unsynced = true;
    if (s.diverged || s.fd < 0) return;  // held in memory until the file is written whole again
    const char* p = s.buffer.data();
    size_t left = s.buffer.size();
    while (left > 0) {
        ssize_t n = ::write(s.fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            // Cut the part that landed, so the file ends at its last whole record; later changes are
            // not appended after a change that is missing.
            if (::ftruncate(s.fd, s.fileSize) != 0) ::close(std::exchange(s.fd, -1));
            ReportWriteFailure(s, err);
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    s.fileSize += static_cast<off_t>(s.buffer.size());
}

// Syncs the store file off the main thread: a sync can take milliseconds on a phone's flash, more than
// a frame can spare. It works on its own duplicate of the descriptor, so the store may close or replace
// its file meanwhile.
class BackgroundSync {
public:
    ~BackgroundSync() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        if (pending_ >= 0) ::close(pending_);
    }
    void Request(int fd) {
        int copy = ::dup(fd);
        if (copy < 0) {
            ::fdatasync(fd);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            if (pending_ >= 0) ::close(pending_);  // one sync covers every change so far
            pending_ = copy;
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_one();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || pending_ >= 0; });
            if (pending_ < 0) return;  // stopping with nothing left to sync
            int fd = std::exchange(pending_, -1);
            lock.unlock();
            ::fdatasync(fd);
            ::close(fd);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    int pending_ = -1;
    bool stop_ = false;
};

BackgroundSync& Syncer() {
    static BackgroundSync syncer;
    return syncer;
}

void CompactIfLong(State& s) {
    const int limit = static_cast<int>(s.values.size()) + s.slack * (1 + s.compactionFailures);
    if (s.records > limit) Compact(s);
}

void EndOfFrame() {
    State& s = S();
    if (!s.loaded) return;
    if (s.diverged) {
        if (--s.framesToRetry <= 0) Compact(s);
    } else {
        CompactIfLong(s);
    }
    if (s.unsynced && s.fd >= 0 && !s.diverged) Syncer().Request(s.fd);
    s.unsynced = false;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    State& s = Loaded();
    auto it = s.values.find(key);
    return it != s.values.end() && !it->second.isString ? it->second.i : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    State& s = Loaded();
    auto it = s.values.find(key);
    return it != s.values.end() && it->second.isString ? it->second.s : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
    State& s = Loaded();
    return s.values.find(key) != s.values.end();
}

void Prefs::SetInt(std::string_view key, int value) {
    State& s = Loaded();
    SetValue(s.values, key, value);
    s.buffer.clear();
    AppendIntRecord(s.buffer, key, value);
    Append(s);
}

void Prefs::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
    State& s = Loaded();
    for (auto& [key, value] : values) SetValue(s.values, key, value);
    s.buffer.clear();
    AppendGroupRecord(s.buffer, values);
    Append(s);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) it = s.values.emplace(std::string(key), Value{}).first;
    it->second.isString = true;
    it->second.i = 0;
    it->second.s.assign(value);
    s.buffer.clear();
    AppendStringRecord(s.buffer, key, value);
    Append(s);
}

void Prefs::DeleteKey(std::string_view key) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.buffer.clear();
    AppendDeleteRecord(s.buffer, key);
    Append(s);
}

void Prefs::DeleteAll() {
    State& s = Loaded();
    s.values.clear();
    s.diverged = true;  // until the empty store is on disk
    Compact(s);
}

void Prefs::Flush() {
    State& s = S();
    if (!s.loaded) return;
    if (s.diverged)
        Compact(s);
    else
        CompactIfLong(s);
    if (s.unsynced && s.fd >= 0 && !s.diverged && ::fdatasync(s.fd) != 0) ReportWriteFailure(s, errno);
    s.unsynced = false;
}

void Prefs::Close() {
    State& s = S();
    if (!s.loaded) return;
    Flush();
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.values.clear();
    s.records = 0;
    s.diverged = false;
    s.reportedFailure = false;
    s.loaded = false;
}

std::vector<Prefs::Entry> Prefs::Entries() {
    State& s = Loaded();
    std::vector<Entry> out;
    out.reserve(s.values.size());
    for (auto& [key, v] : s.values) out.push_back({key, v.isString, v.i, v.s});
    return out;
}

void Prefs::SetCompactionSlack(int records) {
    S().slack = records < 0 ? 0 : records;
}

}  // namespace engine
