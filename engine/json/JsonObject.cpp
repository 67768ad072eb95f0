/*
 * Reads typed members out of one JSON object and remembers which were asked for. The getters look
 * a member up through Find, which marks it as known, then check its type and either write the
 * result or report an error with the member's full path. When the object goes out of scope,
 * members that were never marked are warned about, so every expected member has to be asked for
 * before then.
 */
#include "engine/json/JsonObject.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace engine {

// Only references to the reader and the JSON are kept, so both must outlive this object; the
// destructor still uses them.
JsonObject::JsonObject(JsonReader& reader, const Json& j, std::string path, bool warnUnknown)
    : r_(reader), j_(j), at_(std::move(path)), ok_(j.is_object()), warnUnknown_(warnUnknown) {
    if (!ok_) r_.Error(at_, "an object", JsonReader::Found(j));
}

JsonObject::~JsonObject() {
    // A value that was not an object has already had its error from the constructor.
    if (!ok_ || !warnUnknown_) return;
    for (auto it = j_.begin(); it != j_.end(); ++it)
        if (std::find(used_.begin(), used_.end(), it.key()) == used_.end())
            r_.Warning(Path(it.key()), "a known field", "an unknown one", "ignored");
}

const Json* JsonObject::Find(std::string_view name, bool required, std::string_view expected) {
    if (!ok_) return nullptr;
    auto it = j_.find(std::string(name));
    if (it == j_.end()) {
        if (required) Error(name, expected, "nothing");
        return nullptr;
    }
    // Marked before the type is checked, so a member of the wrong type is not also warned about as
    // unknown. The view is of the key inside the JSON, as the caller's name may be a temporary.
    used_.push_back(it.key());
    return &*it;
}

void JsonObject::Error(std::string_view name, std::string_view expected, std::string_view found,
                       std::string_view outcome) {
    r_.Error(Path(name), expected, found, outcome);
}

bool JsonObject::Get(std::string_view name, std::string& out, bool required) {
    const Json* v = Find(name, required, "a string");
    if (!v) return false;
    if (!v->is_string()) {
        Error(name, "a string", JsonReader::Found(*v));
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool JsonObject::Get(std::string_view name, int& out, bool required) {
    const Json* v = Find(name, required, "a whole number");
    if (!v) return false;
    std::optional<double> d = JsonReader::Number(*v);
    // The cast drops any fraction, so 3.0 passes and 2.5 fails against 2. A whole number beyond
    // int, such as 3000000000, is refused rather than wrapped.
    if (!d || *d != static_cast<double>(static_cast<long long>(*d)) || *d < INT_MIN || *d > INT_MAX) {
        Error(name, "a whole number", JsonReader::Found(*v));
        return false;
    }
    out = static_cast<int>(*d);
    return true;
}

bool JsonObject::Get(std::string_view name, float& out, bool required) {
    const Json* v = Find(name, required, "a number");
    if (!v) return false;
    std::optional<double> d = JsonReader::Number(*v);
    if (!d) {
        Error(name, "a finite number", JsonReader::Found(*v));
        return false;
    }
    // Rounds to the nearest float, so large whole numbers can change: 16777217 becomes 16777216.
    out = static_cast<float>(*d);
    return true;
}

bool JsonObject::Get(std::string_view name, bool& out, bool required) {
    const Json* v = Find(name, required, "true or false");
    if (!v) return false;
    if (!v->is_boolean()) {
        Error(name, "true or false", JsonReader::Found(*v));
        return false;
    }
    out = v->get<bool>();
    return true;
}

namespace {
// `count` numbers (between min and max of them) of an array, each finite.
bool Floats(const Json& v, float* out, size_t min, size_t max) {
    // The size is checked before anything is written, so `out` needs room for `max` floats and no
    // more.
    if (!v.is_array() || v.size() < min || v.size() > max) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        std::optional<double> d = JsonReader::Number(v[i]);
        if (!d) return false;
        out[i] = static_cast<float>(*d);
    }
    return true;
}
}  // namespace

bool JsonObject::Get(std::string_view name, Vec2& out, bool required) {
    const Json* v = Find(name, required, "a list of two numbers");
    if (!v) return false;
    // Filled first in a local, because [1, "x"] stores one number before it fails and the caller's
    // value must stay as it was.
    float f[2];
    if (!Floats(*v, f, 2, 2)) {
        Error(name, "a list of two numbers", JsonReader::Found(*v));
        return false;
    }
    out = {f[0], f[1]};
    return true;
}

bool JsonObject::Get(std::string_view name, Vec3& out, bool required) {
    const Json* v = Find(name, required, "a list of two or three numbers");
    if (!v) return false;
    // The third number starts at 0, so [4, 5] reads as (4, 5, 0).
    float f[3] = {0, 0, 0};
    if (!Floats(*v, f, 2, 3)) {
        Error(name, "a list of two or three numbers", JsonReader::Found(*v));
        return false;
    }
    out = {f[0], f[1], f[2]};
    return true;
}

bool JsonObject::Get(std::string_view name, Color& out, bool required) {
    const Json* v = Find(name, required, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
    if (!v) return false;
    bool hex = v->is_string();
    if (hex) {
        const std::string& s = v->get_ref<const std::string&>();
        // Seven characters are '#' and six digits, nine are '#' and eight. The size test comes
        // first, so an empty string never reaches s[0].
        hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              std::all_of(s.begin() + 1, s.end(),
                          [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    }
    if (!hex) {
        Error(name, "a colour \"#rrggbb\" or \"#rrggbbaa\"", JsonReader::Found(*v));
        return false;
    }
    // The text has been checked by now, so FromHex gets only the two accepted shapes.
    out = Color::FromHex(v->get_ref<const std::string&>().c_str());
    return true;
}

bool JsonObject::Get(std::string_view name, std::vector<std::string>& out, bool required) {
    const Json* v = Find(name, required, "a list of strings");
    if (!v) return false;
    if (!v->is_array()) {
        Error(name, "a list of strings", JsonReader::Found(*v));
        return false;
    }
    // Cleared only once the value is known to be a list: a missing or wrong one keeps the caller's
    // defaults, while an empty list empties them.
    out.clear();
    for (size_t i = 0; i < v->size(); ++i) {
        // One bad element does not fail the list: ["a", 3, "b"] gives "a" and "b", reports index
        // 1, and still returns true.
        if ((*v)[i].is_string())
            out.push_back((*v)[i].get<std::string>());
        else
            r_.Error(JsonReader::Index(Path(name), i), "a string", JsonReader::Found((*v)[i]), "left out");
    }
    return true;
}

}  // namespace engine
