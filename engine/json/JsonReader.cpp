/*
 * Turns JSON text into a document under size, count and depth limits, and words its problems in
 * one message format. Parse refuses an oversized text first, then lets LimitedSax receive the
 * parser's events. LimitedSax keeps a stack of open containers beside the base class's tree, which
 * gives it the counts to check and the path to name. Its first failure comes back as an error and
 * no document, while repeated member names become warnings on a document that is returned. Member
 * and Index build the path steps, and Format joins the parts for both Error and Warning.
 */
#include "engine/json/JsonReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Builds the document while keeping to the limits; the first break stops the parse and is kept with
// the path where it happened.
class LimitedSax : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    // The false makes the base class record errors instead of throwing. The limits are kept by
    // reference, so they must outlive this object.
    LimitedSax(Json& root, const JsonLimits& limits) : json_sax_dom_parser(root, false), limits_(limits) {}

    // These handlers hide the base's, which aren't virtual: sax_parse finds them through the
    // static type of the pointer it gets. Counting comes first, so a value over the limit never
    // enters the tree.
    bool null() { return Item() && json_sax_dom_parser::null(); }
    bool boolean(bool v) { return Item() && json_sax_dom_parser::boolean(v); }
    bool number_integer(number_integer_t v) { return Item() && json_sax_dom_parser::number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Item() && json_sax_dom_parser::number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) {
        return Item() && json_sax_dom_parser::number_float(v, s);
    }
    bool string(string_t& v) {
        if (!Item()) return false;
        if (v.size() > limits_.maxStringBytes)
            return Break(fmt::format("a string of at most {} bytes", limits_.maxStringBytes),
                         fmt::format("{} bytes", v.size()));
        return json_sax_dom_parser::string(v);
    }
    bool binary(binary_t& v) { return Item() && json_sax_dom_parser::binary(v); }
    // For text the parser can't tell a container's size in advance and passes -1 as n, so the
    // limit is enforced by counting items as they arrive.
    bool start_object(std::size_t n) { return Open(false) && json_sax_dom_parser::start_object(n); }
    bool key(string_t& k) {
        // Stored before the checks, because Here() reads it to name this member in a duplicate or
        // a break.
        stack_.back().key = k;
        if (!stack_.back().keys.insert(k).second) duplicates_.push_back(Here());
        if (k.size() > limits_.maxStringBytes)
            return Break(fmt::format("a member name of at most {} bytes", limits_.maxStringBytes),
                         fmt::format("{} bytes", k.size()));
        return json_sax_dom_parser::key(k);
    }
    bool end_object() {
        stack_.pop_back();
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t n) { return Open(true) && json_sax_dom_parser::start_array(n); }
    bool end_array() {
        stack_.pop_back();
        return json_sax_dom_parser::end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        // "[json.exception.parse_error.101] parse error at line 1, column 29: syntax error while
        // parsing value - unexpected '}'; expected '[', '{', or a literal" keeps line and column.
        std::string m = ex.what();
        // Drops the library's bracketed exception id, up to and including the first "] ".
        if (size_t at = m.find("] "); at != std::string::npos) m = m.substr(at + 2);
        expected_ = "valid JSON";
        found_ = m;
        return false;
    }

    bool Broken() const { return !expected_.empty(); }
    // Paths of members named twice in one object; the later one is the one read.
    const std::vector<std::string>& Duplicates() const { return duplicates_; }
    const std::string& Path() const { return path_; }
    const std::string& Expected() const { return expected_; }
    const std::string& Found() const { return found_; }

private:
    // One open container. For an array, items - 1 is the index of the element being read; for an
    // object, key is the member last named.
    struct Level {
        bool array;
        size_t items = 0;
        std::string key;
        std::unordered_set<std::string> keys;  // of an object, to notice one named twice
    };

    // Counts one more item in the container being read.
    bool Item() {
        // A scalar that is the whole document sits in no container, so there is nothing to count.
        if (stack_.empty()) return true;
        Level& l = stack_.back();
        if (++l.items > limits_.maxItems)
            return Break(fmt::format("at most {} {}", limits_.maxItems, l.array ? "elements" : "members"),
                         "more");
        return true;
    }
    bool Open(bool array) {
        if (!Item()) return false;
        // The container about to open counts too: with maxDepth 2, "[[1]]" passes, while the third
        // bracket of "[[[" finds two levels open, and 3 > 2 stops it at path [0][0].
        if (stack_.size() + 1 > limits_.maxDepth)
            return Break(fmt::format("at most {} levels of nesting", limits_.maxDepth), "more");
        stack_.push_back({array});
        return true;
    }
    // The path of the item being read.
    std::string Here() const {
        // Each level adds the step taken inside it. With an object at key "listPet", an array at
        // items 2 and an object at key "price", the path grows from "listPet" to "listPet[1]" to
        // "listPet[1].price".
        std::string p;
        for (size_t i = 0; i < stack_.size(); ++i) {
            if (i == 0) continue;  // the outermost container is the file itself
            const Level& parent = stack_[i - 1];
            p = parent.array ? JsonReader::Index(p, parent.items - 1) : JsonReader::Member(p, parent.key);
        }
        if (!stack_.empty()) {
            const Level& l = stack_.back();
            p = l.array ? JsonReader::Index(p, l.items - 1) : JsonReader::Member(p, l.key);
        }
        return p;
    }
    bool Break(std::string expected, std::string found) {
        path_ = Here();
        expected_ = std::move(expected);
        found_ = std::move(found);
        return false;
    }

    const JsonLimits& limits_;
    std::vector<Level> stack_;
    std::string path_, expected_, found_;
    std::vector<std::string> duplicates_;
};

}  // namespace

std::optional<Json> JsonReader::Parse(std::string_view text) {
    const JsonLimits& limits = JsonLimits::Current();
    if (text.size() > limits.maxFileBytes) {
        Error("", fmt::format("at most {} bytes", limits.maxFileBytes), fmt::format("{} bytes", text.size()),
              "not read");
        return std::nullopt;
    }
    Json root;
    LimitedSax sax(root, limits);
    // A handler that returns false ends the parse. Syntax errors are caught by Broken(), since
    // parse_error here doesn't call the base, which would have set is_errored().
    bool ok = Json::sax_parse(text, &sax) && !sax.is_errored() && !sax.Broken();
    if (!ok) {
        Error(sax.Path(), sax.Broken() ? sax.Expected() : "valid JSON", sax.Broken() ? sax.Found() : "",
              "not read");
        return std::nullopt;
    }
    for (const std::string& path : sax.Duplicates())
        Warning(path, "each member named once", "it twice", "the later one is read");
    return root;
}

size_t JsonReader::Depth(const Json& j) {
    size_t deepest = 0;
    // An explicit stack of nodes with their depths, so deep nesting can't exhaust the call stack.
    // For {"a": [1]} the object is 1, the array 2 and the number is skipped, which gives 2.
    std::vector<std::pair<const Json*, size_t>> todo{{&j, 1}};
    while (!todo.empty()) {
        auto [at, depth] = todo.back();
        todo.pop_back();
        if (!at->is_structured()) continue;
        deepest = std::max(deepest, depth);
        for (const Json& child : *at) todo.push_back({&child, depth + 1});
    }
    return deepest;
}

std::string JsonReader::Format(std::string_view kind, std::string_view file, std::string_view path,
                               std::string_view expected, std::string_view found, std::string_view outcome) {
    std::string m = fmt::format("{} \"{}\": ", kind, file);
    if (!path.empty()) m += fmt::format("{}: ", path);
    m += fmt::format("expected {}, found {}", expected, found.empty() ? "nothing" : found);
    if (!outcome.empty()) m += fmt::format("; {}", outcome);
    return m;
}

void JsonReader::Error(std::string_view path, std::string_view expected, std::string_view found,
                       std::string_view outcome) {
    // Only errors are counted; Warning leaves Errors() unchanged.
    ++errors_;
    Log::Error("{}", Format(kind_, file_, path, expected, found, outcome));
}

void JsonReader::Warning(std::string_view path, std::string_view expected, std::string_view found,
                         std::string_view outcome) {
    Log::Warning("{}", Format(kind_, file_, path, expected, found, outcome));
}

std::string JsonReader::Found(const Json& j) {
    // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
    // would throw while a message is being built.
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

std::string JsonReader::Member(std::string_view path, std::string_view name) {
    // A plain word is letters, digits and underscores, not starting with a digit. "price" is
    // joined with a dot, while "2x", "Panel/Icon" and an empty name go into quoted brackets. The
    // casts matter because the character tests are undefined for negative chars.
    bool word = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name) word = word && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (word) return path.empty() ? std::string(name) : fmt::format("{}.{}", path, name);
    return fmt::format("{}[{}]", path, Json(name).dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string JsonReader::Index(std::string_view path, size_t index) {
    return fmt::format("{}[{}]", path, index);
}

std::optional<double> JsonReader::Number(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > JsonLimits::Current().maxNumber) return std::nullopt;
    return d;
}

}  // namespace engine
