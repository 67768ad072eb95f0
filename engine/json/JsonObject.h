#pragma once
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/JsonReader.h"

namespace engine {

// One JSON object of a file being read, with typed getters that report in the reader's format and
// leave the value as it was when it is missing or wrong. Members it was never asked for are warned
// about when it goes (that catches typos), unless `warnUnknown` is off.
//
//   JsonObject o(reader, json, "listPet[1]");
//   o.Get("price", pet.price);              // "listPet[1].price: expected a whole number, found ..."
//   o.Get("id", pet.id, true);              // required: "... found nothing" when absent
//   o.GetList("items", list, ParseItem);    // each element an object of its own
class JsonObject {
public:
    JsonObject(JsonReader& reader, const Json& j, std::string path, bool warnUnknown = true);
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;
    ~JsonObject();

    // False when the value is not an object (reported once); every getter then reads nothing.
    bool Ok() const { return ok_; }
    JsonReader& Reader() { return r_; }
    const Json& Raw() const { return j_; }
    const std::string& Where() const { return at_; }
    std::string Path(std::string_view name) const { return JsonReader::Member(at_, name); }

    // The member, marked as known; null when absent (an error when `required`).
    const Json* Find(std::string_view name, bool required = false, std::string_view expected = "a value");
    // Reports a problem with a member.
    void Error(std::string_view name, std::string_view expected, std::string_view found,
               std::string_view outcome = {});

    // Each returns true when it read a value.
    bool Get(std::string_view name, std::string& out, bool required = false);
    bool Get(std::string_view name, int& out, bool required = false);
    bool Get(std::string_view name, float& out, bool required = false);
    bool Get(std::string_view name, bool& out, bool required = false);
    bool Get(std::string_view name, Vec2& out, bool required = false);   // [x, y]
    bool Get(std::string_view name, Vec3& out, bool required = false);   // [x, y] or [x, y, z]
    bool Get(std::string_view name, Color& out, bool required = false);  // "#rrggbb", "#rrggbbaa"
    bool Get(std::string_view name, std::vector<std::string>& out, bool required = false);

    // By name, or by the value's number.
    template <typename E>
    bool GetEnum(std::string_view name, E& out, std::span<const std::pair<std::string_view, E>> names,
                 bool required = false) {
        const Json* v = Find(name, required, "one of " + NameList(names));
        if (!v) return false;
        for (auto& [text, value] : names) {
            if ((v->is_string() && v->get_ref<const std::string&>() == text) ||
                (v->is_number_integer() && v->get<long long>() == static_cast<long long>(value))) {
                out = value;
                return true;
            }
        }
        Error(name, "one of " + NameList(names), JsonReader::Found(*v));
        return false;
    }
    // A list of records, each an object; an element that is not an object is left out.
    template <typename T, typename F>
    bool GetList(std::string_view name, std::vector<T>& out, F&& parse, bool required = true) {
        const Json* v = Find(name, required, "a list");
        if (!v) return false;
        if (!v->is_array()) {
            Error(name, "a list", JsonReader::Found(*v));
            return false;
        }
        out.clear();
        for (size_t i = 0; i < v->size(); ++i) {
            JsonObject item(r_, (*v)[i], JsonReader::Index(Path(name), i), warnUnknown_);
            if (!item.Ok()) continue;
            T record{};
            parse(item, record);
            out.push_back(std::move(record));
        }
        return true;
    }
    template <typename T, typename F>
    bool GetObject(std::string_view name, T& out, F&& parse, bool required = false) {
        const Json* v = Find(name, required, "an object");
        if (!v) return false;
        JsonObject inner(r_, *v, Path(name), warnUnknown_);
        if (inner.Ok()) parse(inner, out);
        return inner.Ok();
    }

private:
    template <typename E>
    static std::string NameList(std::span<const std::pair<std::string_view, E>> names) {
        std::string known;
        for (auto& [text, value] : names) known += (known.empty() ? "" : ", ") + std::string(text);
        return known;
    }

    JsonReader& r_;
    const Json& j_;
    std::string at_;
    bool ok_ = false;
    bool warnUnknown_ = true;
    std::vector<std::string_view> used_;
};

}  // namespace engine
