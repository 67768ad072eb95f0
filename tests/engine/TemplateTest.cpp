/*
 * Exercises the template system end to end: JSON trees go into the cache through Preload, or onto
 * disk in the last fixture, and Instantiate turns them into nodes whose fields, references and
 * shape are then checked. Small probe components are registered under the names the JSON uses.
 * AwakeProbe appends to a shared event list, so wake-up order can be compared as plain strings.
 * The fixture clears that list and the template cache before each test and gathers error-level log
 * messages, which the failure tests search for file, node and field. Derived-template tests share
 * one base frame and compare whole trees as a compact string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/core/Find.h"
#include "engine/json/JsonLimits.h"
#include "engine/templates/Templates.h"

using namespace engine;

namespace {

enum class Mood { Calm, Happy, Sad };
// The names are what JSON may write for a Mood. The underlying values count too, because a
// template may give a number: 1 is Happy.
PAWCARE_ENUM(Mood, {"Calm", Mood::Calm}, {"Happy", Mood::Happy}, {"Sad", Mood::Sad});

// Filled by AwakeProbe and compared in full, order included. Tests with several stages clear it
// between them, since entries otherwise pile up for the length of the test.
std::vector<std::string> g_events;

// A base whose fields every derived type inherits.
struct ProbeBase : Component {
    // Kept in a separate base so the tests can show that a field registered for ProbeBase is read
    // and written through Kinds.
    int baseCount = 0;
};

// Holds one member for each kind of field the registry is asked to handle. The defaults matter: a
// rejected value must leave its field as it was, so the bad-template test expects count to be 0.
struct Kinds : ProbeBase {
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec2 size;
    Vec3 offset;
    Color tint;
    Mood mood = Mood::Calm;
    Ref<Node> target;
    Ref<Kinds> other;
    std::vector<int> numbers;
    std::vector<Ref<Node>> nodes;
    Prefab prefab;
    float volume() const { return volume_; }
    void SetVolume(float v) { volume_ = v * 2; }  // a setter that does work, to tell it was used

private:
    // Private, so the registration reaches it through the volume and SetVolume pair and not as a
    // plain field.
    float volume_ = 0;
};

// Both types are empty and differ by type alone, so a lookup that finds one where the other was
// wanted shows up as a wrong match.
struct Marker : Component {};
struct OtherMarker : Component {};

// Checks at Awake what a real instantiate promises: every node, component and reference is in place.
struct AwakeProbe : Component {
    std::string tag;
    Ref<Node> peer;
    Ref<Marker> service;
    // Appends its parts in a fixed order: peer, service, then whether a Marker can be found at
    // all. A probe tagged "a" with a peer B, no service and a Marker somewhere gives "a:awake
    // peer=B found". A missing part leaves no trace, so comparing whole strings also proves what
    // was not there.
    void Awake() override {
        std::string e = tag + ":awake";
        if (peer) e += " peer=" + peer->Name();
        if (service) e += " service";
        if (FindObjectOfType<Marker>()) e += " found";
        g_events.push_back(e);
    }
    // Logged apart from Awake so the tests can see that a node is enabled straight after its own
    // Awake, before the next node wakes.
    void OnEnable() override { g_events.push_back(tag + ":enable"); }
};

// The strings given in these registrations are the keys and type names that the JSON in the tests
// uses, so renaming one means changing the templates and the expected error texts too.
PAWCARE_COMPONENT(ProbeBase, "ProbeBase") {
    f.Field("baseCount", &ProbeBase::baseCount);
}
PAWCARE_COMPONENT(Kinds, "Kinds") {
    // Brings in the fields registered for ProbeBase; without it "baseCount" would not be a known
    // field of Kinds.
    f.Base<ProbeBase>();
    f.Field("flag", &Kinds::flag);
    f.Field("count", &Kinds::count);
    f.Field("speed", &Kinds::speed);
    f.Field("label", &Kinds::label);
    f.Field("size", &Kinds::size);
    f.Field("offset", &Kinds::offset);
    f.Field("tint", &Kinds::tint);
    f.Field("mood", &Kinds::mood);
    f.Ref("target", &Kinds::target);
    f.Ref("other", &Kinds::other);
    f.Array("numbers", &Kinds::numbers);
    f.Array("nodes", &Kinds::nodes);
    f.Field("prefab", &Kinds::prefab);
    // Goes through the getter and setter instead of a member pointer, which is why 0.25 in a
    // template is read back as 0.5.
    f.Property("volume", &Kinds::volume, &Kinds::SetVolume);
}
// The empty body registers no fields, but the type still needs registering before a template can
// name it in "type".
PAWCARE_COMPONENT(Marker, "Marker") {}
PAWCARE_COMPONENT(OtherMarker, "OtherMarker") {}
PAWCARE_COMPONENT(AwakeProbe, "AwakeProbe") {
    f.Field("tag", &AwakeProbe::tag);
    f.Ref("peer", &AwakeProbe::peer);
    f.Ref("service", &AwakeProbe::service);
}

// Common fixture. A test that expects success compares Errors() with an empty string, and one that
// expects failure searches it for part of a message.
class TemplateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Templates::ClearCache();
        g_events.clear();
        // The callback captures this, so it has to be removed before the fixture goes away.
        // Messages arrive as a string_view and are copied into errors_, which lets them outlive
        // the log call. Levels other than Error are ignored.
        listener_ = Log::AddListener([this](LogLevel l, std::string_view m) {
            if (l == LogLevel::Error) errors_.emplace_back(m);
        });
    }
    void TearDown() override {
        // Unhooked before the rest of the teardown, so nothing logged from here on reaches
        // errors_.
        Log::RemoveListener(listener_);
        Templates::ClearCache();
        EngineTest::TearDown();
    }
    // Ends each message with a newline, so the result is empty exactly when no error was logged.
    std::string Errors() const {
        std::string all;
        for (auto& e : errors_) all += e + "\n";
        return all;
    }
    std::vector<std::string> errors_;
    int listener_ = 0;
};

// Loads one component that uses every registered field of Kinds, checks each member, then writes
// the component back to JSON and expects the same object again.
TEST_F(TemplateTest, EveryFieldKindReadsAndWritesBack) {
    // The "prefab" field below names this template. A path with no template behind it is reported
    // as an error, so it has to be in the cache first.
    Templates::Preload("Prefabs/Small", R"({"name": "Small"})");
    // The fractions 1.5 and 0.25 are exact in binary, so they survive the trip through float and
    // the final comparison can be exact. References are paths seen from the Holder node that
    // carries the component.
    const char* fields = R"({
        "baseCount": 7, "flag": true, "count": -42, "speed": 1.5, "label": "Yum", "size": [3.0, 4.0],
        "offset": [1.0, 2.0, 3.0], "tint": "#ff800040", "mood": "Sad", "target": {"ref": "Panel/Close"},
        "other": {"ref": "../Twin"}, "numbers": [1, 2, 3], "nodes": [{"ref": "Panel"}, {"ref": "."}, null],
        "prefab": "Prefabs/Small", "volume": 0.25})";
    Json f = Json::parse(fields);
    // Builds Root with two children: Holder, which has the component and a Panel/Close chain below
    // it, and Twin, which has a bare Kinds for "other" to point at.
    Json root = {{"name", "Root"},
                 {"children",
                  {{{"name", "Holder"},
                    {"components", {f}},
                    {"children", {{{"name", "Panel"}, {"children", {{{"name", "Close"}}}}}}}},
                   {{"name", "Twin"}, {"components", {{{"type", "Kinds"}}}}}}}};
    // The type is added to the copy inside root and not to f, because f is later compared with
    // written fields, which carry no "type" key.
    root["children"][0]["components"][0]["type"] = "Kinds";
    Templates::Preload("Tests/Kinds", root.dump());

    Node* r = Templates::Instantiate("Tests/Kinds");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Errors(), "");
    Node* holder = r->Find("Holder");
    auto* k = holder->GetComponent<Kinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->baseCount, 7) << "base-class fields are inherited";
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, -42);
    EXPECT_FLOAT_EQ(k->speed, 1.5f);
    EXPECT_EQ(k->label, "Yum");
    EXPECT_EQ(k->size, (Vec2{3, 4}));
    EXPECT_EQ(k->offset, (Vec3{1, 2, 3}));
    // The colour text is read in pairs of hex digits: in "#ff800040" green is 80, which is 128 of
    // 255, and alpha is 40, which is 64 of 255.
    EXPECT_NEAR(k->tint.g, 128 / 255.f, 1e-6);
    EXPECT_NEAR(k->tint.a, 64 / 255.f, 1e-6);
    EXPECT_EQ(k->mood, Mood::Sad);
    EXPECT_EQ(k->target.Get(), r->Find("Holder/Panel/Close"));
    // The path "../Twin" climbs from Holder to Root and goes down again. The field holds a
    // component, so the reference ends at Twin's Kinds and not at the node.
    EXPECT_EQ(k->other.Get(), r->Find("Twin")->GetComponent<Kinds>());
    EXPECT_EQ(k->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(k->nodes.size(), 3u);
    // The path "." names the node that carries the component.
    EXPECT_EQ(k->nodes[1].Get(), holder);
    EXPECT_FALSE(k->nodes[2]) << "null is an empty reference";
    EXPECT_EQ(k->prefab.path, "Prefabs/Small");
    EXPECT_FLOAT_EQ(k->volume(), 0.5f) << "properties go through their setter";

    // For the comparison with f to hold, references must come back as the same relative paths, the
    // empty one as null, the enumeration as its name, the colour as hex text, and the inherited
    // baseCount must be included.
    Json back = TypeRegistry::WriteFields(*k);
    back["volume"] = 0.25;  // the getter reads the doubled value back
    EXPECT_EQ(back, f);

    // Enumerations also take numbers, and whole floats are whole numbers.
    Templates::Preload("Tests/Numbers",
                       R"({"name": "N", "components": [{"type": "Kinds", "mood": 1, "count": 3.0}]})");
    auto* n = Templates::Instantiate("Tests/Numbers")->GetComponent<Kinds>();
    // Mood counts from 0 at Calm, so 1 is Happy.
    EXPECT_EQ(n->mood, Mood::Happy);
    EXPECT_EQ(n->count, 3);
}

// Runs a table of paths, all held by the Holder node, then checks how a reference to a component
// picks its target.
TEST_F(TemplateTest, ReferencesResolveRelativeToTheirNodeInsideTheTemplate) {
    Templates::Preload("Tests/Refs", R"({"name": "Screen", "children": [
        {"name": "Panel", "children": [
            {"name": "CloseBtn", "components": [{"type": "OtherMarker"}, {"type": "Kinds"}, {"type": "Marker"}]}]},
        {"name": "Holder", "children": [{"name": "Inner"}]}]})");
    struct Case {
        std::string ref;
        std::string expect;  // path below Screen of the node found; empty for "not found"
    };
    // A plain path starts at Holder, ".." climbs one level, and a leading "/" starts at the
    // template's root. "../.." fails because the first step reaches Screen and the second would
    // leave the template. A path that breaks off partway, as at Nope, finds nothing rather than
    // the last node that matched.
    const std::vector<Case> cases = {
        {R"({"ref": "Inner"})", "Holder/Inner"},
        {R"({"ref": "."})", "Holder"},
        {R"({"ref": ".."})", "Screen"},
        {R"({"ref": "../Panel/CloseBtn"})", "Panel/CloseBtn"},
        {R"({"ref": "/Panel"})", "Panel"},
        {R"({"ref": "/"})", "Screen"},
        {R"({"ref": "../.."})", ""},
        {R"({"ref": "Missing"})", ""},
        {R"({"ref": "/Panel/CloseBtn/Nope"})", ""},
    };
    for (auto& c : cases) {
        // Each case stores different JSON under the same path, so the earlier entry is dropped
        // first. The errors are cleared too, or an old message could satisfy a later check.
        Templates::ClearCache();
        errors_.clear();
        // Holder is the second child and Kinds its first component, which gives the location
        // children[1].components[0].target expected below.
        Templates::Preload("Tests/Refs2", std::string(R"({"name": "Screen", "children": [
            {"name": "Panel", "children": [{"name": "CloseBtn"}]},
            {"name": "Holder", "components": [{"type": "Kinds", "target": )") +
                                              c.ref + R"(}], "children": [{"name": "Inner"}]}]})");
        Node* r = Templates::Instantiate("Tests/Refs2");
        ASSERT_NE(r, nullptr);
        Node* got = r->Find("Holder")->GetComponent<Kinds>()->target.Get();
        // A path that cannot be resolved leaves the reference empty and logs an error, but the
        // tree is still built.
        if (c.expect.empty()) {
            EXPECT_EQ(got, nullptr) << c.ref;
            EXPECT_NE(
                Errors().find("children[1].components[0].target: expected a path to a node of this template"),
                std::string::npos)
                << c.ref << Errors();
        } else {
            // Find looks below the node it is called on, so the root has to be compared directly.
            Node* want = c.expect == "Screen" ? r : r->Find(c.expect);
            EXPECT_EQ(got, want) << c.ref;
            EXPECT_EQ(Errors(), "") << c.ref;
        }
    }

    // Component references take the first component of the field's kind, or the one named.
    Templates::Preload("Tests/CompRefs", R"({"name": "Screen", "children": [
        {"name": "Btn", "components": [{"type": "OtherMarker"}, {"type": "Kinds", "count": 1},
                                       {"type": "Kinds", "count": 2}]},
        {"name": "Plain", "components": [{"type": "AwakeProbe", "service": {"ref": "../Btn"}}]}],
        "components": [{"type": "Kinds", "other": {"ref": "Btn", "component": "Kinds"}}]})");
    errors_.clear();
    Node* r = Templates::Instantiate("Tests/CompRefs");
    // Btn has an OtherMarker and then two Kinds with counts 1 and 2. Getting 1 shows that the
    // other type is passed over and the first match is taken.
    EXPECT_EQ(r->GetComponent<Kinds>()->other->count, 1);
    // Btn carries an OtherMarker but no Marker, so the field stays empty and the error names both
    // the node found and the node holding the reference.
    EXPECT_FALSE(r->Find("Plain")->GetComponent<AwakeProbe>()->service);
    EXPECT_NE(Errors().find("children[1].components[0].service: expected a node with a component of the kind "
                            "this field holds, "
                            "found node \"Btn\" without one (node \"Screen/Plain\", component AwakeProbe)"),
              std::string::npos)
        << Errors();
}

// Checks that references and searches already work inside the first Awake, and that inactive nodes
// hold back their events until they are activated.
TEST_F(TemplateTest, AwakeRunsInTreeOrderOnceTheWholeTreeIsBuilt) {
    Templates::Preload("Tests/Order", R"({"name": "Root", "components": [
            {"type": "AwakeProbe", "tag": "root", "peer": {"ref": "B/Deep"}, "service": {"ref": "B/Deep"}}],
        "children": [
            {"name": "A", "components": [{"type": "AwakeProbe", "tag": "a", "peer": {"ref": "../B"}}]},
            {"name": "Off", "active": false, "components": [{"type": "AwakeProbe", "tag": "off"}]},
            {"name": "B", "children": [
                {"name": "Deep", "components": [{"type": "AwakeProbe", "tag": "deep"}, {"type": "Marker"}]}]}]})");
    Node* r = Templates::Instantiate("Tests/Order");
    ASSERT_NE(r, nullptr);
    // Deep is the last node in the tree, yet root already sees it as its peer, its Marker as its
    // service and the same Marker through the search. Each node wakes and is enabled before the
    // next one in the tree, and Off is missing because it is inactive.
    EXPECT_EQ(g_events, (std::vector<std::string>{"root:awake peer=Deep service found", "root:enable",
                                                  "a:awake peer=B found", "a:enable", "deep:awake found",
                                                  "deep:enable"}))
        << "the last node's service is found from the first node's Awake; inactive nodes wait";
    g_events.clear();
    // Activation fires both events within the call, so the list can be checked right after it.
    r->Find("Off")->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"off:awake found", "off:enable"}));

    // Under an inactive parent nothing wakes until the parent does.
    g_events.clear();
    Node* shelf = Node::Create("Shelf");
    // Must be inactive before the template is placed under it, otherwise the probes would wake
    // during Instantiate.
    shelf->SetActive(false);
    Node* second = Templates::Instantiate("Tests/Order", shelf);
    EXPECT_EQ(second->Parent(), shelf);
    EXPECT_TRUE(g_events.empty());
    shelf->SetActive(true);
    // Three probes, root, a and deep, give two events each. Off stays silent because it is
    // inactive itself, whatever its parent does.
    EXPECT_EQ(g_events.size(), 6u);
}

// Places the same prefab twice, once with overrides and once merely deactivated, and checks which
// settings and references belong to the prefab and which to the screen.
TEST_F(TemplateTest, NestedPrefabsBuildWithTheirOwnReferencesAndTakeOverrides) {
    Templates::Preload("Prefabs/Button", R"({"name": "Button", "transform": {"scale": 2},
        "components": [{"type": "Kinds", "target": {"ref": "Label"}, "label": "inner"}],
        "children": [{"name": "Label"}]})");
    Templates::Preload("Tests/Screen", R"({"name": "Screen", "children": [
        {"prefab": "Prefabs/Button", "name": "PlayBtn", "transform": {"position": [5, 6]},
         "components": [{"type": "AwakeProbe", "tag": "play", "peer": {"ref": "Label"}}],
         "children": [{"name": "Badge"}]},
        {"prefab": "Prefabs/Button", "active": false}],
        "components": [{"type": "Kinds", "target": {"ref": "PlayBtn/Label"}}]})");
    Node* r = Templates::Instantiate("Tests/Screen");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Errors(), "");
    Node* play = r->Find("PlayBtn");
    ASSERT_NE(play, nullptr);
    // A position of two numbers leaves z at 0. Giving a position does not reset the scale, which
    // comes from the prefab as 2 and applies to all three axes.
    EXPECT_EQ(play->LocalPosition(), (Vec3{5, 6, 0}));
    EXPECT_EQ(play->LocalScale(), (Vec3{2, 2, 2})) << "the prefab's own settings stay unless overridden";
    // "Label" was written inside the prefab, so it is looked up from the prefab's own node. The
    // screen's reference "PlayBtn/Label" can reach the same node from outside.
    EXPECT_EQ(play->GetComponent<Kinds>()->target.Get(), play->Find("Label"));
    EXPECT_EQ(play->GetComponent<Kinds>()->label, "inner");
    EXPECT_NE(play->Find("Badge"), nullptr);
    EXPECT_EQ(r->GetComponent<Kinds>()->target.Get(), play->Find("Label"));
    // One probe exists, the one added to PlayBtn. No Marker is in the tree, so its entry has no
    // "found".
    EXPECT_EQ(g_events, (std::vector<std::string>{"play:awake peer=Label", "play:enable"}));
    // The second instance gives no name of its own and therefore keeps the prefab's name, Button.
    Node* second = r->Find("Button");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->ActiveSelf());
}

// Each case puts one fault into an otherwise good template. The fault must be reported with its
// exact location while the nodes and components around it still load, except where the template as
// a whole cannot be read.
TEST_F(TemplateTest, BadTemplatesAreReportedWithFileNodeAndFieldAndLoadTheRest) {
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> messages;  // each must appear in the error log
        bool loads = true;
    };
    // Wraps a faulty fragment in a fixed tree, so locations are predictable: the fragment is
    // children[0].components[0], and extra children start at children[0].children[1], after Leaf.
    // The "kept" component follows the faulty one to show that loading went on. extraChildren must
    // begin with its own comma.
    auto holder = [](const std::string& components, const std::string& extraChildren = "") {
        return R"({"name": "Root", "children": [{"name": "Child", "components": [)" + components +
               R"(, {"type": "Kinds", "label": "kept"}], "children": [{"name": "Leaf"})" + extraChildren +
               "]}]}";
    };
    // Messages are matched as substrings. Some entries are split in two or start at the field
    // name, leaving out parts such as the folder that was searched.
    const std::vector<Case> cases = {
        {"unreadable JSON",
         R"({"name": "Root", "children": [})",
         {"Template \"Tests/Bad\": expected valid JSON, found parse error at line 1, column 31",
          "; not read"},
         false},
        {"not a node",
         R"([1, 2])",
         {"Template \"Tests/Bad\": expected a node object or {\"roots\": [...]}, found [1,2]"},
         false},
        {"unknown type",
         holder(R"({"type": "Nope", "count": 1})"),
         {"Template \"Tests/Bad\": children[0].components[0].type: expected a registered component type, "
          "found "
          "\"Nope\"; skipped (node \"Root/Child\")"}},
        {"unknown field",
         holder(R"({"type": "Kinds", "colour": "#ffffff"})"),
         {"Template \"Tests/Bad\": children[0].components[0].colour: expected a field of Kinds, found an "
          "unknown one"}},
        {"wrong kind: int",
         holder(R"({"type": "Kinds", "count": "three"})"),
         {"Template \"Tests/Bad\": children[0].components[0].count: expected a whole number, found \"three\" "
          "(node \"Root/Child\", component Kinds)"}},
        {"wrong kind: fraction",
         holder(R"({"type": "Kinds", "count": 2.5})"),
         {"count: expected a whole number, found 2.5"}},
        {"wrong kind: colour",
         holder(R"({"type": "Kinds", "tint": "#12345"})"),
         {"tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"#12345\""}},
        {"wrong kind: vector",
         holder(R"({"type": "Kinds", "size": [1]})"),
         {"size: expected an array of 2 finite numbers, found [1]"}},
        {"wrong kind: bool",
         holder(R"({"type": "Kinds", "flag": 1})"),
         {"flag: expected true or false, found 1"}},
        {"bad enum name",
         holder(R"({"type": "Kinds", "mood": "Grumpy"})"),
         {"mood: expected one of the names of this enumeration, found \"Grumpy\""}},
        {"out of range",
         holder(R"({"type": "Kinds", "count": 99999999999})"),
         {"count: expected a whole number from -2147483648 to 2147483647, found 99999999999"}},
        {"bad array element",
         holder(R"({"type": "Kinds", "numbers": [1, "x", 3]})"),
         {"children[0].components[0].numbers[1]: expected a whole number, found \"x\""}},
        {"unresolved path",
         holder(R"({"type": "Kinds", "target": {"ref": "Leaf/Gone"}})"),
         {"target: expected a path to a node of this template, found \"Leaf/Gone\", where there is none"}},
        {"not a reference",
         holder(R"({"type": "Kinds", "target": "Leaf"})"),
         {"target: expected a reference {\"ref\": \"Path/To/Node\"}, found \"Leaf\""}},
        {"unknown component in reference",
         holder(R"({"type": "Kinds", "other": {"ref": "Leaf", "component": "Zz"}})"),
         {"other: expected a registered component type in \"component\", found \"Zz\""}},
        {"missing prefab field",
         holder(R"({"type": "Kinds", "prefab": "Prefabs/None"})"),
         {"children[0].components[0].prefab: expected a template in",
          "found \"Prefabs/None\", which is not there"}},
        {"missing nested prefab",
         holder(R"({"type": "Marker"})", R"(, {"prefab": "Prefabs/None"})"),
         {"Template \"Prefabs/None\": expected a file in", "found none; not loaded"}},
        {"self-nesting prefab",
         holder(R"({"type": "Marker"})", R"(, {"prefab": "Tests/Bad"})"),
         {"Template \"Tests/Bad\": children[0].children[1].prefab: expected a prefab that does not contain "
          "itself"}},
        {"bad node keys",
         holder(R"({"type": "Marker"})",
                R"(, {"name": 3, "active": "yes", "transform": {"position": 1}, "colour": 1})"),
         {"children[0].children[1].name: expected a string, found 3; ignored (node \"Root/Child/#1\")",
          "children[0].children[1].active: expected true or false, found \"yes\"",
          "children[0].children[1].transform.position: expected [x, y] or [x, y, z], found 1",
          "children[0].children[1].colour: expected a node key, found an unknown one"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Templates::ClearCache();
        errors_.clear();
        Templates::Preload("Tests/Bad", c.json);
        Node* r = Templates::Instantiate("Tests/Bad");
        // Errors() goes into the failure text, so a changed wording can be compared at once.
        for (auto& m : c.messages)
            EXPECT_NE(Errors().find(m), std::string::npos) << "wanted: " << m << "\ngot: " << Errors();
        if (!c.loads) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        Node* child = r->Find("Child");
        ASSERT_NE(child, nullptr);
        EXPECT_NE(child->Find("Leaf"), nullptr) << "the rest of the tree loads";
        // The search covers Child itself and the nodes below it. The last entry is the "kept"
        // component that holder() adds.
        std::vector<Kinds*> kinds;
        child->GetComponentsInChildren(kinds);
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.back()->label, "kept") << "the rest of the components load";
        // There are two when the faulty component was itself a Kinds. With an unknown type or a
        // Marker in its place, "kept" is the only one and there is no default to check.
        if (kinds.size() == 2) {
            EXPECT_EQ(kinds[0]->count, 0) << "a bad field keeps its default";
            if (std::string(c.what) == "bad array element") {
                // The bad element is dropped and the rest close up: [1, "x", 3] becomes 1, 3, not
                // 1, 0, 3.
                EXPECT_EQ(kinds[0]->numbers, (std::vector<int>{1, 3}));
            }
        }
    }
    // A path with neither a cached entry nor a file behind it gives null and an error, not an
    // empty node.
    errors_.clear();
    EXPECT_EQ(Templates::Instantiate("UI/NoSuchScreen"), nullptr);
    EXPECT_NE(Errors().find("Template \"UI/NoSuchScreen\": expected a file in"), std::string::npos);
}

// The shape of a built tree: names in sibling order, "-" for an inactive node, "=label" for a Kinds.
std::string Shape(const Node* n) {
    std::string s = n->Name();
    if (!n->ActiveSelf()) s += "-";
    if (auto* k = n->GetComponent<Kinds>()) s += "=" + k->label;
    if (n->Children().empty()) return s;
    // The first child is preceded by the opening bracket and later ones by a comma, so no trailing
    // separator has to be removed.
    char sep = '(';
    for (auto& c : n->Children()) {
        s.push_back(sep);
        s.append(Shape(c.get()));
        sep = ',';
    }
    s.push_back(')');
    return s;
}

// A screen frame with a nested prefab two levels down, shared by the derived templates below.
void PreloadFrame() {
    // The prefab sits under Panel in the frame, so an override reaches its inner node as
    // "Panel/Badge/Dot".
    Templates::Preload("Prefabs/Badge",
                       R"({"name": "Badge", "components": [{"type": "Kinds", "label": "badge"}],
        "children": [{"name": "Dot", "components": [{"type": "Kinds", "label": "dot", "count": 4}]}]})");
    // The root's count of 1 and its reference to Panel/Keep are there so that the derived
    // templates can be checked for values they inherit without naming them.
    Templates::Preload("Tests/Frame", R"({"name": "Frame",
        "components": [{"type": "Kinds", "label": "frame", "count": 1, "target": {"ref": "Panel/Keep"}}],
        "children": [
          {"name": "Panel", "children": [
            {"prefab": "Prefabs/Badge"},
            {"name": "Old", "components": [{"type": "Kinds", "label": "old"}]},
            {"name": "Keep", "components": [{"type": "Kinds", "label": "keep"}, {"type": "Marker"}]}]},
          {"name": "Footer"}]})");
}

using TemplateList = std::vector<std::pair<std::string, std::string>>;

// A fresh cache with the frame and `templates`, and the last of them instantiated.
Node* InstantiateOverFrame(const TemplateList& templates) {
    Templates::ClearCache();
    PreloadFrame();
    for (auto& [path, json] : templates) Templates::Preload(path, json);
    return Templates::Instantiate(templates.back().first);
}

// Prefabs of prefabs fan out: ten children of ten children of ... would fill memory long before they
// were built. One instance stops at the node limit, with one error.
TEST_F(TemplateTest, NestedPrefabsThatFanOutStopAtTheNodeLimit) {
    // The limits are shared state, so the old ones are kept and put back at the end for the tests
    // that follow.
    JsonLimits saved = JsonLimits::Current();
    JsonLimits small = saved;
    small.maxNodes = 500;
    JsonLimits::Set(small);
    std::string ten;
    // Ten comma-separated references to a prefab whose level number is left as "%" for the loop
    // below to fill in.
    for (int i = 0; i < 10; ++i) ten += std::string(i ? "," : "") + R"({"prefab": "Prefabs/Fan%"})";
    // Levels 0 to 6 each nest ten copies of the next level, and level 7 is a single leaf. Built in
    // full, that would be ten million leaves from eight tiny templates.
    for (int level = 0; level < 8; ++level) {
        std::string children = ten;
        // Replaces the placeholders until none is left. It ends because a digit never brings back
        // a "%". Level 0 ends up with ten references to Prefabs/Fan1.
        for (size_t at; (at = children.find('%')) != std::string::npos;)
            children.replace(at, 1, std::to_string(level + 1));
        Templates::Preload(
            "Prefabs/Fan" + std::to_string(level),
            level < 7 ? R"({"name": "Fan", "children": [)" + children + "]}" : R"({"name": "Leaf"})");
    }
    Node* n = Templates::Instantiate("Prefabs/Fan0");
    // Reaching the limit cuts the tree short but still returns what was built.
    ASSERT_TRUE(n);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1) << Log::History();
    EXPECT_TRUE(Log::Contains("at most 500 nodes")) << Log::History();
    // The next instance counts afresh.
    Log::ResetCounts();
    Templates::Preload("Prefabs/Small", R"({"name": "Small", "children": [{"name": "A"}, {"name": "B"}]})");
    // Three nodes are far below 500, so an error here would mean the count of the previous
    // instance was carried over.
    EXPECT_TRUE(Templates::Instantiate("Prefabs/Small"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    JsonLimits::Set(saved);
}

// Each case builds a template on top of the frame and compares the whole tree, so an unwanted
// change elsewhere fails as surely as a missing override.
TEST_F(TemplateTest, DerivedTemplatesInheritTheirBaseAndOverrideItByNodePath) {
    struct Case {
        const char* what;
        TemplateList templates;  // the last one is instantiated
        std::string shape;
    };
    const std::string frame = "Frame=frame(Panel(Badge=badge(Dot=dot),Old=old,Keep=keep),Footer)";
    // In the "order" case, New and Keep come first as listed, and Badge, which is not listed,
    // follows them; Old is removed. In the base-of-a-base case, the changes of Tests/Mid and
    // Tests/A both show: the root's label is "mid", Old is gone and Keep reads "top".
    const std::vector<Case> cases = {
        {"nothing overridden", {{"Tests/A", R"({"base": "Tests/Frame"})"}}, frame},
        {"a nested prefab's field two levels down",
         {{"Tests/A",
           R"({"base": "Tests/Frame", "nodes": {"Panel/Badge/Dot": {"set": {"Kinds": {"label": "new"}}}}})"}},
         "Frame=frame(Panel(Badge=badge(Dot=new),Old=old,Keep=keep),Footer)"},
        {"a removed child, an added child put first, a deactivated node, the root renamed",
         {{"Tests/A", R"({"base": "Tests/Frame", "name": "Screen", "nodes": {
             "Panel/Old": {"remove": true},
             "Panel": {"children": [{"name": "New", "components": [{"type": "Kinds", "label": "new"}]}],
                       "order": ["New", "Keep"]},
             "Footer": {"active": false}}})"}},
         "Screen=frame(Panel(New=new,Keep=keep,Badge=badge(Dot=dot)),Footer-)"},
        {"a base of a base",
         {{"Tests/Mid", R"({"base": "Tests/Frame", "set": {"Kinds": {"label": "mid"}},
                            "nodes": {"Panel/Old": {"remove": true}}})"},
          {"Tests/A",
           R"({"base": "Tests/Mid", "nodes": {"Panel/Keep": {"set": {"Kinds": {"label": "top"}}}}})"}},
         "Frame=mid(Panel(Badge=badge(Dot=dot),Keep=top),Footer)"},
        {"a prefab node takes the same overrides",
         {{"Tests/A", R"({"name": "Plain", "children": [{"prefab": "Prefabs/Badge", "name": "Pin",
             "set": {"Kinds": {"label": "pin"}}, "nodes": {"Dot": {"set": {"Kinds": {"label": "inside"}}}}}]})"}},
         "Plain(Pin=pin(Dot=inside))"},
        {"components added and removed",
         {{"Tests/A", R"({"base": "Tests/Frame", "nodes": {
             "Footer": {"components": [{"type": "Kinds", "label": "added"}]},
             "Panel/Keep": {"removeComponents": ["Kinds"]},
             "Panel/Badge/Dot": {"removeComponents": ["Kinds"]}}})"}},
         "Frame=frame(Panel(Badge=badge(Dot),Old=old,Keep),Footer=added)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors_.clear();
        Node* r = InstantiateOverFrame(c.templates);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Errors(), "");
        EXPECT_EQ(Shape(r), c.shape);
        auto* root = r->GetComponent<Kinds>();
        // The case whose root is Plain has no Kinds there and nothing inherited to check.
        if (root) {
            EXPECT_EQ(root->count, 1) << "fields not overridden keep the base's values";
            // The inherited path must lead to the Keep of this new tree, even when its siblings
            // were removed or reordered.
            EXPECT_EQ(root->target.Get(), r->Find("Panel/Keep")) << "the base's references resolve";
        }
        // Built from the same cache after the derived tree, so an override that had altered the
        // stored base would show here.
        Node* frameNode = Templates::Instantiate("Tests/Frame");
        ASSERT_NE(frameNode, nullptr);
        EXPECT_EQ(Shape(frameNode), frame) << "the base itself is unchanged";
        Node::Destroy(r);
        Node::Destroy(frameNode);
    }
}

// A faulty override is reported against the file that wrote it, not against the base it changes. A
// base that is missing or circular stops the load altogether.
TEST_F(TemplateTest, ABadOverrideIsReportedWithItsFileAndPath) {
    struct Case {
        const char* what;
        TemplateList templates;  // the last one is instantiated
        std::string message;
        bool loads = true;
    };
    // Locations write a key containing a slash as nodes["Panel/Keep"] and a plain one as
    // nodes.Footer. In the cycle case, Tests/Bad leads to Tests/Loop, whose own base leads back,
    // so the error names Tests/Loop, where the circle closes.
    const std::vector<Case> cases = {
        {"unknown path",
         {{"Tests/Bad", R"({"base": "Tests/Frame", "nodes": {"Panel/Nope": {"active": false}}})"}},
         "Template \"Tests/Bad\": nodes[\"Panel/Nope\"]: expected a node of the tree at that path, found "
         "none at \"Nope\""},
        {"unknown path inside a nested prefab",
         {{"Tests/Bad", R"({"base": "Tests/Frame", "nodes": {"Panel/Badge/Nope": {"active": false}}})"}},
         "Template \"Tests/Bad\": nodes[\"Panel/Badge/Nope\"]: expected a node of the tree at that path"},
        {"unknown field",
         {{"Tests/Bad",
           R"({"base": "Tests/Frame", "nodes": {"Panel/Keep": {"set": {"Kinds": {"nope": 1}}}}})"}},
         "Template \"Tests/Bad\": nodes[\"Panel/Keep\"].set.Kinds.nope: expected a field of Kinds, found an "
         "unknown one"},
        {"no such component on the node",
         {{"Tests/Bad", R"({"base": "Tests/Frame", "nodes": {"Footer": {"set": {"Kinds": {"count": 2}}}}})"}},
         "Template \"Tests/Bad\": nodes.Footer.set.Kinds: expected a component the node has, found no Kinds"},
        {"unknown base",
         {{"Tests/Bad", R"({"base": "Tests/Nowhere"})"}},
         "found \"Tests/Nowhere\", which is not there; not loaded",
         false},
        {"a cycle of bases",
         {{"Tests/Loop", R"({"base": "Tests/Bad"})"}, {"Tests/Bad", R"({"base": "Tests/Loop"})"}},
         "Template \"Tests/Loop\": base: expected a base that does not lead back to it, found a cycle "
         "(Tests/Bad -> "
         "Tests/Loop -> Tests/Bad); not loaded",
         false},
        {"its own base",
         {{"Tests/Bad", R"({"base": "Tests/Bad"})"}},
         "found a cycle (Tests/Bad -> Tests/Bad)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors_.clear();
        Node* r = InstantiateOverFrame(c.templates);
        EXPECT_NE(Errors().find(c.message), std::string::npos)
            << "wanted: " << c.message << "\ngot: " << Errors();
        if (!c.loads) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        // The faulty override is dropped on its own, so the tree equals the plain frame in each
        // case that loads.
        EXPECT_EQ(Shape(r), "Frame=frame(Panel(Badge=badge(Dot=dot),Old=old,Keep=keep),Footer)")
            << "the rest of the template loads";
        Node::Destroy(r);
    }
}

// Files on disk: the cache, and scenes through the scene manager.
class TemplateFileTest : public TemplateTest {
protected:
    void SetUp() override {
        TemplateTest::SetUp();
        oldRoot_ = Assets::Root();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("pawcare_templates_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Scenes");
        Assets::SetRoot(dir_.string());
    }
    // The asset root is restored before the folder it pointed to is deleted, and an empty scene
    // source replaces the one the test installed. The base teardown comes last and clears the
    // cache, so templates read from this folder do not stay behind.
    void TearDown() override {
        Assets::SetRoot(oldRoot_);
        std::filesystem::remove_all(dir_);
        SceneManager::SetSource({});
        TemplateTest::TearDown();
    }
    // Creates missing folders and replaces an existing file. The stream is a temporary that closes
    // at the end of the statement, so the text is on disk before the next read.
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel) << text;
    }
    std::string oldRoot_;
    std::filesystem::path dir_;
};

// Loads a scene of two roots through the scene manager, then rewrites a prefab file to show when
// it is read again.
TEST_F(TemplateFileTest, TemplatesAreReadOnceAndScenesLoadEveryRootBeforeWaking) {
    Write("Scenes/Room.json", R"({"roots": [
        {"name": "Manager", "components": [{"type": "AwakeProbe", "tag": "manager", "peer": {"ref": "/Canvas/Hud"}}]},
        {"name": "Canvas", "children": [{"name": "Hud", "components": [{"type": "AwakeProbe", "tag": "hud"}]}]}]})");
    // Has to come before LoadScene, which then finds "Room" as Scenes/Room.json under the asset
    // root.
    Templates::InstallSceneSource();
    Scene* s = SceneManager::LoadScene("Room");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Roots().size(), 2u);
    EXPECT_NE(s->FindRoot("Canvas")->Find("Hud"), nullptr);
    // Manager is the first root, yet its peer in the second root is already set when it wakes. The
    // leading "/" in "/Canvas/Hud" lets a path start from the scene's roots and so cross from one
    // to another.
    EXPECT_EQ(g_events, (std::vector<std::string>{"manager:awake peer=Hud", "manager:enable", "hud:awake",
                                                  "hud:enable"}));
    EXPECT_EQ(SceneManager::LoadScene("Nowhere"), nullptr);
    EXPECT_EQ(Templates::Instantiate("Scenes/Room"), nullptr) << "several roots make a scene, not a prefab";

    Write("Prefabs/Pet.json", R"({"name": "Cat"})");
    ASSERT_NE(Templates::Instantiate("Prefabs/Pet"), nullptr);
    EXPECT_EQ(Templates::Instantiate("Prefabs/Pet")->Name(), "Cat");
    Write("Prefabs/Pet.json", R"({"name": "Dog"})");
    // The file now says Dog, but the cached Cat is returned. The path with its ".json" ending
    // leads to the same cache entry as the path without it.
    EXPECT_EQ(Templates::Instantiate("Prefabs/Pet.json")->Name(), "Cat") << "parsed once, then cached";
    Templates::ClearCache();
    // Clearing the cache is what makes the changed file take effect.
    EXPECT_EQ(Templates::Instantiate("Prefabs/Pet")->Name(), "Dog");
}

}  // namespace
