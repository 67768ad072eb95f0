/*
 * Turns the queued component registrations into a lookup table, and reads and writes the JSON
 * values of component fields. Registrations pile up in one shared state, and Finalize, run at the
 * start of each lookup, builds their field lists and links them to their bases. Codecs check a
 * JSON value, report a bad one through FieldContext::Error and set the field only on success.
 * References travel through ReadRefNode to ResolveNode, which walks the node tree from the holder
 * or the root. WriteFields goes the other way, from a live component back to JSON, with
 * WriteContext turning node pointers into relative paths.
 */
#include "engine/templates/TypeRegistry.h"

#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"

namespace engine {

namespace detail {
// Defined with the engine's own registrations; called before the first lookup so that the linker keeps
// them even though nothing else refers to that file.
void RegisterEngineComponents();
}  // namespace detail

namespace {

// A registration whose fields are not declared yet: info holds the names and class, and build
// fills in fields and bases once Finalize runs it.
struct Pending {
    TypeInfo info;
    std::function<void(TypeInfo&)> build;
};

struct RegistryState {
    std::vector<Pending> pending;
    // Owns the accepted types. The maps below and each baseInfos hold raw pointers into it, which
    // stay valid when the vector grows because every TypeInfo has its own allocation.
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    bool engineRegistered = false;
};

// A function-local static is built on first use, so a static initialiser in another translation
// unit can register a type before this file's own statics would have been set up.
RegistryState& R() {
    static RegistryState s;
    return s;
}

// Cheap when nothing is pending, so every lookup can call it. Types registered after the first
// lookup form a new batch and are picked up by the next one.
void Finalize() {
    RegistryState& r = R();
    if (!r.engineRegistered) {
        // Set before the call, so a lookup made during the engine's registration does not start it
        // again.
        r.engineRegistered = true;
        detail::RegisterEngineComponents();
    }
    if (r.pending.empty()) return;
    // The batch is taken out of the shared state first: a build callback may then register or look
    // up types without disturbing this loop.
    auto batch = std::move(r.pending);
    r.pending.clear();
    for (auto& p : batch) {
        auto info = std::make_unique<TypeInfo>(std::move(p.info));
        p.build(*info);
        // Both checks only log. The field stays in the list, and of two with the same name
        // FindField returns the earlier.
        for (size_t i = 0; i < info->fields.size(); ++i) {
            const std::string& f = info->fields[i].name;
            // These keys belong to the component entry itself in a template.
            if (f == "type" || f == "enabled")
                Log::Error("Component type {} registers a field named \"{}\", a name templates reserve",
                           info->name, f);
            for (size_t k = 0; k < i; ++k)
                if (info->fields[k].name == f)
                    Log::Error("Component type {} registers the field \"{}\" twice", info->name, f);
        }
        if (auto it = r.byName.find(info->name); it != r.byName.end()) {
            Log::Error("Component type name \"{}\" is registered twice ({} and {}); the first one is kept",
                       info->name, it->second->className, info->className);
            continue;
        }
        if (r.byType.count(info->type)) {
            Log::Error("The class {} is registered twice (second name \"{}\" ignored)", info->className,
                       info->name);
            continue;
        }
        // The pointers go into the maps before the move below, which leaves info empty. Both
        // duplicate checks come earlier, so a rejected type enters neither map.
        r.byName[info->name] = info.get();
        r.byType[info->type] = info.get();
        r.types.push_back(std::move(info));
    }
    // Bases are linked only after the whole batch is in byType, so a derived class may be
    // registered before its base. The loop covers older types too, since this batch may bring a
    // base they lacked.
    for (auto& t : r.types) {
        if (t->baseInfos.size() == t->bases.size()) continue;
        // Equal sizes mean fully linked, so a type missing one of two bases ends with an empty
        // list, inherits from neither for now, and is tried again with the next batch.
        t->baseInfos.clear();
        for (auto& b : t->bases) {
            auto it = r.byType.find(b.first);
            if (it == r.byType.end()) {
                Log::Error("Component type {} inherits fields from {}, which is not registered", t->name,
                           b.second);
                continue;
            }
            t->baseInfos.push_back(it->second);
        }
        // Leave the list short only when a base is missing, so a later registration can fill it.
        if (t->baseInfos.size() != t->bases.size()) t->baseInfos.clear();
    }
}

// The root's own name is included: node B under A under root X gives "X/A/B". With a null root the
// climb goes on to the top of the tree.
std::string PathBelow(const Node* node, const Node* root) {
    if (!node) return "?";
    std::string p = node->Name();
    for (const Node* n = node; n != root && n->Parent(); n = n->Parent()) p = n->Parent()->Name() + "/" + p;
    return p;
}

}  // namespace

// FieldContext ------------------------------------------------------------------------------------

Node* FieldContext::ResolveNode(std::string_view path) const {
    if (path.empty() || !holder_) return nullptr;
    Node* cur = holder_;
    if (path.front() == '/') {
        cur = root_;
        path.remove_prefix(1);
        // In a scene the first segment picks a root by name: "/Main Camera/Child" starts at the
        // root "Main Camera" and leaves "Child" to walk. Otherwise the walk starts at root_ with
        // the whole remaining path.
        if (sceneRoots_) {
            size_t slash = path.find('/');
            std::string_view first = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            cur = nullptr;
            for (Node* r : *sceneRoots_)
                if (r && r->Name() == first) {
                    cur = r;
                    break;
                }
            if (!cur) return nullptr;
        }
    }
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty segments are skipped like ".", so "A//B" equals "A/B" and "A/" equals "A".
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            // References stay inside their own template.
            cur = cur == root_ ? nullptr : cur->Parent();
            continue;
        }
        // Of several children with the same name the first one not being destroyed wins, so a
        // later sibling of that name cannot be reached by path.
        Node* next = nullptr;
        for (auto& c : cur->Children())
            if (c->Name() == seg && !c->IsDestroying()) {
                next = c.get();
                break;
            }
        cur = next;
    }
    return cur;
}

Component* FieldContext::FindComponent(Node* node, std::string_view typeName,
                                       const std::function<bool(Component*)>& accepts) const {
    if (!node) return nullptr;
    // An unknown type name gives null rather than falling back to a component of another type.
    const TypeInfo* t = typeName.empty() ? nullptr : TypeRegistry::Find(typeName);
    if (!typeName.empty() && !t) return nullptr;
    for (auto& c : node->Components()) {
        if (c->IsDestroying() || !accepts(c.get())) continue;
        // isInstance is a dynamic_cast, so a component of a derived class matches its base's name
        // even if the derived class was never registered.
        if (t && !t->isInstance(c.get())) continue;
        return c.get();
    }
    return nullptr;
}

std::string FieldContext::JsonPath() const {
    std::string p = field_.empty() ? std::string(json_) : JsonReader::Member(json_, field_);
    if (index_ >= 0) p = JsonReader::Index(p, static_cast<size_t>(index_));
    return p;
}

void FieldContext::Error(std::string_view expected, std::string_view found, std::string_view outcome) const {
    Log::Error("{}", detail::TemplateMessage(file_, JsonPath(), PathBelow(holder_, root_), component_,
                                             expected, found, outcome));
}

// Finds the nearest ancestor shared by holder and target, then writes one "../" per step up and
// the names down. Holder X/A/B and target X/C/D give "../../C/D"; nodes in separate trees give an
// empty string.
std::string WriteContext::PathTo(const Node* target) const {
    if (!target || !holder_) return {};
    if (target == holder_) return ".";
    std::vector<const Node*> up;
    for (const Node* n = holder_; n; n = n->Parent()) up.push_back(n);
    std::string down;
    for (const Node* n = target; n; n = n->Parent()) {
        for (size_t i = 0; i < up.size(); ++i) {
            if (up[i] != n) continue;
            std::string p;
            for (size_t k = 0; k < i; ++k) p += "../";
            p += down;
            // When the target is itself an ancestor, down is empty and the trailing slash goes:
            // "../../" becomes "../..".
            if (!p.empty() && p.back() == '/') p.pop_back();
            return p;
        }
        down = n->Name() + (down.empty() ? "" : "/" + down);
    }
    return {};
}

// Codecs ------------------------------------------------------------------------------------------

namespace detail {

std::string Describe(const Json& j) {
    return JsonReader::Found(j);
}

std::string TemplateMessage(std::string_view file, std::string_view json, std::string_view node,
                            std::string_view component, std::string_view expected, std::string_view found,
                            std::string_view outcome) {
    std::string m = JsonReader::Format("Template", file, json, expected, found, outcome);
    if (!node.empty())
        m += component.empty() ? fmt::format(" (node \"{}\")", node)
                               : fmt::format(" (node \"{}\", component {})", node, component);
    return m;
}

bool ReadNumber(const Json& j, double& out, FieldContext& ctx) {
    std::optional<double> d = JsonReader::Number(j);
    if (!d) {
        ctx.Error("a finite number", Describe(j));
        return false;
    }
    out = *d;
    return true;
}

bool ReadInteger(const Json& j, long long& out, FieldContext& ctx) {
    if (j.is_number_integer()) {
        out = j.get<long long>();
        return true;
    }
    if (j.is_number_unsigned()) {
        out = static_cast<long long>(j.get<unsigned long long>());
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // A float passes when it has no fraction, so 1e3 reads as 1000 and 2.5 is refused. The
        // 9e18 bound lies below the long long maximum of about 9.22e18, which keeps the cast
        // defined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e18) {
            out = static_cast<long long>(d);
            return true;
        }
    }
    ctx.Error("a whole number", Describe(j));
    return false;
}

// True with a null out means the template wrote null, and callers clear the field; false means an
// error was already logged. componentType stays untouched when no "component" is given.
bool ReadRefNode(const Json& j, Node*& out, std::string& componentType, FieldContext& ctx) {
    out = nullptr;
    if (j.is_null()) return true;
    auto ref = j.is_object() ? j.find("ref") : j.end();
    if (!j.is_object() || ref == j.end() || !ref->is_string()) {
        ctx.Error("a reference {\"ref\": \"Path/To/Node\"}", Describe(j));
        return false;
    }
    if (auto c = j.find("component"); c != j.end()) {
        if (!c->is_string()) {
            ctx.Error("a component type name in \"component\"", Describe(*c));
            return false;
        }
        componentType = c->get<std::string>();
        if (!TypeRegistry::Find(componentType)) {
            ctx.Error("a registered component type in \"component\"", "\"" + componentType + "\"");
            return false;
        }
    }
    // Unknown keys are reported but do not fail the read.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ref" && it.key() != "component")
            ctx.Error("only \"ref\" and \"component\" in a reference", "\"" + it.key() + "\"", "ignored");
    const std::string& path = ref->get_ref<const std::string&>();
    out = ctx.ResolveNode(path);
    if (!out) {
        ctx.Error("a path to a node of this template", "\"" + path + "\", where there is none");
        return false;
    }
    return true;
}

}  // namespace detail

// Strict on purpose of type: 0, 1 and "true" are errors, not converted.
bool FieldCodec<bool>::Read(const Json& j, bool& v, FieldContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Error("true or false", detail::Describe(j));
        return false;
    }
    v = j.get<bool>();
    return true;
}

bool FieldCodec<std::string>::Read(const Json& j, std::string& v, FieldContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("a string", detail::Describe(j));
        return false;
    }
    v = j.get<std::string>();
    return true;
}

namespace {
// Checks every element before writing, so out is untouched on failure. It must have room for
// maxCount floats, and entries beyond the array's length keep what the caller put there.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, FieldContext& ctx) {
    bool ok = j.is_array() && j.size() >= minCount && j.size() <= maxCount;
    for (size_t i = 0; ok && i < j.size(); ++i) ok = JsonReader::Number(j[i]).has_value();
    if (!ok) {
        ctx.Error(fmt::format("an array of {} finite numbers",
                              minCount == maxCount ? std::to_string(minCount)
                                                   : fmt::format("{} to {}", minCount, maxCount)),
                  detail::Describe(j));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool FieldCodec<Vec2>::Read(const Json& j, Vec2& v, FieldContext& ctx) {
    float f[2];
    if (!ReadFloats(j, f, 2, 2, ctx)) return false;
    v = {f[0], f[1]};
    return true;
}

bool FieldCodec<Vec3>::Read(const Json& j, Vec3& v, FieldContext& ctx) {
    // The zeros matter: a two-element array such as [4, 5] leaves f[2] alone and reads as (4, 5,
    // 0).
    float f[3] = {0, 0, 0};
    if (!ReadFloats(j, f, 2, 3, ctx)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& v, FieldContext& ctx) {
    bool ok = j.is_string();
    if (ok) {
        const auto& s = j.get_ref<const std::string&>();
        ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        for (size_t i = 1; ok && i < s.size(); ++i) ok = HexDigit(s[i]) >= 0;
        if (ok) {
            // i is the position of a pair's high digit. In "#ff8000" the green pair starts at 3: 8
            // * 16 + 0 = 128, and 128 / 255 is about 0.502.
            auto byte = [&](size_t i) {
                return static_cast<float>(HexDigit(s[i]) * 16 + HexDigit(s[i + 1])) / 255.f;
            };
            v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
            return true;
        }
    }
    ctx.Error("a colour \"#rrggbb\" or \"#rrggbbaa\"", detail::Describe(j));
    return false;
}

// Channels are rounded to 8 bits, so 0.5 becomes lround(127.5) = 128, written "80", and reads back
// as about 0.502.
Json FieldCodec<Color>::Write(const Color& v, const WriteContext&) {
    auto byte = [](float f) { return static_cast<int>(std::lround(Clamp01(f) * 255.f)); };
    // Alpha is left out when it rounds to 255, which matches Read giving 1 to the short form. An
    // alpha of 0.999 is therefore written as opaque.
    if (byte(v.a) == 255) return fmt::format("#{:02x}{:02x}{:02x}", byte(v.r), byte(v.g), byte(v.b));
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", byte(v.r), byte(v.g), byte(v.b), byte(v.a));
}

// TypeInfo and the registry ------------------------------------------------------------------------

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    for (const TypeInfo* b : baseInfos)
        if (b != this)
            if (const FieldInfo* f = b->FindField(fieldName)) return f;
    return nullptr;
}

// Compares addresses, which works because the registry keeps one TypeInfo per class.
bool TypeInfo::IsA(const TypeInfo* other) const {
    if (other == this) return true;
    for (const TypeInfo* b : baseInfos)
        if (b != this && b->IsA(other)) return true;
    return false;
}

// Does not remove duplicates: a redeclared name appears once for the base and again, later, for
// the derived type.
void TypeInfo::CollectFields(std::vector<const FieldInfo*>& out) const {
    for (const TypeInfo* b : baseInfos)
        if (b != this) b->CollectFields(out);
    for (auto& f : fields) out.push_back(&f);
}

// Only queues, as it runs during static initialisation when other types may not be registered yet.
void TypeRegistry::AddPending(TypeInfo info, std::function<void(TypeInfo&)> build) {
    R().pending.push_back({std::move(info), std::move(build)});
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Finalize();
    // The map is keyed by std::string, so the view is copied for the lookup.
    auto it = R().byName.find(std::string(name));
    return it == R().byName.end() ? nullptr : it->second;
}

// Matches the exact class only; an unregistered subclass of a registered type gives null.
const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Finalize();
    auto it = R().byType.find(type);
    return it == R().byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(const Component& component) {
    return Find(std::type_index(typeid(component)));
}

// Lists the accepted types in the order they were registered, not alphabetically.
std::vector<std::string> TypeRegistry::Names() {
    Finalize();
    std::vector<std::string> out;
    for (auto& t : R().types) out.push_back(t->name);
    return out;
}

Json TypeRegistry::WriteFields(const Component& component) {
    const TypeInfo* t = Of(component);
    // An unregistered class yields JSON null, while a registered one without fields yields an
    // empty object.
    if (!t) return nullptr;
    std::vector<const FieldInfo*> fields;
    t->CollectFields(fields);
    Json out = Json::object();
    WriteContext w(component.GetNode());
    // Own fields come after the bases' and overwrite the same key, so a redeclared field shows the
    // derived type's value.
    for (const FieldInfo* f : fields)
        if (f->write) out[f->name] = f->write(&component, w);
    return out;
}

}  // namespace engine
