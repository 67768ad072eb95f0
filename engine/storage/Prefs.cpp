#include "engine/storage/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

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
// Lengths make any byte legal in keys and values; later records win.
constexpr std::string_view kHeader = "PREFS 1\n";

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

struct Record {
    char op = 0;
    std::string_view key;
    int i = 0;
    std::string_view s;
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
    if ((r.op != 'i' && r.op != 's' && r.op != 'd') || t[pos + 1] != ' ') return 0;
    pos += 2;
    size_t keyLength = 0;
    if (!ReadNumber(t, pos, keyLength) || !Expect(t, pos, ' ') || !ReadBytes(t, pos, keyLength, r.key))
        return 0;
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

void Apply(ValueMap& values, const Record& r) {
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

struct Parsed {
    ValueMap values;
    int records = 0;
    bool tornTail = false;  // the last record was cut short: the usual mark of a power cut mid-write
    std::string problem;    // why the file is unreadable; empty when it is fine
};

Parsed ParseStore(std::string_view t) {
    Parsed out;
    if (t.substr(0, kHeader.size()) != kHeader) {
        out.problem = t.empty() ? "the file is empty" : "the header is missing";
        return out;
    }
    size_t pos = kHeader.size();
    Record r;
    while (pos < t.size()) {
        size_t next = ParseRecord(t, pos, r);
        if (next == 0) {
            // A write cut off by a crash leaves part of one record and no line end after it; bad bytes
            // followed by more lines mean the file itself was damaged.
            if (t.find('\n', pos) != std::string_view::npos) {
                out.problem = "a damaged record at byte " + std::to_string(pos);
                return out;
            }
            out.tornTail = true;
            break;
        }
        Apply(out.values, r);
        out.records++;
        pos = next;
    }
    return out;
}

struct State {
    bool loaded = false;
    bool hooksAdded = false;
    ValueMap values;
    std::string path;
    int fd = -1;
    int records = 0;  // records in the current file
    int slack = 4096;
    bool unsynced = false;
    bool needsCompaction = false;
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

void OpenForAppend(State& s) {
    if (s.fd >= 0) ::close(s.fd);
    s.fd = ::open(s.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (s.fd < 0) Log::Error("Preferences store '{}' cannot be opened: {}", s.path, std::strerror(errno));
}

void Compact(State& s) {
    std::string text(kHeader);
    for (auto& [key, v] : s.values) {
        if (v.isString)
            AppendStringRecord(text, key, v.s);
        else
            AppendIntRecord(text, key, v.i);
    }
    if (!Storage::ReplaceFile(s.path, text, true)) {
        // Keep appending to the file we have; try again after more changes.
        s.compactionFailures++;
        s.needsCompaction = false;
        if (s.fd < 0 && FileExists(s.path)) OpenForAppend(s);
        return;
    }
    s.records = static_cast<int>(s.values.size());
    s.needsCompaction = false;
    s.unsynced = false;
    s.compactionFailures = 0;
    OpenForAppend(s);
}

// Reads one copy; false when it is missing or unreadable (the reason in `problem`).
bool ReadCopy(const std::string& path, Parsed& out) {
    std::string text;
    if (!Storage::ReadWholeFile(path, text)) {
        out = Parsed{};
        out.problem = std::strerror(errno);
        return false;
    }
    out = ParseStore(text);
    return out.problem.empty();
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
    const bool hasCurrent = FileExists(s.path);
    const bool hasBackup = FileExists(bak);
    Parsed current, other;
    if (hasCurrent && ReadCopy(s.path, current)) {
        if (current.tornTail)
            Log::Warning("Preferences store '{}' ends in a cut-off change; it was dropped", s.path);
        s.values = std::move(current.values);
        s.records = current.records;
    } else if (!hasCurrent && FileExists(tmp) && ReadCopy(tmp, other) && !other.tornTail) {
        // A compaction stopped between its two renames; its finished file is complete.
        s.values = std::move(other.values);
    } else if (hasBackup && ReadCopy(bak, other)) {
        Log::Warning("Preferences store '{}' is {}; using its previous copy", s.path,
                     hasCurrent ? current.problem : std::string("missing"));
        if (hasCurrent) Storage::SetAside(s.path);
        s.values = std::move(other.values);
    } else if (hasCurrent || hasBackup) {
        std::string asideCurrent = hasCurrent ? Storage::SetAside(s.path) : std::string();
        std::string asideBackup = hasBackup ? Storage::SetAside(bak) : std::string();
        Log::Error(
            "Preferences store '{}' and its previous copy are unreadable ({}); starting from defaults; "
            "set aside as '{}' and '{}'",
            s.path, hasCurrent ? current.problem : other.problem, asideCurrent, asideBackup);
        s.values.clear();
    } else {
        s.values.clear();  // a fresh install
    }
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
    if (s.fd < 0) return;  // the store could not be opened; changes live in memory only
    const char* p = s.buffer.data();
    size_t left = s.buffer.size();
    while (left > 0) {
        ssize_t n = ::write(s.fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Log::Error("Preferences store '{}' cannot be written: {}", s.path, std::strerror(errno));
            // A half-written record would make the rest of the file unreadable: rewrite it whole.
            s.needsCompaction = true;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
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
    if (s.needsCompaction || s.records > limit) Compact(s);
}

void EndOfFrame() {
    State& s = S();
    if (!s.loaded) return;
    CompactIfLong(s);
    if (s.unsynced && s.fd >= 0) Syncer().Request(s.fd);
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
    auto it = s.values.find(key);
    if (it == s.values.end()) it = s.values.emplace(std::string(key), Value{}).first;
    it->second.isString = false;
    it->second.i = value;
    it->second.s.clear();
    s.buffer.clear();
    AppendIntRecord(s.buffer, key, value);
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
    Compact(s);
}

void Prefs::Flush() {
    State& s = S();
    if (!s.loaded) return;
    CompactIfLong(s);
    if (s.unsynced && s.fd >= 0) ::fdatasync(s.fd);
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
