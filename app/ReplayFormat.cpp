/*
 * Converts what replay lines hold: finger positions between one screen's pixels and the reference
 * size, the game's state into hashes, and bytes into base64 and back. The two position methods use
 * the same scale and offset in opposite directions, so they must change together. Checkpoints are
 * compared as text, so a change to the hash, or to how a section is dumped, makes replays of
 * existing records diverge.
 */
#include "app/ReplayFormat.h"

#include <fmt/format.h>

#include "engine/harness/StatePicture.h"
#include "engine/storage/Storage.h"

namespace pawcare {
namespace {

constexpr double kReferenceWidth = 1920;
constexpr double kReferenceHeight = 1080;
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Passing an earlier result as `h` continues that hash, which is how Take folds names and section
// hashes into one. The multiplication wraps at 64 bits.
uint64_t Fnv(std::string_view text, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void ReplayFormat::ToReference(engine::Vec2 screen, engine::Vec2 size, double& x, double& y) {
    // Height alone sets the scale; width only shifts x. On 2340x1080, k is 1 and ox is 1170 - 960
    // = 210, so pixel x 210 becomes 0 and pixels left of it turn negative. A zero height falls
    // back to 1, which keeps the division below defined.
    double k = size.y > 0 ? static_cast<double>(size.y) / kReferenceHeight : 1.0;
    double ox = static_cast<double>(size.x) * 0.5 - kReferenceWidth * 0.5 * k;
    x = (static_cast<double>(screen.x) - ox) / k;
    y = static_cast<double>(screen.y) / k;
}

engine::Vec2 ReplayFormat::FromReference(double x, double y, engine::Vec2 size) {
    double k = size.y > 0 ? static_cast<double>(size.y) / kReferenceHeight : 1.0;
    double ox = static_cast<double>(size.x) * 0.5 - kReferenceWidth * 0.5 * k;
    return {static_cast<float>(x * k + ox), static_cast<float>(y * k)};
}

ReplayFormat::Checkpoint ReplayFormat::Take() {
    Checkpoint c;
    nlohmann::json picture = engine::StatePicture::Take();
    picture.erase("script");
    picture.erase("replay");
    if (auto log = picture.find("log"); log != picture.end() && log->is_object()) log->erase("info");
    uint64_t whole = Fnv("");
    // JSON objects iterate in key order, so the whole hash does not depend on the order in which
    // sections were added. Replacing invalid UTF-8 keeps dump from throwing.
    for (auto& [name, value] : picture.items()) {
        std::string h =
            fmt::format("{:016x}", Fnv(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
        whole = Fnv(name, whole);
        whole = Fnv(h, whole);
        c.sections[name] = h;
    }
    c.hash = fmt::format("{:016x}", whole);
    return c;
}

std::string ReplayFormat::Base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                     static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
    }
    size_t left = bytes.size() - i;
    // One byte left over gives two letters and two padding signs: "M" (77) becomes "TQ==".
    if (left > 0) {
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(left == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

bool ReplayFormat::FromBase64(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        int s[4];
        int pad = 0;
        for (int j = 0; j < 4; ++j) {
            char c = text[i + static_cast<size_t>(j)];
            // Padding counts only as the third or fourth character of the last group. Once it has
            // begun, a letter is refused, as in "TQ=Q".
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                s[j] = 0;
                pad++;
                continue;
            }
            if (pad > 0) return false;
            s[j] = Sextet(c);
            if (s[j] < 0) return false;
        }
        uint32_t v = static_cast<uint32_t>(s[0] << 18 | s[1] << 12 | s[2] << 6 | s[3]);
        out.push_back(static_cast<char>(v >> 16));
        if (pad < 2) out.push_back(static_cast<char>((v >> 8) & 255));
        if (pad < 1) out.push_back(static_cast<char>(v & 255));
    }
    return true;
}

bool ReplayFormat::IsSaveFile(std::string_view name) {
    return engine::Storage::IsSafeFileName(name) && !name.starts_with(".");
}

}  // namespace pawcare
