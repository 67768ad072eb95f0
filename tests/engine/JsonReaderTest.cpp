/*
 * Checks the two stages of reading JSON and the messages each one logs. JsonReader::Parse turns
 * text into a document, refusing text that is malformed or beyond the current JsonLimits and
 * warning about repeated members. JsonObject then copies members into typed fields, reporting
 * wrong ones through the same reader and leaving the field as it was. The limits and the log are
 * shared state, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/JsonObject.h"

using namespace engine;

namespace {

class JsonReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The limits outlive a test, so they are saved here and put back in TearDown; otherwise
        // the tiny ones set below would reach later tests.
        saved_ = JsonLimits::Current();
        Log::ResetCounts();
        Log::SetConsole(false);
    }
    void TearDown() override {
        JsonLimits::Set(saved_);
        Log::SetConsole(true);
    }
    JsonLimits saved_;
};

TEST_F(JsonReaderTest, AFileBeyondALimitIsRefusedWithWhereItBrokeTheLimit) {
    JsonLimits small;
    small.maxFileBytes = 200;
    small.maxDepth = 3;
    small.maxItems = 4;
    small.maxStringBytes = 8;
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // empty: the file reads
    };
    // Each failing text breaks one limit. In "too deep" the outer object, a, a[1] and b make four
    // levels, so the error names a[1].b, where the fourth opens. Indexes count from 0, so list[4]
    // is the fifth element. The big file is 300 spaces plus two brackets, 302 bytes.
    const std::vector<Case> cases = {
        {"within every limit", R"({"a": [1, 2, {"b": "short"}], "c": true})", ""},
        {"too deep", R"({"a": [1, {"b": [[]]}]})",
         R"(Test "f.json": a[1].b: expected at most 3 levels of nesting, found more; not read)"},
        {"too many elements", R"({"list": [1, 2, 3, 4, 5]})",
         R"(Test "f.json": list[4]: expected at most 4 elements, found more; not read)"},
        {"too many members", R"({"a": 1, "b": 2, "c": 3, "d": 4, "e": 5})",
         R"(Test "f.json": e: expected at most 4 members, found more; not read)"},
        {"a long string", R"({"names": ["ok", "much too long"]})",
         R"(Test "f.json": names[1]: expected a string of at most 8 bytes, found 13 bytes; not read)"},
        {"a long member name", R"({"a much too long name": 1})",
         R"(expected a member name of at most 8 bytes, found 20 bytes)"},
        {"a big file", "[" + std::string(300, ' ') + "]",
         R"(Test "f.json": expected at most 200 bytes, found 302 bytes; not read)"},
        {"not JSON", R"({"a": })",
         R"(Test "f.json": expected valid JSON, found parse error at line 1, column 7)"},
    };
    JsonLimits::Set(small);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::ResetCounts();
        JsonReader reader("Test", "f.json");
        std::optional<Json> doc = reader.Parse(c.text);
        // An empty message stands for success, so this one column decides both whether a document
        // must come back and whether the log is searched.
        EXPECT_EQ(doc.has_value(), c.message.empty());
        if (!c.message.empty()) {
            EXPECT_TRUE(Log::Contains(c.message)) << Log::History();
        }
    }
}

TEST_F(JsonReaderTest, AMemberNamedTwiceIsAWarningAndTheLaterOneIsRead) {
    JsonReader r("Data asset", "Data/Twice.json");
    auto j = r.Parse(R"({"price": 1, "list": [{"id": "a", "id": "b"}], "price": 2})");
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["price"], 2);
    EXPECT_EQ((*j)["list"][0]["id"], "b");
    // One warning for each repeated name, price at the top and id inside list[0], and neither
    // stops the file from being read.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 2);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    EXPECT_TRUE(Log::Contains("Data asset \"Data/Twice.json\": list[0].id: expected each member named once"))
        << Log::History();
    EXPECT_TRUE(Log::Contains("\"Data/Twice.json\": price: expected each member named once"))
        << Log::History();
}

TEST_F(JsonReaderTest, GettersReportTheJsonPathAndKeepTheValueWhenItIsWrong) {
    JsonLimits limits;
    limits.maxNumber = 1000;
    JsonLimits::Set(limits);
    JsonReader reader("Data asset", "Data/Pets.json");
    // Parsed directly, without reader.Parse, so the reader serves here just to name the file and
    // count errors. The tint's last two digits, 80 in hex, are 128 of 255 for alpha.
    Json doc = Json::parse(R"({"list": [{"price": "cheap", "speed": 5000, "name": "Coco", "odd key": 1,
                                        "size": [1, 2], "tint": "#ff000080"}, 3]})");
    struct Pet {
        // The defaults differ from zero, so a field that was wrongly cleared would show.
        int price = 7;
        float speed = 1;
        std::string name;
        std::string id = "kept";
        Vec2 size;
        Color tint;
    };
    std::vector<Pet> pets;
    {
        // The block destroys top before the checks below read the log.
        JsonObject top(reader, doc, "");
        top.GetList("list", pets, [](JsonObject& o, Pet& p) {
            o.Get("price", p.price);
            o.Get("speed", p.speed);
            o.Get("name", p.name);
            // The last argument makes the member required: its absence is reported as "found
            // nothing", unlike an optional one.
            o.Get("id", p.id, true);
            o.Get("size", p.size);
            o.Get("tint", p.tint);
        });
    }
    ASSERT_EQ(pets.size(), 1u) << "an element that is not an object is left out";
    EXPECT_EQ(pets[0].price, 7) << "a wrong value keeps the record's default";
    EXPECT_EQ(pets[0].speed, 1) << "a number beyond the limit is refused";
    EXPECT_EQ(pets[0].name, "Coco");
    EXPECT_EQ(pets[0].size, (Vec2{1, 2}));
    EXPECT_FLOAT_EQ(pets[0].tint.a, 128.f / 255.f);
    for (const char* m :
         {R"(Data asset "Data/Pets.json": list[0].price: expected a whole number, found "cheap")",
          R"(list[0].speed: expected a finite number, found 5000)",
          R"(list[0].id: expected a string, found nothing)", R"(list[1]: expected an object, found 3)",
          R"(list[0]["odd key"]: expected a known field, found an unknown one; ignored)"})
        EXPECT_TRUE(Log::Contains(m)) << m << "\n" << Log::History();
    // Five messages are expected but four count as errors: price, speed, id and list[1]. The
    // unknown field is reported without adding to the count.
    EXPECT_EQ(reader.Errors(), 4);
}

}  // namespace
