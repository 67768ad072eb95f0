#include "engine/templates/Templates.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct FieldEntry {
    const FieldInfo* info;
    size_t order;  // registration order: fields are set in the order their class declares them
    Json value;
};

struct ComponentEntry {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldEntry> fields;
};

struct NodeEntry {
    std::string name;
    bool hasName = false;
    bool active = true;
    bool hasActive = false;
    std::optional<int> layer;
    std::optional<Vec3> position, rotation, scale;
    std::string prefab;
    std::vector<ComponentEntry> components;
    std::vector<NodeEntry> children;
};

struct TemplateData {
    std::string path;
    bool ok = false;  // false when the file is missing or not a template at all
    bool isScene = false;
    std::vector<NodeEntry> roots;
};

using TemplatePtr = std::shared_ptr<const TemplateData>;

struct TemplatesState {
    std::unordered_map<std::string, TemplatePtr> cache;
    std::vector<std::string> building;  // templates being instantiated, innermost last
};

TemplatesState& S() {
    static TemplatesState s;
    return s;
}

std::string Normalize(std::string_view path) {
    while (path.starts_with("./")) path.remove_prefix(2);
    while (path.starts_with('/')) path.remove_prefix(1);
    if (path.ends_with(".json")) path.remove_suffix(5);
    return std::string(path);
}

// Parsing ----------------------------------------------------------------------------------------

class Parser {
public:
    explicit Parser(std::string file) : file_(std::move(file)) {}

    void Error(std::string_view nodePath, std::string_view what) const {
        Log::Error("Template \"{}\": node \"{}\": {}", file_, nodePath, what);
    }
    void Error(std::string_view nodePath, std::string_view component, std::string_view what) const {
        Log::Error("Template \"{}\": node \"{}\", component {}: {}", file_, nodePath, component, what);
    }

    bool ParseNode(const Json& j, const std::string& parentPath, size_t index, NodeEntry& out) {
        std::string label =
            parentPath.empty() ? "#" + std::to_string(index) : parentPath + "/#" + std::to_string(index);
        if (!j.is_object()) {
            Error(label, "a node must be an object, got " + detail::Describe(j) + " (skipped)");
            return false;
        }
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string()) {
                out.name = it->get<std::string>();
                out.hasName = true;
            } else {
                Error(label, "\"name\" must be a string, got " + detail::Describe(*it));
            }
        }
        if (auto it = j.find("prefab"); it != j.end()) {
            if (it->is_string())
                out.prefab = Normalize(it->get<std::string>());
            else
                Error(label, "\"prefab\" must be a template path, got " + detail::Describe(*it));
        }
        if (!out.hasName && out.prefab.empty()) {
            Error(label, "the node has no \"name\"; it is called \"Node\"");
            out.name = "Node";
        }
        std::string path = parentPath.empty() ? (out.hasName ? out.name : out.prefab)
                                              : parentPath + "/" + (out.hasName ? out.name : out.prefab);

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            if (key == "name" || key == "prefab") continue;
            if (key == "active") {
                if (v.is_boolean()) {
                    out.active = v.get<bool>();
                    out.hasActive = true;
                } else {
                    Error(path, "\"active\" must be true or false, got " + detail::Describe(v));
                }
            } else if (key == "layer") {
                if (v.is_number_integer())
                    out.layer = v.get<int>();
                else
                    Error(path, "\"layer\" must be a whole number, got " + detail::Describe(v));
            } else if (key == "transform") {
                ParseTransform(v, path, out);
            } else if (key == "components") {
                if (!v.is_array()) {
                    Error(path, "\"components\" must be an array, got " + detail::Describe(v));
                    continue;
                }
                for (auto& c : v) {
                    ComponentEntry item;
                    if (ParseComponent(c, path, item)) out.components.push_back(std::move(item));
                }
            } else if (key == "children") {
                if (!v.is_array()) {
                    Error(path, "\"children\" must be an array, got " + detail::Describe(v));
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    NodeEntry child;
                    if (ParseNode(v[i], path, i, child)) out.children.push_back(std::move(child));
                }
            } else {
                Error(path, "unknown key \"" + key + "\" (ignored)");
            }
        }
        return true;
    }

private:
    std::optional<Vec3> Vector(const Json& v, const std::string& path, const char* what, float z,
                               bool allowScalar, bool scalarIsZ) {
        if (allowScalar && v.is_number()) {
            float f = v.get<float>();
            return scalarIsZ ? Vec3{0, 0, f} : Vec3{f, f, f};
        }
        bool ok = v.is_array() && (v.size() == 2 || v.size() == 3);
        if (ok)
            for (auto& e : v) ok = ok && e.is_number();
        if (!ok) {
            Error(path, fmt::format("\"{}\" must be [x, y] or [x, y, z]{}, got {}", what,
                                    allowScalar ? (scalarIsZ ? " or degrees" : " or one number") : "",
                                    detail::Describe(v)));
            return std::nullopt;
        }
        return Vec3{v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : z};
    }

    void ParseTransform(const Json& t, const std::string& path, NodeEntry& out) {
        if (!t.is_object()) {
            Error(path, "\"transform\" must be an object, got " + detail::Describe(t));
            return;
        }
        for (auto it = t.begin(); it != t.end(); ++it) {
            if (it.key() == "position")
                out.position = Vector(it.value(), path, "position", 0, false, false);
            else if (it.key() == "rotation")
                out.rotation = Vector(it.value(), path, "rotation", 0, true, true);
            else if (it.key() == "scale")
                out.scale = Vector(it.value(), path, "scale", 1, true, false);
            else
                Error(path, "unknown key \"" + it.key() + "\" in \"transform\" (ignored)");
        }
    }

    bool ParseComponent(const Json& c, const std::string& path, ComponentEntry& out) {
        auto type = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || type == c.end() || !type->is_string()) {
            Error(path,
                  "a component must be an object with a \"type\", got " + detail::Describe(c) + " (skipped)");
            return false;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        out.type = TypeRegistry::Find(typeName);
        if (!out.type) {
            Error(path, "unknown component type \"" + typeName + "\" (skipped)");
            return false;
        }
        if (!out.type->create) {
            Error(path, "component type \"" + typeName + "\" cannot be created on its own (skipped)");
            return false;
        }
        std::vector<const FieldInfo*> order;
        out.type->CollectFields(order);
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                if (it->is_boolean())
                    out.enabled = it->get<bool>();
                else
                    Error(path, typeName, "\"enabled\" must be true or false, got " + detail::Describe(*it));
                continue;
            }
            const FieldInfo* f = out.type->FindField(key);
            if (!f) {
                Error(path, typeName, "unknown field \"" + key + "\" (skipped)");
                continue;
            }
            size_t index = static_cast<size_t>(std::find(order.begin(), order.end(), f) - order.begin());
            out.fields.push_back({f, index, it.value()});
        }
        std::sort(out.fields.begin(), out.fields.end(),
                  [](const FieldEntry& a, const FieldEntry& b) { return a.order < b.order; });
        return true;
    }

    std::string file_;
};

// Collects the message of a parse error without exceptions.
struct ErrorSax : nlohmann::json_sax<Json> {
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        return false;
    }
};

TemplatePtr Parse(const std::string& path, std::string_view text) {
    auto data = std::make_shared<TemplateData>();
    data->path = path;
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        ErrorSax sax;
        Json::sax_parse(text, &sax);
        Log::Error("Template \"{}\" is not valid JSON: {}", path, sax.message);
        return data;
    }
    Parser p(path);
    if (j.is_object() && j.contains("roots")) {
        const Json& roots = j["roots"];
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "roots")
                Log::Error("Template \"{}\": unknown key \"{}\" beside \"roots\" (ignored)", path, it.key());
        if (!roots.is_array()) {
            Log::Error("Template \"{}\": \"roots\" must be an array of nodes", path);
            return data;
        }
        data->isScene = true;
        for (size_t i = 0; i < roots.size(); ++i) {
            NodeEntry n;
            if (p.ParseNode(roots[i], "", i, n)) data->roots.push_back(std::move(n));
        }
    } else if (j.is_object()) {
        NodeEntry n;
        p.ParseNode(j, "", 0, n);
        data->roots.push_back(std::move(n));
    } else {
        Log::Error("Template \"{}\" must be a node object or {{\"roots\": [...]}}, got {}", path,
                   detail::Describe(j));
        return data;
    }
    data->ok = true;
    return data;
}

// `quiet` leaves a missing file unreported (the scene manager reports unknown scenes itself).
TemplatePtr Load(std::string_view rawPath, bool quiet = false) {
    std::string path = Normalize(rawPath);
    auto& cache = S().cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string full = Assets::Resolve(path, {".json"});
    std::optional<std::string> text = full.empty() ? std::nullopt : Assets::ReadFile(full);
    if (!text) {
        if (!quiet) Log::Error("Template \"{}\" not found in {}", path, Assets::Root());
        // Not cached, so a template that appears later (tests, tools) is still found.
        return nullptr;
    }
    TemplatePtr data = Parse(path, *text);
    cache[path] = data;
    return data;
}

// Building ----------------------------------------------------------------------------------------

struct PendingFields {
    Component* component;
    const ComponentEntry* item;
    Ref<Node> holder;
    Ref<Node> root;  // the root of the holder's template
};

class Builder {
public:
    Builder(const TemplateData& t, Scene* scene) : t_(t), scene_(scene) {}

    // Builds one root with everything below it; its fields wait for ApplyFields. With `hold` the root
    // is left inactive and its own active flag is returned in `rootActive`; otherwise flags are set as
    // the template says (the caller guarantees an inactive ancestor, so no hook runs yet).
    Node* BuildRoot(const NodeEntry& item, Node* parent, bool hold, bool& rootActive) {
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
            Node* holder = p.holder.Get();
            if (!holder) continue;
            for (auto& f : p.item->fields) {
                FieldContext ctx(t_.path, holder, p.root.Get(), p.item->type->name, f.info->name);
                if (t_.isScene) ctx.SetSceneRoots(&roots_);
                f.info->read(p.component, f.value, ctx);
            }
        }
        pending_.clear();
    }

private:
    Node* BuildNode(const NodeEntry& s, Node* parent, bool hold, bool& active) {
        active = s.active;
        Node* n = nullptr;
        if (!s.prefab.empty()) n = BuildNested(s, parent, hold, active);
        if (!n) {
            std::string name = s.hasName ? s.name : s.prefab.substr(s.prefab.rfind('/') + 1);
            n = parent ? Node::Create(name, parent) : Node::CreateIn(name, scene_);
            if (hold) n->SetActive(false);
        }
        if (s.hasName) n->SetName(s.name);
        if (!hold) n->SetActive(active);
        if (s.layer) n->SetLayer(*s.layer);
        if (s.position) n->SetLocalPosition(*s.position);
        if (s.rotation) n->SetLocalEulerAngles(*s.rotation);
        if (s.scale) n->SetLocalScale(*s.scale);
        for (auto& c : s.components) {
            Component* comp = c.type->create(n);
            if (!c.enabled) comp->SetEnabled(false);
            if (!c.fields.empty()) pending_.push_back({comp, &c, n});
        }
        for (auto& child : s.children) {
            bool childActive = true;
            BuildNode(child, n, false, childActive);
        }
        return n;
    }

    // A node that is an instance of another template: that template's tree, then this node's own
    // settings, components and children on top.
    Node* BuildNested(const NodeEntry& s, Node* parent, bool hold, bool& active) {
        auto& building = S().building;
        if (std::find(building.begin(), building.end(), s.prefab) != building.end() || building.size() > 32) {
            Log::Error("Template \"{}\": prefab \"{}\" contains itself (left out)", t_.path, s.prefab);
            return nullptr;
        }
        TemplatePtr nested = Load(s.prefab);
        if (!nested || !nested->ok || nested->roots.size() != 1) {
            if (nested && nested->ok)
                Log::Error("Template \"{}\": prefab \"{}\" has {} roots, not one (left out)", t_.path,
                           s.prefab, nested->roots.size());
            return nullptr;
        }
        building.push_back(nested->path);
        Builder inner(*nested, scene_);
        bool nestedActive = true;
        Node* n = inner.BuildRoot(nested->roots[0], parent, hold, nestedActive);
        inner.ApplyFields();
        building.pop_back();
        if (!s.hasActive) active = nestedActive;
        return n;
    }

    const TemplateData& t_;
    Scene* scene_;
    std::vector<Node*> roots_;
    std::vector<PendingFields> pending_;
};

}  // namespace

Node* Templates::Instantiate(std::string_view path, Node* parent) {
    TemplatePtr t = Load(path);
    if (!t || !t->ok) return nullptr;
    if (t->roots.size() != 1) {
        Log::Error("Template \"{}\" has {} roots; only a scene can have several", t->path, t->roots.size());
        return nullptr;
    }
    auto& building = S().building;
    building.push_back(t->path);
    Scene* scene = parent ? parent->GetScene() : SceneManager::ActiveScene();
    Builder b(*t, scene);
    bool active = true;
    Node* root = b.BuildRoot(t->roots[0], parent, true, active);
    b.ApplyFields();
    building.pop_back();
    Ref<Node> keep(root);
    root->SetActive(active);
    return keep.Get();
}

bool Templates::LoadScene(const std::string& name, Scene& scene) {
    TemplatePtr t = Load("Scenes/" + name, true);
    if (!t || !t->ok) return false;
    auto& building = S().building;
    building.push_back(t->path);
    std::vector<std::pair<Ref<Node>, bool>> roots;
    Builder b(*t, &scene);
    for (auto& item : t->roots) {
        bool active = true;
        Node* r = b.BuildRoot(item, nullptr, true, active);
        roots.emplace_back(r, active);
    }
    b.ApplyFields();
    building.pop_back();
    for (auto& [r, active] : roots)
        if (Node* n = r.Get()) n->SetActive(active);
    return true;
}

void Templates::InstallSceneSource() {
    SceneManager::SetSource([](const std::string& name, Scene& scene) { return LoadScene(name, scene); });
}

bool Templates::Exists(std::string_view path) {
    TemplatePtr t = Load(path, true);
    return t && t->ok;
}

void Templates::Preload(std::string_view path, std::string_view jsonText) {
    std::string p = Normalize(path);
    S().cache[p] = Parse(p, jsonText);
}

void Templates::ClearCache() {
    S().cache.clear();
}

bool FieldCodec<Prefab>::Read(const Json& j, Prefab& v, FieldContext& ctx) {
    if (j.is_null()) {
        v.path.clear();
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected a template path, got " + detail::Describe(j));
        return false;
    }
    std::string path = Normalize(j.get<std::string>());
    if (!Templates::Exists(path)) {
        ctx.Error("no template \"" + path + "\"");
        return false;
    }
    v.path = path;
    return true;
}

}  // namespace engine
