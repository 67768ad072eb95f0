/*
 * Turns JSON templates into live node trees in three stages. Parser reads the text into plain
 * NodeEntry data, Resolver copies in the base and applies overrides, and Builder creates nodes and
 * components, then sets their fields. Load runs the first two stages and caches both results under
 * the normalized path; Instantiate and LoadScene run the third, keeping roots inactive until their
 * fields are set. The shared state also holds two stacks of paths, one for resolving and one for
 * building, which stop templates that lead back to themselves. Cached data is const, so a stage
 * that changes a tree works on a copy.
 */
#include "engine/templates/Templates.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"

namespace engine {
namespace {

// Where a component's fields were written: the file and the JSON path of their object.
struct Origin {
    std::string file;
    std::string path;
};

// The value stays as JSON until ApplyFields, because reading it may need nodes that do not exist
// yet. `info` is borrowed from the type registry, which has to outlive the cached templates.
struct FieldEntry {
    const FieldInfo* info;
    size_t order;  // registration order: fields are set in the order their class declares them
    Json value;
    std::shared_ptr<const Origin> origin;
};

// ParseComponent keeps an entry only with a known, creatable type, so `type` can be used without a
// null check later. `fields` stays sorted by order; ApplyHere relies on that when it inserts an
// override.
struct ComponentEntry {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldEntry> fields;
    std::shared_ptr<const Origin> origin;
};

// "Image" or "Image[1]": the first or the second component of exactly that type on a node.
struct ComponentKey {
    std::string type;
    // Counted from zero, so "Image" and "Image[0]" name the same component and Label() prints both
    // as "Image".
    size_t index = 0;
    std::string Label() const { return index ? fmt::format("{}[{}]", type, index) : type; }
};

// Field overrides for one component of a base's node.
struct ComponentSet {
    ComponentKey key;
    // Empty when the override does not mention "enabled"; the component then keeps the flag it
    // had.
    std::optional<bool> enabled;
    std::vector<FieldEntry> fields;
};

// Declared ahead because the two structs contain each other: a node holds edits for its prefab,
// and an edit holds a NodeEntry. A vector member may name a type that is still incomplete here.
struct NodeEdit;

// The has-flags and optionals record whether a value was written at all. Overriding depends on
// this: an absent "active" must leave the base's or prefab's flag alone, while a written "active":
// true has to replace a false one.
struct NodeEntry {
    std::string name;
    bool hasName = false;
    bool active = true;
    bool hasActive = false;
    std::optional<int> layer;
    std::optional<Vec3> position, rotation, scale;
    std::string prefab;
    std::string json;  // where the node is in its file, for messages
    std::vector<ComponentEntry> components;
    std::vector<NodeEntry> children;
    // For a prefab node: edits to the prefab's own tree, written in the outer template, and the prefab
    // with those edits applied once it is resolved.
    std::vector<NodeEdit> prefabEdits;
    // Filled by ResolvePrefabs for a prefab node that had edits. When it is empty, the prefab is
    // loaded by path and its cached tree is shared with other users.
    std::shared_ptr<const struct TemplateData> nested;
};

// One entry of a derived template (or of a prefab node's "nodes"): what to change on the node at
// `segments` below the root it is applied to.
struct NodeEdit {
    std::string file;  // the template that wrote it, the node path as written and where in the file
    std::string path;
    std::string json;
    // Empty for an edit of the root itself. "Panel/Title" is stored as two entries, which Apply
    // follows one level at a time.
    std::vector<std::string> segments;
    NodeEntry props;  // name, active, layer and transform parts to replace; components, children to add
    std::vector<ComponentSet> sets;
    std::vector<ComponentKey> removeComponents;
    std::vector<std::string> order;
    bool remove = false;
};

struct TemplateData {
    std::string path;
    bool ok = false;  // false when the file is missing or not a template at all
    // Set for a file with a "roots" array, even one of a single root. It makes ApplyFields pass
    // the list of roots on to the field readers.
    bool isScene = false;
    std::vector<NodeEntry> roots;
    // A derived template, as read: its base and its edits (the root's own first). Resolving copies the
    // base's tree into `roots` and applies them.
    std::string base;
    std::vector<NodeEdit> edits;
    bool needsResolve = false;  // a base, or prefab nodes with edits
};

using TemplatePtr = std::shared_ptr<const TemplateData>;

// The stages are kept apart so that Preload can drop resolved trees without parsing their files
// again. For a template that needs no resolving, both pointers share one object.
struct CacheEntry {
    std::shared_ptr<const TemplateData> parsed;
    TemplatePtr resolved;  // with bases and prefab edits applied; empty until first asked for
};

struct TemplatesState {
    std::unordered_map<std::string, CacheEntry> cache;
    std::vector<std::string> building;  // templates being instantiated, innermost last
    // Kept here and not in Builder because nested prefabs use Builders of their own but count
    // towards one limit.
    size_t built = 0;                   // nodes the outermost instance has built so far
    bool reportedFull = false;
    std::vector<std::string> resolving;  // templates whose bases are being applied, innermost last
};

// Built on the first call, so there is no dependence on the order of static initialisation between
// source files.
TemplatesState& S() {
    static TemplatesState s;
    return s;
}

// Called only while the building stack is empty. An Instantiate made while another one is still
// building therefore adds to the running count and does not start a new one.
void StartCounting() {
    S().built = 0;
    S().reportedFull = false;
}

// Gives different spellings one cache key: "./UI/Shop.json", "/UI/Shop" and "UI/Shop" all become
// "UI/Shop". The cycle checks compare these strings directly, so a path has to pass through here
// before it is stored or looked up.
std::string Normalize(std::string_view path) {
    while (path.starts_with("./")) path.remove_prefix(2);
    while (path.starts_with('/')) path.remove_prefix(1);
    if (path.ends_with(".json")) path.remove_suffix(5);
    return std::string(path);
}

// Drops empty and "." segments, so "Panel//./Title" gives Panel and Title, and "." gives an empty
// list. ".." gets no special treatment and would be matched as a node name.
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> out;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        if (!seg.empty() && seg != ".") out.emplace_back(seg);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

// ParseNode and ApplyHere discard an edit for which this is false. A new kind of change added to
// NodeEdit has to be tested here too, or an edit holding nothing else would vanish without a
// message.
bool HasChanges(const NodeEdit& e) {
    const NodeEntry& p = e.props;
    return p.hasName || p.hasActive || p.layer || p.position || p.rotation || p.scale ||
           !p.components.empty() || !p.children.empty() || !e.sets.empty() || !e.removeComponents.empty() ||
           !e.order.empty() || e.remove;
}

// Parsing ----------------------------------------------------------------------------------------

class Parser {
public:
    explicit Parser(std::string file) : file_(std::move(file)) {}

    // `json` is where the problem is in the file, `node` the node's path in the tree, for people.
    void Error(std::string_view json, std::string_view node, std::string_view expected,
               std::string_view found, std::string_view outcome = {}) const {
        Log::Error("{}", detail::TemplateMessage(file_, json, node, {}, expected, found, outcome));
    }
    void Error(std::string_view json, std::string_view node, std::string_view component,
               std::string_view expected, std::string_view found, std::string_view outcome) const {
        Log::Error("{}", detail::TemplateMessage(file_, json, node, component, expected, found, outcome));
    }

    // Reads "name" and "prefab" ahead of the other keys, because the path used in messages and the
    // set of allowed keys depend on them. False only when `j` is not an object; other mistakes are
    // reported and the node is kept.
    bool ParseNode(const Json& j, const std::string& parentPath, const std::string& json, size_t index,
                   NodeEntry& out) {
        // Names the node in messages before its name is known: "#2" for the third root, "Panel/#2"
        // for the third child of Panel.
        std::string label =
            parentPath.empty() ? "#" + std::to_string(index) : parentPath + "/#" + std::to_string(index);
        out.json = json;
        if (!j.is_object()) {
            Error(json, label, "a node object", Found(j), "skipped");
            return false;
        }
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string()) {
                out.name = it->get<std::string>();
                out.hasName = true;
            } else {
                Error(At(json, "name"), label, "a string", Found(*it), "ignored");
            }
        }
        if (auto it = j.find("prefab"); it != j.end()) {
            if (it->is_string())
                out.prefab = Normalize(it->get<std::string>());
            else
                Error(At(json, "prefab"), label, "a template path", Found(*it), "ignored");
        }
        if (!out.hasName && out.prefab.empty()) {
            Error(At(json, "name"), label, "a name", "nothing", "the node is called \"Node\"");
            out.name = "Node";
        }
        // Falls back from the name to the prefab path and then to the label. The label already
        // includes the parent path, so the next line does not prefix it again: the result is
        // "Panel/#2" and not "Panel/Panel/#2".
        const std::string& own = out.hasName ? out.name : out.prefab.empty() ? label : out.prefab;
        std::string path = parentPath.empty() || own == label ? own : parentPath + "/" + own;

        // A prefab node may change the prefab's own tree the way a derived template changes its base.
        NodeEdit self;
        // `self` collects changes to the prefab's root; its segments stay empty because that root
        // is where it applies.
        self.file = file_;
        self.path = path;
        self.json = json;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "name" || key == "prefab") continue;
            // Node keys are tried first, so "components" and "children" beside "prefab" belong to
            // this node and are added on top of the instance. What is left for the prefab's own
            // tree is "set", "removeComponents", "order" and "nodes"; "remove" is turned away as
            // unknown.
            if (ParseNodeKey(key, it.value(), path, json, out)) continue;
            if (!out.prefab.empty() && key != "remove" &&
                ParseEditKey(key, it.value(), path, json, self, &out.prefabEdits))
                continue;
            Error(At(json, key), path, "a node key", "an unknown one", "ignored");
        }
        // Goes to the front so that changes to the prefab's root are applied before those to the
        // nodes below it, wherever the keys stand in the JSON.
        if (HasChanges(self)) out.prefabEdits.insert(out.prefabEdits.begin(), std::move(self));
        if (!out.prefabEdits.empty()) needsResolve_ = true;
        return true;
    }

    // A derived template: {"base": PATH, <the root's edit>, "nodes": {PATH: edit, ...}}.
    void ParseDerived(const Json& j, TemplateData& out) {
        // Parse has checked that "base" is present. Returning early below leaves `ok` false, which
        // makes the template count as not loaded.
        const Json& base = j["base"];
        if (!base.is_string() || base.get_ref<const std::string&>().empty()) {
            Error("base", "", "a template path", Found(base), "not loaded");
            return;
        }
        out.base = Normalize(base.get<std::string>());
        // Its path and segments stay empty, so Resolver applies it to the root copied from the
        // base.
        NodeEdit root;
        root.file = file_;
        std::vector<NodeEdit> edits;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "base") continue;
            if (key == "remove" || key == "prefab") {
                Error(key, "", "no \"" + key + "\" beside \"base\"", Found(*it), "ignored");
                continue;
            }
            if (!ParseEditKey(key, it.value(), "", "", root, &edits))
                Error(key, "", "a key of a derived template", "an unknown one", "ignored");
        }
        // The root's edit is applied before the rest, so a path under "nodes" can reach a child
        // that the root's own "children" adds.
        out.edits.push_back(std::move(root));
        for (auto& e : edits) out.edits.push_back(std::move(e));
        out.needsResolve = true;
        out.ok = true;
    }

    // True once a node read by this parser carried prefab edits, at whatever depth. Parse asks
    // after the last root.
    bool NeedsResolve() const { return needsResolve_; }

private:
    static std::string At(std::string_view json, std::string_view key) {
        return JsonReader::Member(json, key);
    }
    static std::string Found(const Json& j) { return JsonReader::Found(j); }

    // The keys a plain node and an edit share. False when `key` is not one of them.
    bool ParseNodeKey(const std::string& key, const Json& v, const std::string& path, const std::string& json,
                      NodeEntry& out) {
        // A known key with a bad value is reported here and still returns true. False is kept for
        // an unknown key, so that the caller can try another set of keys or report it once.
        std::string at = At(json, key);
        if (key == "name") {
            if (v.is_string()) {
                out.name = v.get<std::string>();
                out.hasName = true;
            } else {
                Error(at, path, "a string", Found(v), "ignored");
            }
        } else if (key == "active") {
            if (v.is_boolean()) {
                out.active = v.get<bool>();
                out.hasActive = true;
            } else {
                Error(at, path, "true or false", Found(v), "ignored");
            }
        } else if (key == "layer") {
            // The range is checked on the wide type first, because narrowing would change the
            // number: 3000000000 exceeds the int maximum of 2147483647 and is ignored, not wrapped
            // to a negative layer.
            if (v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX)
                out.layer = v.get<int>();
            else
                Error(at, path, "a whole number", Found(v), "ignored");
        } else if (key == "transform") {
            ParseTransform(v, path, at, out);
        } else if (key == "components") {
            if (!v.is_array()) {
                Error(at, path, "an array of components", Found(v), "ignored");
                return true;
            }
            // A component that cannot be read is left out and the ones after it are still taken.
            // Messages use the index in the JSON array, which may then differ from the index in
            // out.components.
            for (size_t i = 0; i < v.size(); ++i) {
                ComponentEntry item;
                if (ParseComponent(v[i], path, JsonReader::Index(at, i), item))
                    out.components.push_back(std::move(item));
            }
        } else if (key == "children") {
            if (!v.is_array()) {
                Error(at, path, "an array of nodes", Found(v), "ignored");
                return true;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                NodeEntry child;
                if (ParseNode(v[i], path, JsonReader::Index(at, i), i, child))
                    out.children.push_back(std::move(child));
            }
        } else {
            return false;
        }
        return true;
    }

    // The keys of an edit beyond the node keys: "set", "removeComponents", "order", "remove", and,
    // where `nodes` is given, "nodes" (edits of the nodes below). False when `key` is none of them.
    bool ParseEditKey(const std::string& key, const Json& v, const std::string& path, const std::string& json,
                      NodeEdit& out, std::vector<NodeEdit>* nodes) {
        // The root of the tree has an empty path and is shown as "." in messages.
        std::string label = path.empty() ? "." : path;
        std::string at = At(json, key);
        if (key == "set") {
            if (!v.is_object()) {
                Error(at, label, "an object of component types", Found(v), "ignored");
                return true;
            }
            for (auto it = v.begin(); it != v.end(); ++it) {
                std::string setAt = At(at, it.key());
                ComponentSet set;
                if (!ParseKey(it.key(), setAt, label, set.key)) continue;
                const TypeInfo* type = TypeRegistry::Find(set.key.type);
                if (!type) {
                    Error(setAt, label, "a registered component type", "\"" + set.key.type + "\"", "skipped");
                    continue;
                }
                if (!it->is_object()) {
                    Error(setAt, label, "an object of fields", Found(*it), "skipped");
                    continue;
                }
                // A throwaway entry that lets ParseFields serve overrides too. Its field list is
                // moved into the set, while "enabled" goes straight to the optional, so that an
                // absent flag stays distinguishable from true.
                ComponentEntry fields;
                fields.type = type;
                // Points at the "set" object, so an error in a field this override adds names the
                // overriding file and not the base.
                fields.origin = std::make_shared<const Origin>(Origin{file_, setAt});
                ParseFields(*it, label, fields, &set.enabled);
                set.fields = std::move(fields.fields);
                out.sets.push_back(std::move(set));
            }
        } else if (key == "removeComponents") {
            if (!v.is_array()) {
                Error(at, label, "an array of component types", Found(v), "ignored");
                return true;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                ComponentKey k;
                if (!v[i].is_string())
                    Error(JsonReader::Index(at, i), label, "a component type", Found(v[i]), "skipped");
                else if (ParseKey(v[i].get<std::string>(), JsonReader::Index(at, i), label, k))
                    out.removeComponents.push_back(std::move(k));
            }
        } else if (key == "order") {
            // Every element is checked before the first is stored, so a list with one bad entry is
            // refused as a whole and no partial order is applied.
            bool ok = v.is_array();
            for (size_t i = 0; ok && i < v.size(); ++i) ok = v[i].is_string();
            if (!ok) {
                Error(at, label, "an array of child names", Found(v), "ignored");
                return true;
            }
            for (auto& e : v) out.order.push_back(e.get<std::string>());
        } else if (key == "remove") {
            if (v.is_boolean())
                out.remove = v.get<bool>();
            else
                Error(at, label, "true or false", Found(v), "ignored");
        } else if (key == "nodes" && nodes) {
            // `nodes` is null while the entries of a "nodes" object are being read. A "nodes"
            // inside one of them thus ends up as an unknown key, and deeper nodes are reached by
            // longer paths instead.
            if (!v.is_object()) {
                Error(at, label, "an object of node paths", Found(v), "ignored");
                return true;
            }
            for (auto it = v.begin(); it != v.end(); ++it) {
                NodeEdit e;
                e.file = file_;
                // The display path includes the node's own path, while the segments are relative
                // to it. Key "Panel/Title" on node "Shop" shows as "Shop/Panel/Title" but is
                // followed as Panel, Title.
                e.path = path.empty() ? it.key() : path + "/" + it.key();
                e.json = At(at, it.key());
                e.segments = SplitPath(it.key());
                if (!it->is_object()) {
                    Error(e.json, e.path, "an object of changes", Found(*it), "skipped");
                    continue;
                }
                // Happens for keys such as "." or "/", which SplitPath reduces to nothing. Without
                // this check the entry would act as a second edit of the node itself.
                if (e.segments.empty()) {
                    Error(e.json, label, "a path below the node", "\"" + it.key() + "\"",
                          "skipped; change the node itself beside \"nodes\"");
                    continue;
                }
                for (auto k = it->begin(); k != it->end(); ++k)
                    if (!ParseNodeKey(k.key(), k.value(), e.path, e.json, e.props) &&
                        !ParseEditKey(k.key(), k.value(), e.path, e.json, e, nullptr))
                        Error(At(e.json, k.key()), e.path, "a key of a node override", "an unknown one",
                              "ignored");
                nodes->push_back(std::move(e));
            }
        } else {
            // Anything else is tried as a node key and stored in `props`, which is how a derived
            // template changes a name or transform, or adds components and children.
            return ParseNodeKey(key, v, path, json, out.props);
        }
        return true;
    }

    bool ParseKey(const std::string& text, const std::string& json, const std::string& label,
                  ComponentKey& out) {
        out.type = text;
        out.index = 0;
        size_t open = text.find('[');
        if (open == std::string::npos) return true;
        out.type = text.substr(0, open);
        std::string digits = text.substr(open + 1);
        // `digits` still includes the closing bracket, so two to five characters mean one to four
        // digits. "Image[1]" leaves "1]" and gives 1; "Image[]" leaves "]" and is refused. The
        // length limit also keeps std::stoi within the range of int.
        bool ok = digits.size() >= 2 && digits.back() == ']' && digits.size() <= 5;
        if (ok) digits.pop_back();
        for (char c : digits) ok = ok && c >= '0' && c <= '9';
        if (!ok || out.type.empty()) {
            Error(json, label, "a component type, optionally with an index (\"Image[1]\")",
                  "\"" + text + "\"", "skipped");
            return false;
        }
        out.index = static_cast<size_t>(std::stoi(digits));
        return true;
    }

    // `z` fills in for a missing third number. A lone number depends on the flags: rotation 90
    // becomes {0, 0, 90}, a turn about z, while scale 2 becomes {2, 2, 2}. Position accepts arrays
    // only.
    std::optional<Vec3> Vector(const Json& v, const std::string& path, const std::string& json, float z,
                               bool allowScalar, bool scalarIsZ) {
        if (allowScalar) {
            if (std::optional<double> d = JsonReader::Number(v)) {
                float f = static_cast<float>(*d);
                return scalarIsZ ? Vec3{0, 0, f} : Vec3{f, f, f};
            }
        }
        bool ok = v.is_array() && (v.size() == 2 || v.size() == 3);
        for (size_t i = 0; ok && i < v.size(); ++i) ok = JsonReader::Number(v[i]).has_value();
        if (!ok) {
            Error(json, path,
                  std::string("[x, y] or [x, y, z]") +
                      (allowScalar ? (scalarIsZ ? " or degrees" : " or one number") : ""),
                  Found(v), "ignored");
            return std::nullopt;
        }
        // Reached only after the size and each number have been checked. Scale [2, 3] becomes {2,
        // 3, 1}, because ParseTransform passes 1 for z there; a zero would flatten the node.
        return Vec3{v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : z};
    }

    void ParseTransform(const Json& t, const std::string& path, const std::string& json, NodeEntry& out) {
        if (!t.is_object()) {
            Error(json, path, "an object", Found(t), "ignored");
            return;
        }
        for (auto it = t.begin(); it != t.end(); ++it) {
            std::string at = At(json, it.key());
            // A value that cannot be read gives an empty optional, so the node keeps the base's or
            // prefab's setting for that part.
            if (it.key() == "position")
                out.position = Vector(it.value(), path, at, 0, false, false);
            else if (it.key() == "rotation")
                out.rotation = Vector(it.value(), path, at, 0, true, true);
            else if (it.key() == "scale")
                out.scale = Vector(it.value(), path, at, 1, true, false);
            else
                Error(at, path, "position, rotation or scale", "\"" + it.key() + "\"", "ignored");
        }
    }

    bool ParseComponent(const Json& c, const std::string& path, const std::string& json,
                        ComponentEntry& out) {
        // find() is called on objects only; for other values the iterator is a placeholder that
        // the next condition does not look at.
        auto type = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || type == c.end() || !type->is_string()) {
            Error(json, path, "a component object with a \"type\"", Found(c), "skipped");
            return false;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        out.type = TypeRegistry::Find(typeName);
        if (!out.type) {
            Error(At(json, "type"), path, "a registered component type", "\"" + typeName + "\"", "skipped");
            return false;
        }
        // A registered type without a create function can describe fields, but BuildNode would
        // have nothing to call for it.
        if (!out.type->create) {
            Error(At(json, "type"), path, "a component type that can be created on its own",
                  "\"" + typeName + "\"", "skipped");
            return false;
        }
        out.origin = std::make_shared<const Origin>(Origin{file_, json});
        // Stays empty when "enabled" is absent or not a boolean, and the entry then keeps its
        // default of true.
        std::optional<bool> enabled;
        ParseFields(c, path, out, &enabled);
        if (enabled) out.enabled = *enabled;
        return true;
    }

    // The fields of `out.type` written in `c` ("type" aside), sorted into registration order.
    void ParseFields(const Json& c, const std::string& path, ComponentEntry& out,
                     std::optional<bool>* enabled) {
        // The order of keys in the JSON carries no meaning here. A field's rank is its place in
        // the list from CollectFields. If a RectTransform is written with "offsetMin" before
        // "anchorMin", the ranks 5 and 0 still put the anchor first, and the offset is then
        // computed from it.
        const std::string& typeName = out.type->name;
        const std::string& json = out.origin->path;
        std::vector<const FieldInfo*> order;
        out.type->CollectFields(order);
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            // Belongs to the component as such and is not a registered field, so it is taken out
            // before the field lookup would call it unknown.
            if (key == "enabled") {
                if (it->is_boolean())
                    *enabled = it->get<bool>();
                else
                    Error(At(json, key), path, typeName, "true or false", Found(*it), "ignored");
                continue;
            }
            const FieldInfo* f = out.type->FindField(key);
            if (!f) {
                Error(At(json, key), path, typeName, "a field of " + typeName, "an unknown one", "skipped");
                continue;
            }
            size_t index = static_cast<size_t>(std::find(order.begin(), order.end(), f) - order.begin());
            // Copies the JSON value, since the parsed document is gone once Parse returns while
            // the entry lives on in the cache.
            out.fields.push_back({f, index, it.value(), out.origin});
        }
        std::sort(out.fields.begin(), out.fields.end(),
                  [](const FieldEntry& a, const FieldEntry& b) { return a.order < b.order; });
    }

    std::string file_;
    bool needsResolve_ = false;
};

// Does not return null: a file that cannot be used gives data with `ok` false. Load caches that as
// well, so its errors are not logged again on each request.
std::shared_ptr<TemplateData> Parse(const std::string& path, std::string_view text) {
    auto data = std::make_shared<TemplateData>();
    data->path = path;
    JsonReader reader("Template", path);
    std::optional<Json> parsed = reader.Parse(text);
    if (!parsed) return data;
    const Json& j = *parsed;
    Parser p(path);
    if (j.is_object() && j.contains("base")) {
        // A base supplies exactly one root, so combining it with a list of roots has no meaning
        // and the file is refused.
        if (j.contains("roots")) {
            reader.Error("base", "no \"base\" in a scene of several roots", JsonReader::Found(j["base"]),
                         "not loaded");
            return data;
        }
        p.ParseDerived(j, *data);
        return data;
    }
    if (j.is_object() && j.contains("roots")) {
        const Json& roots = j["roots"];
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "roots") reader.Error(it.key(), "only \"roots\"", "another key", "ignored");
        if (!roots.is_array()) {
            reader.Error("roots", "an array of nodes", JsonReader::Found(roots), "not loaded");
            return data;
        }
        data->isScene = true;
        for (size_t i = 0; i < roots.size(); ++i) {
            NodeEntry n;
            // A root that is not an object is skipped, so `roots` may be shorter than the array,
            // or even empty.
            if (p.ParseNode(roots[i], "", JsonReader::Index("roots", i), i, n))
                data->roots.push_back(std::move(n));
        }
    } else if (j.is_object()) {
        NodeEntry n;
        // The result can be ignored: ParseNode fails only for something that is not an object, and
        // that has been ruled out.
        p.ParseNode(j, "", "", 0, n);
        data->roots.push_back(std::move(n));
    } else {
        reader.Error("", "a node object or {\"roots\": [...]}", JsonReader::Found(j), "not loaded");
        return data;
    }
    data->needsResolve = p.NeedsResolve();
    data->ok = true;
    return data;
}

// Needed ahead of its definition because Resolver loads bases and prefabs through Load, while Load
// calls Resolver. The default for `quiet` can be given only in this declaration.
TemplatePtr Load(std::string_view rawPath, bool quiet = false);

// Applying bases and overrides ---------------------------------------------------------------------

class Resolver {
public:
    // `t` with its base's tree copied in and every edit applied, prefab edits included.
    static TemplatePtr Resolve(const TemplateData& t) {
        // Works on a copy, because the parsed form stays in the cache and is resolved afresh after
        // Preload.
        auto out = std::make_shared<TemplateData>(t);
        out->edits.clear();
        out->needsResolve = false;
        if (!t.base.empty()) {
            out->roots.clear();
            out->ok = false;
            auto& resolving = S().resolving;
            // `resolving` holds the templates now being resolved, outermost first, and Load has
            // already put this one on it. If A is based on B and B on A, resolving B finds A on
            // the stack, and the message reads "A -> B -> A".
            if (std::find(resolving.begin(), resolving.end(), t.base) != resolving.end() ||
                t.base == t.path) {
                std::string chain;
                for (auto it = std::find(resolving.begin(), resolving.end(), t.base); it != resolving.end();
                     ++it)
                    chain += *it + " -> ";
                Log::Error("{}", JsonReader::Format("Template", t.path, "base",
                                                    "a base that does not lead back to it",
                                                    "a cycle (" + chain + t.base + ")", "not loaded"));
                return out;
            }
            // Loaded quietly because the error below also names the template that asked for the
            // base. What comes back is already resolved, so a chain of several bases needs no
            // extra work here.
            TemplatePtr base = Load(t.base, true);
            if (!base) {
                Log::Error("{}",
                           JsonReader::Format("Template", t.path, "base", "a template in " + Assets::Root(),
                                              "\"" + t.base + "\", which is not there", "not loaded"));
                return out;
            }
            if (!base->ok || base->roots.size() != 1) {
                Log::Error("{}", JsonReader::Format(
                                     "Template", t.path, "base", "a template of one root that loads",
                                     "\"" + t.base + "\", " +
                                         (base->ok ? "a scene of several roots" : "which did not load"),
                                     "not loaded"));
                return out;
            }
            // Copies the base's root, which keeps the edits away from the cached tree that other
            // templates share.
            out->roots.push_back(base->roots[0]);
            // Applied in sequence, so an edit sees what earlier ones did: after a node is renamed,
            // later paths have to use the new name.
            for (const NodeEdit& e : t.edits) Apply(out->roots[0], e, 0);
            out->ok = true;
        }
        // Comes last because the edits above may have left changes on prefab nodes, including
        // nodes that came from the base.
        for (auto& r : out->roots) ResolvePrefabs(r);
        return out;
    }

private:
    // A problem with edit `e`, at `json` in its file.
    static void Error(const NodeEdit& e, const std::string& json, std::string_view expected,
                      std::string_view found, std::string_view outcome) {
        Log::Error("{}", detail::TemplateMessage(e.file, json, e.path.empty() ? "." : e.path, {}, expected,
                                                 found, outcome));
    }

    // The name a node gets when built: its own, or its prefab's root name.
    static std::string NameOf(const NodeEntry& n) {
        if (n.hasName || n.prefab.empty()) return n.name;
        // An edited copy takes precedence, since its edits may have renamed the root. If the
        // prefab cannot be used, the name is empty and matches no path, because SplitPath does not
        // produce empty segments.
        TemplatePtr p = n.nested ? n.nested : Load(n.prefab, true);
        return p && p->ok && p->roots.size() == 1 ? NameOf(p->roots[0]) : std::string();
    }

    // Walks down one segment per call, with `depth` counting those already matched. The first
    // child with the right name is taken; a later sibling of the same name cannot be reached by
    // path.
    static void Apply(NodeEntry& node, const NodeEdit& e, size_t depth) {
        if (depth == e.segments.size()) {
            ApplyHere(node, e);
            return;
        }
        const std::string& seg = e.segments[depth];
        for (size_t i = 0; i < node.children.size(); ++i) {
            if (NameOf(node.children[i]) != seg) continue;
            // Removal is done from the parent, which owns the list of children. It ends the edit,
            // so other changes written beside "remove" have no effect.
            if (depth + 1 == e.segments.size() && e.remove) {
                node.children.erase(node.children.begin() + static_cast<long>(i));
                return;
            }
            Apply(node.children[i], e, depth + 1);
            return;
        }
        if (!node.prefab.empty()) {
            // Below a prefab node: the edit goes to the prefab's own tree.
            NodeEdit inner = e;
            // Cuts off the part that led to this prefab node. An edit for "Shop/Panel/Title"
            // stopping at Shop has depth 1 and is passed on as Panel, Title. The node's own
            // children were searched before this, so they hide prefab nodes of the same name.
            inner.segments.erase(inner.segments.begin(), inner.segments.begin() + static_cast<long>(depth));
            node.prefabEdits.push_back(std::move(inner));
            return;
        }
        Error(e, e.json, "a node of the tree at that path", "none at \"" + e.segments[depth] + "\"",
              "skipped");
    }

    // The pointer stays usable after `p` goes out of scope because node.nested or the cache still
    // owns the data. Use it at once and do not store it.
    static const NodeEntry* PrefabRoot(const NodeEntry& node) {
        TemplatePtr p = node.nested ? node.nested : Load(node.prefab, true);
        return p && p->ok && p->roots.size() == 1 ? &p->roots[0] : nullptr;
    }

    static size_t Count(const std::vector<ComponentEntry>& list, const std::string& type) {
        size_t n = 0;
        for (auto& c : list) n += c.type->name == type;
        return n;
    }

    // The component `key` names among the node's own components, or null after counting those that
    // come from its prefab (`inPrefab` tells whether the key falls inside the prefab's root).
    static ComponentEntry* Find(NodeEntry& node, const ComponentKey& key, bool& inPrefab,
                                std::vector<ComponentEntry>::iterator* at = nullptr) {
        // Numbers the prefab's components ahead of the node's own, matching the order in which
        // they are created. If the prefab's root has one Image and the node adds another, "Image"
        // lies in the prefab, while "Image[1]" becomes 1 - 1 = 0, the node's first.
        size_t index = key.index;
        inPrefab = false;
        if (!node.prefab.empty()) {
            const NodeEntry* root = PrefabRoot(node);
            size_t n = root ? Count(root->components, key.type) : 0;
            if (index < n) {
                inPrefab = true;
                return nullptr;
            }
            index -= n;
        }
        // The index is counted down only on a type match, because && skips the decrement for other
        // components.
        for (auto it = node.components.begin(); it != node.components.end(); ++it)
            if (it->type->name == key.type && index-- == 0) {
                if (at) *at = it;
                return &*it;
            }
        return nullptr;
    }

    static void ApplyHere(NodeEntry& node, const NodeEdit& e) {
        // Apply removes nodes from their parent and does not get here for them. A "remove" that
        // arrives here was written on the root of the tree, which has no parent to be removed
        // from.
        if (e.remove)
            Error(e, JsonReader::Member(e.json, "remove"), "no \"remove\" on the root", "true", "ignored");
        const NodeEntry& p = e.props;
        // On a prefab node these settings stay on the node itself and are not sent into the
        // prefab; BuildNode puts them on top of the finished instance.
        if (p.hasName) {
            node.name = p.name;
            node.hasName = true;
        }
        if (p.hasActive) {
            node.active = p.active;
            node.hasActive = true;
        }
        if (p.layer) node.layer = p.layer;
        if (p.position) node.position = p.position;
        if (p.rotation) node.rotation = p.rotation;
        if (p.scale) node.scale = p.scale;
        NodeEdit toPrefab;  // what belongs to the prefab's own root
        toPrefab.file = e.file;
        toPrefab.path = e.path;
        // Removals come before "set", so indexes in "set" count what is left. They also affect
        // each other: if the node itself has two Images, removing "Image" leaves one, and a
        // following "Image[1]" finds none.
        for (const ComponentKey& key : e.removeComponents) {
            bool inPrefab = false;
            std::vector<ComponentEntry>::iterator at;
            if (Find(node, key, inPrefab, &at))
                node.components.erase(at);
            else if (inPrefab)
                toPrefab.removeComponents.push_back(key);
            else
                Error(e, JsonReader::Member(e.json, "removeComponents"), "components the node has",
                      "no " + key.Label(), "skipped");
        }
        for (const ComponentSet& set : e.sets) {
            bool inPrefab = false;
            ComponentEntry* c = Find(node, set.key, inPrefab);
            if (inPrefab) {
                toPrefab.sets.push_back(set);
                continue;
            }
            if (!c) {
                Error(e, JsonReader::Member(JsonReader::Member(e.json, "set"), set.key.Label()),
                      "a component the node has", "no " + set.key.Label(), "skipped");
                continue;
            }
            if (set.enabled) c->enabled = *set.enabled;
            for (const FieldEntry& f : set.fields) {
                // Comparing pointers is enough, as both entries take their FieldInfo from the same
                // registered type.
                auto same = std::find_if(c->fields.begin(), c->fields.end(),
                                         [&](const FieldEntry& x) { return x.info == f.info; });
                if (same != c->fields.end()) {
                    same->value = f.value;
                    continue;
                }
                // Inserts before the first field of higher rank, which keeps the list sorted. An
                // overridden sizeDelta thus lands ahead of an inherited offsetMax, although it was
                // added later.
                auto pos = std::find_if(c->fields.begin(), c->fields.end(),
                                        [&](const FieldEntry& x) { return x.order > f.order; });
                c->fields.insert(pos, f);
            }
        }
        // New components are added after the sets have run, so a "set" in the same edit cannot
        // address them. New children are added before "order" is read, so that list may name them.
        for (const ComponentEntry& c : p.components) node.components.push_back(c);
        for (const NodeEntry& c : p.children) node.children.push_back(c);
        if (!e.order.empty()) {
            // The list is applied to one level as a whole. If a name is not among the node's own
            // children and the node is a prefab, the complete list is handed to the prefab's root.
            bool ownChildren = std::all_of(e.order.begin(), e.order.end(), [&](const std::string& name) {
                return std::any_of(node.children.begin(), node.children.end(),
                                   [&](const NodeEntry& c) { return NameOf(c) == name; });
            });
            if (!ownChildren && !node.prefab.empty()) {
                toPrefab.order = e.order;
            } else {
                // Listed children come first and the others follow in their previous order: A, B,
                // C with the order [C, A] becomes C, A, B.
                std::vector<NodeEntry> sorted;
                for (const std::string& name : e.order) {
                    auto it = std::find_if(node.children.begin(), node.children.end(),
                                           [&](const NodeEntry& c) { return NameOf(c) == name; });
                    if (it == node.children.end()) {
                        Error(e, JsonReader::Member(e.json, "order"), "names of the node's children",
                              "\"" + name + "\", no child of it", "skipped");
                        continue;
                    }
                    // Taking the child out of the list means that a name given twice picks the
                    // next sibling of that name.
                    sorted.push_back(std::move(*it));
                    node.children.erase(it);
                }
                for (auto& c : node.children) sorted.push_back(std::move(c));
                node.children = std::move(sorted);
            }
        }
        if (HasChanges(toPrefab)) node.prefabEdits.push_back(std::move(toPrefab));
    }

    // Gives every prefab node with edits its own copy of the prefab with those edits applied.
    static void ResolvePrefabs(NodeEntry& node) {
        // Goes through the whole tree, since a prefab node may sit at any level. A node without
        // edits is left as it is and goes on sharing the cached prefab.
        for (auto& c : node.children) ResolvePrefabs(c);
        if (node.prefabEdits.empty()) return;
        // The edits are taken off the node so that they are not applied a second time when a
        // derived template copies this tree and resolves it again.
        std::vector<NodeEdit> edits = std::move(node.prefabEdits);
        node.prefabEdits.clear();
        auto& resolving = S().resolving;
        if (std::find(resolving.begin(), resolving.end(), node.prefab) != resolving.end()) {
            Log::Error("{}",
                       JsonReader::Format("Template", edits[0].file, edits[0].json,
                                          "a prefab that does not contain itself",
                                          "\"" + node.prefab + "\", which does", "its overrides left out"));
            return;
        }
        // Starts from the copy an earlier level already edited, if there is one. That way the
        // overrides of a base and of the template derived from it add up.
        TemplatePtr base = node.nested ? node.nested : Load(node.prefab, true);
        if (!base || !base->ok || base->roots.size() != 1) return;  // reported when it is built
        auto out = std::make_shared<TemplateData>(*base);
        // Stays on the stack while the edited copy is resolved, so a prefab node inside it that
        // leads back here with edits is caught by the check above.
        resolving.push_back(node.prefab);
        for (const NodeEdit& e : edits) Apply(out->roots[0], e, 0);
        // The edits just applied may themselves have landed on prefab nodes inside this prefab.
        ResolvePrefabs(out->roots[0]);
        resolving.pop_back();
        node.nested = std::move(out);
    }
};

// `quiet` leaves a missing file unreported (the scene manager reports unknown scenes itself).
TemplatePtr Load(std::string_view rawPath, bool quiet) {
    std::string path = Normalize(rawPath);
    auto& cache = S().cache;
    auto it = cache.find(path);
    if (it != cache.end() && it->second.resolved) return it->second.resolved;
    std::shared_ptr<const TemplateData> parsed;
    // Parsed but not resolved, which is the state after Preload or while the template's own bases
    // are being applied.
    if (it != cache.end()) {
        parsed = it->second.parsed;
    } else {
        std::string full = Assets::Resolve(path, {".json"});
        std::optional<std::string> text = full.empty() ? std::nullopt : Assets::ReadFile(full);
        if (!text) {
            if (!quiet)
                Log::Error("{}", JsonReader::Format("Template", path, "", "a file in " + Assets::Root(),
                                                    "none", "not loaded"));
            // Not cached, so a template that appears later (tests, tools) is still found.
            return nullptr;
        }
        parsed = Parse(path, *text);
        // Stored before resolving starts. If a cycle asks for this path again, it finds the parsed
        // form and is stopped by the stack check below, without reading the file once more.
        cache[path].parsed = parsed;
    }
    TemplatePtr resolved = parsed;
    if (parsed->ok && parsed->needsResolve) {
        auto& resolving = S().resolving;
        // Asked for again while its own bases or prefabs are applied: a cycle, reported by the resolver.
        if (std::find(resolving.begin(), resolving.end(), path) != resolving.end()) return nullptr;
        resolving.push_back(path);
        resolved = Resolver::Resolve(*parsed);
        resolving.pop_back();
    }
    // Looked up again because resolving can add entries for bases and prefabs, and a growing map
    // invalidates `it`.
    cache[path].resolved = resolved;
    return resolved;
}

// Building ----------------------------------------------------------------------------------------

struct PendingFields {
    Component* component;
    // Points into the template data, so the TemplatePtr that the build started from has to stay
    // alive until ApplyFields has run.
    const ComponentEntry* item;
    // A Ref rather than a raw pointer: it tells ApplyFields when the node has gone, in which case
    // `component` must not be touched.
    Ref<Node> holder;
    Ref<Node> root;  // the root of the holder's template
};

class Builder {
public:
    // Keeps a reference to `t` and does not share ownership; callers hold the TemplatePtr for as
    // long as the builder is used.
    Builder(const TemplateData& t, Scene* scene) : t_(t), scene_(scene) {}

    // Builds one root with everything below it; its fields wait for ApplyFields. With `hold` the root
    // is left inactive and its own active flag is returned in `rootActive`; otherwise flags are set as
    // the template says (the caller guarantees an inactive ancestor, so no hook runs yet).
    Node* BuildRoot(const NodeEntry& item, Node* parent, bool hold, bool& rootActive) {
        // Marks where this root's fields begin, so that the loop below does not give them to an
        // earlier root of the same scene. Fields inside nested prefabs are not in the list, as
        // their own builder has already set them.
        size_t first = pending_.size();
        Node* n = BuildNode(item, parent, hold, rootActive);
        for (size_t i = first; i < pending_.size(); ++i) pending_[i].root = n;
        roots_.push_back(n);
        return n;
    }

    // Sets every field of everything built so far, once the whole tree (every root of a scene)
    // exists.
    void ApplyFields() {
        for (auto& p : pending_) {
            // Reading an earlier field may run a setter, so the node is checked again for each
            // entry and skipped if it is gone.
            Node* holder = p.holder.Get();
            if (!holder) continue;
            for (auto& f : p.item->fields) {
                // Prefers the place where the field's object was written, which may be another
                // file than this template, and falls back to the template's path.
                FieldContext ctx(f.origin ? std::string_view(f.origin->file) : std::string_view(t_.path),
                                 holder, p.root.Get(), p.item->type->name, f.info->name,
                                 f.origin ? std::string_view(f.origin->path) : std::string_view());
                if (t_.isScene) ctx.SetSceneRoots(&roots_);
                f.info->read(p.component, f.value, ctx);
            }
        }
        pending_.clear();
    }

private:
    Node* BuildNode(const NodeEntry& s, Node* parent, bool hold, bool& active) {
        // Also a result: a caller that holds the root inactive needs the flag later, and
        // BuildNested may replace it with the prefab's own.
        active = s.active;
        Node* n = nullptr;
        // Prefabs nested in prefabs multiply: past the limit the rest of the instance is left out.
        const bool full = ++S().built > JsonLimits::Current().maxNodes;
        // Logged once for each outermost instance, since a large tree would otherwise repeat it
        // for further nodes.
        if (full && !S().reportedFull) {
            S().reportedFull = true;
            Log::Error("{}", JsonReader::Format("Template", t_.path, JsonReader::Member(s.json, "children"),
                                                fmt::format("at most {} nodes in one instance",
                                                            JsonLimits::Current().maxNodes),
                                                "more", "the rest left out"));
        }
        if (!s.prefab.empty() && !full) n = BuildNested(s, parent, hold, active);
        // Covers a plain node, a prefab past the node limit and a prefab that could not be built.
        // In the last two cases the node is still created, so its own components and children have
        // a place to go.
        if (!n) {
            // An unnamed prefab node takes the last part of the path: "UI/Shop" gives "Shop".
            // Without a slash, npos + 1 wraps to 0 and the whole string is used.
            std::string name = s.hasName ? s.name : s.prefab.substr(s.prefab.rfind('/') + 1);
            n = parent ? Node::Create(name, parent) : Node::CreateIn(name, scene_);
            // Has to come before the components are added; creating them on an active node could
            // run their hooks before the fields are set.
            if (hold) n->SetActive(false);
        }
        if (s.hasName) n->SetName(s.name);
        if (!hold) n->SetActive(active);
        if (s.layer) n->SetLayer(*s.layer);
        if (s.position) n->SetLocalPosition(*s.position);
        if (s.rotation) n->SetLocalEulerAngles(*s.rotation);
        if (s.scale) n->SetLocalScale(*s.scale);
        // Components are created now and their fields queued, so that a field can refer to a node
        // or component that appears later in the template.
        for (auto& c : s.components) {
            Component* comp = c.type->create(n);
            if (!c.enabled) comp->SetEnabled(false);
            if (!c.fields.empty()) pending_.push_back({comp, &c, n});
        }
        for (auto& child : s.children) {
            // Checked before each child, because one child with a large prefab may use up what is
            // left of the limit.
            if (S().built > JsonLimits::Current().maxNodes) break;
            bool childActive = true;
            BuildNode(child, n, false, childActive);
        }
        return n;
    }

    // A node that is an instance of another template: that template's tree, then this node's own
    // settings, components and children on top.
    Node* BuildNested(const NodeEntry& s, Node* parent, bool hold, bool& active) {
        auto& building = S().building;
        // `building` lists the templates that enclose this node, so meeting the same path again
        // would never end. The size limit also bounds the recursion when more than 32 different
        // templates are nested.
        if (std::find(building.begin(), building.end(), s.prefab) != building.end() || building.size() > 32) {
            Log::Error("{}", JsonReader::Format("Template", t_.path, JsonReader::Member(s.json, "prefab"),
                                                "a prefab that does not contain itself",
                                                "\"" + s.prefab + "\", which does", "left out"));
            return nullptr;
        }
        TemplatePtr nested = s.nested ? s.nested : Load(s.prefab);
        if (!nested || !nested->ok || nested->roots.size() != 1) {
            // Only the case of a wrong number of roots is reported here. A missing file has been
            // logged by Load, and a broken one when it was parsed.
            if (nested && nested->ok)
                Log::Error(
                    "{}",
                    JsonReader::Format(
                        "Template", t_.path, JsonReader::Member(s.json, "prefab"), "a template of one root",
                        fmt::format("\"{}\" of {} roots", s.prefab, nested->roots.size()), "left out"));
            return nullptr;
        }
        // An edited copy keeps the path of the template it came from, so cycles through overridden
        // prefabs are recognised as well.
        building.push_back(nested->path);
        // A separate builder makes references inside the prefab resolve against the prefab's own
        // root. Its fields are set before the outer node's settings and components go on top.
        Builder inner(*nested, scene_);
        bool nestedActive = true;
        Node* n = inner.BuildRoot(nested->roots[0], parent, hold, nestedActive);
        inner.ApplyFields();
        building.pop_back();
        // An "active" written on the prefab node wins; otherwise the flag of the prefab's root is
        // passed on to BuildNode.
        if (!s.hasActive) active = nestedActive;
        return n;
    }

    const TemplateData& t_;
    Scene* scene_;
    std::vector<Node*> roots_;
    std::vector<PendingFields> pending_;
};

}  // namespace

// Returns null if the template cannot be used, and also if the new root is destroyed while it is
// being activated.
Node* Templates::Instantiate(std::string_view path, Node* parent) {
    TemplatePtr t = Load(path);
    if (!t || !t->ok) return nullptr;
    if (t->roots.size() != 1) {
        Log::Error("{}",
                   JsonReader::Format("Template", t->path, "roots", "one root (only a scene has several)",
                                      fmt::format("{} roots", t->roots.size()), "not instantiated"));
        return nullptr;
    }
    auto& building = S().building;
    // An empty stack means this is an outermost call, which starts a fresh node count.
    if (building.empty()) StartCounting();
    building.push_back(t->path);
    Scene* scene = parent ? parent->GetScene() : SceneManager::ActiveScene();
    Builder b(*t, scene);
    bool active = true;
    Node* root = b.BuildRoot(t->roots[0], parent, true, active);
    b.ApplyFields();
    // Popped before activation, so code that runs when the root wakes may instantiate this
    // template again without it being taken for a cycle.
    building.pop_back();
    // Activation can run component code that destroys the root. The Ref then gives null where the
    // raw pointer would dangle.
    Ref<Node> keep(root);
    root->SetActive(active);
    return keep.Get();
}

bool Templates::LoadScene(const std::string& name, Scene& scene) {
    TemplatePtr t = Load("Scenes/" + name, true);
    // False leaves it to the scene manager to report an unknown scene. A template of a single node
    // is accepted as a scene too.
    if (!t || !t->ok) return false;
    auto& building = S().building;
    if (building.empty()) StartCounting();
    building.push_back(t->path);
    std::vector<std::pair<Ref<Node>, bool>> roots;
    Builder b(*t, &scene);
    for (auto& item : t->roots) {
        bool active = true;
        Node* r = b.BuildRoot(item, nullptr, true, active);
        roots.emplace_back(r, active);
    }
    // Runs after the last root is built, so that fields can refer to nodes under other roots.
    b.ApplyFields();
    building.pop_back();
    // Roots are activated in file order, once the fields of the whole scene are set. One that was
    // destroyed by an earlier root's activation is skipped.
    for (auto& [r, active] : roots)
        if (Node* n = r.Get()) n->SetActive(active);
    return true;
}

void Templates::InstallSceneSource() {
    SceneManager::SetSource([](const std::string& name, Scene& scene) { return LoadScene(name, scene); });
}

bool Templates::Exists(std::string_view path) {
    // Loads and resolves the whole template, so a file that is present but cannot be used gives
    // false and logs its errors. The result is cached for the Instantiate that may follow.
    TemplatePtr t = Load(path, true);
    return t && t->ok;
}

void Templates::Preload(std::string_view path, std::string_view jsonText) {
    std::string p = Normalize(path);
    // Templates derived from this one are resolved again when next asked for.
    for (auto& [k, e] : S().cache) e.resolved = nullptr;
    // Replaces an existing entry, and Load looks in the cache before the disk, so this text takes
    // the place of a file of the same name. Trees still in use elsewhere live on through their
    // shared pointers.
    S().cache[p] = {Parse(p, jsonText), nullptr};
}

void Templates::ClearCache() {
    // Also drops texts given to Preload; after this, those paths are looked up on disk again.
    S().cache.clear();
}

bool FieldCodec<Prefab>::Read(const Json& j, Prefab& v, FieldContext& ctx) {
    if (j.is_null()) {
        v.path.clear();
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("a template path", detail::Describe(j));
        return false;
    }
    std::string path = Normalize(j.get<std::string>());
    // The template is loaded here although only its path is kept, so a wrong path is reported with
    // the field that holds it and not later, when something tries to instantiate it.
    if (!Templates::Exists(path)) {
        ctx.Error("a template in " + Assets::Root(), "\"" + path + "\", which is not there");
        return false;
    }
    v.path = path;
    return true;
}

}  // namespace engine
