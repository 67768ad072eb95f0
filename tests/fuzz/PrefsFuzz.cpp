// The preferences store as the disk may hold it after any damage: the first byte chooses which copies
// the rest becomes (current file, previous copy, an interrupted compaction). Whatever loads must survive
// a change, a close and a reopen unchanged.
#include <fstream>
#include <map>

#include "FuzzSupport.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"

namespace {

using Values = std::map<std::string, std::pair<bool, std::string>>;

Values Snapshot() {
    Values out;
    for (auto& e : engine::Prefs::Entries())
        out[e.key] = {e.isString, e.isString ? e.stringValue : std::to_string(e.intValue)};
    return out;
}

void Write(const std::filesystem::path& p, std::string_view text) {
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size == 0) return 0;
    const uint8_t layout = data[0];
    std::string_view body = fuzz::Text(data + 1, size - 1);
    const std::filesystem::path dir = fuzz::Scratch() / "prefs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string name(engine::Prefs::kFileName);
    std::string_view first = body, second = body;
    if (layout & 8) {
        first = body.substr(0, body.size() / 2);
        second = body.substr(body.size() / 2);
    }
    if (layout & 1) Write(dir / name, first);
    if (layout & 2) Write(dir / (name + ".bak"), second);
    if (layout & 4) Write(dir / (name + ".tmp"), second);

    engine::Storage::SetDataFolder(dir.string());
    Values before = Snapshot();
    engine::Prefs::SetInt("fuzz.count", static_cast<int>(size));
    engine::Prefs::SetString("fuzz.text", body.substr(0, 32));
    engine::Prefs::DeleteKey("fuzz.gone");
    before["fuzz.count"] = {false, std::to_string(size)};
    before["fuzz.text"] = {true, std::string(body.substr(0, 32))};
    before.erase("fuzz.gone");
    engine::Prefs::Close();
    FUZZ_CHECK(Snapshot() == before);
    engine::Prefs::Close();
    return 0;
}
