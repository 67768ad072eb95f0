#pragma once
#include <fmt/format.h>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

// Component types that templates can create, and the fields a template may set on them.
//
// A class registers once, in its own .cpp file:
//
//   PAWCARE_COMPONENT(LoadingUI, "LoadingUI") {
//       f.Base<BaseUIMenu>();                       // inherits BaseUIMenu's registered fields
//       f.Field("loadingTime", &LoadingUI::loadingTime);
//       f.Ref("LoadingFill", &LoadingUI::LoadingFill);  // Ref<Node> or Ref<SomeComponent>
//       f.Array("Paws", &LoadingUI::Paws);              // std::vector of any field kind
//   }
//
// Registrations are collected by static initialisers and take effect on the first lookup, so the order
// in which translation units start up does not matter. See docs/templates.md for the JSON side.

namespace engine {

using Json = nlohmann::json;

class TypeInfo;

// Where a value being read came from, for messages, and how to reach the other nodes of its template.
class FieldContext {
public:
    // `json` is the JSON path of the component's object in `file` (for messages).
    FieldContext(std::string_view file, Node* holder, Node* root, std::string_view component,
                 std::string_view field, std::string_view json = {})
        : file_(file), json_(json), holder_(holder), root_(root), component_(component), field_(field) {}

    // A node of the same template: "." is the holder, ".." its parent, "A/B" a descendant of the holder,
    // and a leading "/" starts from the template's root ("/" itself), or in a scene from the scene's
    // roots ("/Main Camera/Child"). Null when nothing is there or the path leaves the template.
    Node* ResolveNode(std::string_view path) const;
    // Makes "/Name" name a root of the scene being loaded.
    void SetSceneRoots(const std::vector<Node*>* roots) { sceneRoots_ = roots; }
    // The first component on `node` that `accepts` takes and, when typeName is given, whose registered
    // type is or derives from that type.
    Component* FindComponent(Node* node, std::string_view typeName,
                             const std::function<bool(Component*)>& accepts) const;
    // Logs an error in the JSON readers' format, naming the file, the field's JSON path, what was
    // expected and what was found, then the node and the component.
    void Error(std::string_view expected, std::string_view found, std::string_view outcome = {}) const;
    // The field's JSON path ("children[0].components[1].fillAmount[2]").
    std::string JsonPath() const;

    Node* Holder() const { return holder_; }
    Node* Root() const { return root_; }
    std::string_view File() const { return file_; }
    // Element index inside an array field, for messages (-1 outside arrays).
    void SetIndex(int index) { index_ = index; }

private:
    std::string_view file_;
    std::string_view json_;
    Node* holder_;
    Node* root_;
    std::string_view component_;
    std::string_view field_;
    int index_ = -1;
    const std::vector<Node*>* sceneRoots_ = nullptr;
};

// The JSON of a value, for writing fields back (tests, tools, the state picture).
class WriteContext {
public:
    explicit WriteContext(const Node* holder) : holder_(holder) {}
    // The relative path from the holder to `target` ("." for the holder itself).
    std::string PathTo(const Node* target) const;

private:
    const Node* holder_;
};

// Names for an enumeration's values, so templates can write "service" instead of 0.
template <typename E>
class EnumNames {
public:
    static bool Register(std::initializer_list<std::pair<std::string_view, E>> names) {
        for (auto& [n, v] : names) List().emplace_back(std::string(n), v);
        return true;
    }
    static bool Parse(std::string_view name, E& out) {
        for (auto& [n, v] : List())
            if (n == name) {
                out = v;
                return true;
            }
        return false;
    }
    // Empty when the value has no name.
    static std::string_view Name(E value) {
        for (auto& [n, v] : List())
            if (v == value) return n;
        return {};
    }
    static bool HasNames() { return !List().empty(); }

private:
    static std::vector<std::pair<std::string, E>>& List() {
        static std::vector<std::pair<std::string, E>> list;
        return list;
    }
};

// How one kind of value is read from and written to JSON. Read reports its own errors through the
// context and returns false, leaving the value as it was. Specialise it for new kinds of value.
template <typename V, typename = void>
struct FieldCodec {
    static_assert(sizeof(V) == 0, "this field type has no FieldCodec: add a specialisation");
};

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& v, FieldContext& ctx);
    static Json Write(const bool& v, const WriteContext&) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& v, FieldContext& ctx);
    static Json Write(const std::string& v, const WriteContext&) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static bool Read(const Json& j, Vec2& v, FieldContext& ctx);
    static Json Write(const Vec2& v, const WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static bool Read(const Json& j, Vec3& v, FieldContext& ctx);
    static Json Write(const Vec3& v, const WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& v, FieldContext& ctx);
    static Json Write(const Color& v, const WriteContext&);
};

namespace detail {
bool ReadInteger(const Json& j, long long& out, FieldContext& ctx);
bool ReadNumber(const Json& j, double& out, FieldContext& ctx);
std::string Describe(const Json& j);  // a short rendering of a bad value for messages
// A template problem in the JSON readers' format, with the node's path in the tree (and the
// component) after it for people: Template "UI/X": children[0].active: expected ..., found ... (node "X/A").
std::string TemplateMessage(std::string_view file, std::string_view json, std::string_view node,
                            std::string_view component, std::string_view expected, std::string_view found,
                            std::string_view outcome = {});
// Reads {"ref": PATH[, "component": TYPE]} (or null) into the node it names.
bool ReadRefNode(const Json& j, Node*& out, std::string& componentType, FieldContext& ctx);
}  // namespace detail

template <typename V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static bool Read(const Json& j, V& v, FieldContext& ctx) {
        long long x = 0;
        if (!detail::ReadInteger(j, x, ctx)) return false;
        bool fits = x < 0 ? x >= static_cast<long long>(std::numeric_limits<V>::min())
                          : static_cast<unsigned long long>(x) <=
                                static_cast<unsigned long long>(std::numeric_limits<V>::max());
        if (!fits) {
            ctx.Error(fmt::format("a whole number from {} to {}", +std::numeric_limits<V>::min(),
                                  +std::numeric_limits<V>::max()),
                      std::to_string(x));
            return false;
        }
        v = static_cast<V>(x);
        return true;
    }
    static Json Write(const V& v, const WriteContext&) { return v; }
};

template <typename V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static bool Read(const Json& j, V& v, FieldContext& ctx) {
        double x = 0;
        if (!detail::ReadNumber(j, x, ctx)) return false;
        v = static_cast<V>(x);
        return true;
    }
    static Json Write(const V& v, const WriteContext&) { return v; }
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static bool Read(const Json& j, E& v, FieldContext& ctx) {
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (EnumNames<E>::Parse(s, v)) return true;
            ctx.Error(EnumNames<E>::HasNames() ? "one of the names of this enumeration" : "a number",
                      "\"" + s + "\"");
            return false;
        }
        long long x = 0;
        if (!detail::ReadInteger(j, x, ctx)) return false;
        v = static_cast<E>(static_cast<U>(x));
        return true;
    }
    static Json Write(const E& v, const WriteContext&) {
        std::string_view name = EnumNames<E>::Name(v);
        if (!name.empty()) return std::string(name);
        return static_cast<long long>(static_cast<U>(v));
    }
};

template <>
struct FieldCodec<Ref<Node>> {
    static bool Read(const Json& j, Ref<Node>& v, FieldContext& ctx) {
        Node* n = nullptr;
        std::string type;
        if (!detail::ReadRefNode(j, n, type, ctx)) return false;
        if (!type.empty())
            ctx.Error("a node reference without \"component\"", "\"component\": \"" + type + "\"", "ignored");
        v = n;
        return true;
    }
    static Json Write(const Ref<Node>& v, const WriteContext& w) {
        if (!v) return nullptr;
        return Json{{"ref", w.PathTo(v.Get())}};
    }
};

template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(const Json& j, Ref<T>& v, FieldContext& ctx) {
        Node* n = nullptr;
        std::string type;
        if (!detail::ReadRefNode(j, n, type, ctx)) return false;
        if (!n) {
            v = nullptr;
            return true;
        }
        Component* c =
            ctx.FindComponent(n, type, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
        if (!c) {
            ctx.Error("a node with a " + (type.empty() ? std::string("component") : type) +
                          " of the kind this field holds",
                      "node \"" + n->Name() + "\" without one");
            return false;
        }
        v = dynamic_cast<T*>(c);
        return true;
    }
    static Json Write(const Ref<T>& v, const WriteContext& w) {
        if (!v) return nullptr;
        return Json{{"ref", w.PathTo(v->GetNode())}};
    }
};

template <typename V>
struct FieldCodec<std::vector<V>> {
    // A bad element is reported and left out; the rest of the array still loads.
    static bool Read(const Json& j, std::vector<V>& v, FieldContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("an array", detail::Describe(j));
            return false;
        }
        std::vector<V> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.SetIndex(static_cast<int>(i));
            V element{};
            if (FieldCodec<V>::Read(j[i], element, ctx)) out.push_back(std::move(element));
        }
        ctx.SetIndex(-1);
        v = std::move(out);
        return true;
    }
    static Json Write(const std::vector<V>& v, const WriteContext& w) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<V>::Write(e, w));
        return a;
    }
};

class Sprite;
class AudioClip;

// Art and sounds by asset path ("Sprites/UI/paw", "Audio/SFX/sfx_03"); null (or "") for none.
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static bool Read(const Json& j, std::shared_ptr<Sprite>& v, FieldContext& ctx);
    static Json Write(const std::shared_ptr<Sprite>& v, const WriteContext&);
};
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static bool Read(const Json& j, std::shared_ptr<AudioClip>& v, FieldContext& ctx);
    static Json Write(const std::shared_ptr<AudioClip>& v, const WriteContext&);
};

// One settable field of a registered type.
struct FieldInfo {
    std::string name;
    std::function<bool(Component*, const Json&, FieldContext&)> read;
    std::function<Json(const Component*, const WriteContext&)> write;  // may be empty (write-only)
};

// A registered component type.
class TypeInfo {
public:
    std::string name;
    std::string className;  // the C++ class, for messages
    std::type_index type = typeid(void);
    std::function<Component*(Node*)> create;  // empty for abstract types
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<std::pair<std::type_index, std::string>> bases;  // with the class names, for messages
    std::vector<const TypeInfo*> baseInfos;                      // resolved when the registry is finalised

    // A field of this type or of one of its registered bases.
    const FieldInfo* FindField(std::string_view fieldName) const;
    // True when this type is `other` or derives from it through registered bases.
    bool IsA(const TypeInfo* other) const;
    // Every field, bases first.
    void CollectFields(std::vector<const FieldInfo*>& out) const;
};

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A data member of T or of one of its C++ bases.
    template <typename V, typename C>
    TypeBuilder& Field(const char* name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to this type or one of its bases");
        V T::*m = member;
        info_.fields.push_back(FieldInfo{name,
                                         [m](Component* c, const Json& j, FieldContext& ctx) {
                                             return FieldCodec<V>::Read(j, static_cast<T*>(c)->*m, ctx);
                                         },
                                         [m](const Component* c, const WriteContext& w) {
                                             return FieldCodec<V>::Write(static_cast<const T*>(c)->*m, w);
                                         }});
        return *this;
    }
    // A reference to a node or component of the same template (reads like Field; says what it is).
    template <typename V, typename C>
    TypeBuilder& Ref(const char* name, engine::Ref<V> C::*member) {
        return Field(name, member);
    }
    template <typename V, typename C>
    TypeBuilder& Array(const char* name, std::vector<V> C::*member) {
        return Field(name, member);
    }
    // A value set through a setter and read back through a getter (member functions or callables).
    template <typename G, typename S>
    TypeBuilder& Property(const char* name, G getter, S setter) {
        using V = std::decay_t<std::invoke_result_t<G, const T&>>;
        auto write = [getter](const Component* c, const WriteContext& w) {
            return FieldCodec<V>::Write(std::invoke(getter, *static_cast<const T*>(c)), w);
        };
        info_.fields.push_back(FieldInfo{name,
                                         [setter](Component* c, const Json& j, FieldContext& ctx) {
                                             V v{};
                                             if (!FieldCodec<V>::Read(j, v, ctx)) return false;
                                             std::invoke(setter, *static_cast<T*>(c), std::move(v));
                                             return true;
                                         },
                                         write});
        return *this;
    }
    // Inherits the fields that the registered base class B declares.
    template <typename B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "B must be a base of this type");
        info_.bases.emplace_back(typeid(B), DemangledName(typeid(B)));
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    template <typename T>
    static bool Register(const char* name, void (*fields)(TypeBuilder<T>&)) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        info.className = DemangledName(typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [](Node* n) -> Component* { return n->AddComponent<T>(); };
        info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        AddPending(std::move(info), [fields](TypeInfo& i) {
            TypeBuilder<T> b(i);
            fields(b);
        });
        return true;
    }

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    // The registered type of a component's dynamic class (null when it was never registered).
    static const TypeInfo* Of(const Component& component);
    static std::vector<std::string> Names();

    // The registered fields of a component as JSON, bases first.
    static Json WriteFields(const Component& component);

private:
    static void AddPending(TypeInfo info, std::function<void(TypeInfo&)> build);
};

}  // namespace engine

#define PAWCARE_CONCAT_INNER(a, b) a##b
#define PAWCARE_CONCAT(a, b) PAWCARE_CONCAT_INNER(a, b)
#define PAWCARE_COMPONENT_IMPL(Type, Name, Id)                           \
    static void Id(::engine::TypeBuilder<Type>& f);                      \
    [[maybe_unused]] static const bool PAWCARE_CONCAT(Id, _registered) = \
        ::engine::TypeRegistry::Register<Type>(Name, &Id);               \
    static void Id([[maybe_unused]] ::engine::TypeBuilder<Type>& f)
// Registers a component type under a template name; the braces that follow declare its fields on `f`.
#define PAWCARE_COMPONENT(Type, Name) \
    PAWCARE_COMPONENT_IMPL(Type, Name, PAWCARE_CONCAT(pawcareFields_, __COUNTER__))
// Names the values of an enumeration: PAWCARE_ENUM(ServiceType, {"service", ServiceType::service}, ...).
#define PAWCARE_ENUM(E, ...)                                                       \
    [[maybe_unused]] static const bool PAWCARE_CONCAT(pawcareEnum_, __COUNTER__) = \
        ::engine::EnumNames<E>::Register({__VA_ARGS__})
