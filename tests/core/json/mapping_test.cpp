#include "core/json/mapping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/digest.hpp"
#include "test_records.hpp"

namespace orr::json {
namespace {

using namespace test;

// One input read two ways: straight from text, and from the value tree the
// text parses into. An empty expectation means the read succeeds.
struct Case {
    const char* text;
    const char* text_error;
    const char* value_error;
};

template <class T>
std::string text_outcome(std::string_view text) {
    auto r = read<T>(text);
    return r ? std::string() : r.error().full();
}

template <class T>
std::string value_outcome(std::string_view text) {
    auto v = parse(text);
    if (!v) return "(does not parse: " + v.error().full() + ")";
    auto r = read_value<T>(std::move(v).value());
    return r ? std::string() : r.error().full();
}

template <class T>
void check_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(text_outcome<T>(c.text), c.text_error) << "text: " << c.text;
        if (c.value_error) {
            EXPECT_EQ(value_outcome<T>(c.text), c.value_error) << "value: " << c.text;
        }
    }
}

template <class T>
T read_ok(std::string_view text) {
    auto r = read<T>(text);
    EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error().full());
    return r ? std::move(r).value() : T{};
}

template <class T>
T read_value_ok(std::string_view text) {
    auto r = read_value<T>(parse(text).value());
    EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error().full());
    return r ? std::move(r).value() : T{};
}

TEST(JsonMapping, SmallRecordsReadAndFail) {
    check_cases<Opponents>({
        {R"({"demon": true, "note": [1, {"a": null}]})", "", ""},
        {R"({"demon": true, "note": 1, "note": 2})", "", ""},
        {R"({"Demon": true})", "missing field `demon` at line 1 column 15", "missing field `demon`"},
        {R"({"demon": true, "demon": true})", "duplicate field `demon` at line 1 column 24", ""},
        {R"([false])", "", ""},
        {R"([])", "invalid length 0, expected struct Opponents with 1 element at line 1 column 2",
         "invalid length 0, expected struct Opponents with 1 element"},
        {R"([false, true])", "trailing characters at line 1 column 9",
         "invalid length 2, expected fewer elements in array"},
        {R"([false,])", "trailing comma at line 1 column 8", nullptr},
        {R"("x")", "invalid type: string \"x\", expected struct Opponents at line 1 column 3",
         "invalid type: string \"x\", expected struct Opponents"},
        {R"({"demon": 5, )", "invalid type: integer `5`, expected a boolean at line 1 column 11", nullptr},
        {R"({"demon": true} x)", "trailing characters at line 1 column 17", nullptr},
        {R"({"demon": false, "skip": [1, }]})", "expected value at line 1 column 30", nullptr},
    });
    check_cases<Recoil>({
        {R"({"velocity": [1, 2, 3]})", "", ""},
        {R"({"velocity": [1, 2]})", "invalid length 2, expected struct Vec3 at line 1 column 19",
         "invalid length 2, expected struct Vec3"},
        {R"({"velocity": [1, 2, 3, 4]})", "trailing characters at line 1 column 24",
         "invalid length 4, expected fewer elements in array"},
        {R"({"velocity": {"x": 1}})", "invalid type: map, expected struct Vec3 at line 1 column 14",
         "invalid type: map, expected struct Vec3"},
        {R"({"velocity": null})", "invalid type: null, expected struct Vec3 at line 1 column 17",
         "invalid type: null, expected struct Vec3"},
        {R"({"velocity": [1, "2", 3]})", "invalid type: string \"2\", expected f32 at line 1 column 20",
         "invalid type: string \"2\", expected f32"},
    });
    check_cases<Detour>({
        {R"({"path": [], "retry": 0.25})", "", ""},
        {R"({"path": [], "goal": null, "retry": 0.25})", "", ""},
        {R"({})", "missing field `path` at line 1 column 2", "missing field `path`"},
        {R"({"path": []})", "missing field `retry` at line 1 column 12", "missing field `retry`"},
        {R"([[], null, 0.5])", "", ""},
        {R"([[]])", "invalid length 1, expected struct Detour with 3 elements at line 1 column 4",
         "invalid length 1, expected struct Detour with 3 elements"},
        {R"({"path": [], "retry": "0.5"})", "invalid type: string \"0.5\", expected f32 at line 1 column 27",
         "invalid type: string \"0.5\", expected f32"},
        {R"({"path": [], "goal": nul, "retry": 0.5})", "expected ident at line 1 column 25", nullptr},
    });
    EXPECT_TRUE(read_ok<Opponents>(R"({"demon": true, "note": [1, {"a": null}]})").demon);
    EXPECT_FALSE(read_ok<Opponents>("[false]").demon);
    EXPECT_EQ(read_ok<Recoil>(R"({"velocity": [1, 2, 3]})").velocity, glm::vec3(1.0f, 2.0f, 3.0f));
    const Detour d = read_ok<Detour>(R"([[[1,2,3]], [4,5,6], 0.5])");
    EXPECT_EQ(d.path, std::vector<glm::vec3>{glm::vec3(1, 2, 3)});
    EXPECT_EQ(d.goal, glm::vec3(4, 5, 6));
    EXPECT_EQ(d.retry, 0.5f);
    EXPECT_FALSE(read_ok<Detour>(R"({"path": [], "goal": null, "retry": 0.25})").goal.has_value());
}

TEST(JsonMapping, NumbersByFieldType) {
    const char* shot = R"({"serial": %s, "position": [0,0,0], "direction": [0,0,0], "age": %s, "victim": %s})";
    struct Row {
        const char* serial;
        const char* age;
        const char* victim;
        const char* error;  // from a value tree
    };
    const Row rows[] = {
        {"4294967295", "5", "18446744073709551615", ""},
        {"4294967296", "0", "0", "invalid value: integer `4294967296`, expected u32"},
        {"-1", "0", "0", "invalid value: integer `-1`, expected u32"},
        {"7.5", "0", "0", "invalid type: floating point `7.5`, expected u32"},
        {"5.0", "0", "0", "invalid type: floating point `5.0`, expected u32"},
        {"1e3", "0", "0", "invalid type: floating point `1000.0`, expected u32"},
        {"-0", "0", "0", "invalid type: floating point `-0.0`, expected u32"},
        {"true", "0", "0", "invalid type: boolean `true`, expected u32"},
        {"1", "null", "0", "invalid type: null, expected f32"},
        {"1", "\"1\"", "0", "invalid type: string \"1\", expected f32"},
        {"1", "1e39", "0", ""},
        {"1", "0", "-1", "invalid value: integer `-1`, expected usize"},
        {"1", "0", "18446744073709551616", "invalid type: floating point `1.8446744073709552e19`, expected usize"},
    };
    for (const Row& row : rows) {
        char text[256];
        std::snprintf(text, sizeof text, shot, row.serial, row.age, row.victim);
        EXPECT_EQ(value_outcome<Shot>(text), row.error) << text;
        // From text the same message, followed by a position.
        const std::string from_text = text_outcome<Shot>(text);
        EXPECT_EQ(from_text.substr(0, std::string_view(row.error).size()), row.error) << text;
        if (*row.error) {
            EXPECT_NE(from_text.find(" at line 1 column "), std::string::npos) << from_text;
        }
    }
    EXPECT_EQ(read_ok<Shot>(std::string(R"({"serial":1,"position":[0,0,0],"direction":[0,0,0],"age":5,"victim":0})")).age, 5.0f);
    EXPECT_EQ(read_ok<Shot>(R"({"serial":1,"position":[0,0,0],"direction":[0,0,0],"age":1e39,"victim":0})").age,
              std::numeric_limits<float>::infinity());
    EXPECT_EQ(read_ok<Shot>(R"({"serial":1,"position":[0,0,0],"direction":[0,0,0],"age":-1e39,"victim":0})").age,
              -std::numeric_limits<float>::infinity());
    EXPECT_EQ(read_ok<Shot>(R"({"serial":1,"position":[0,0,0],"direction":[0,0,0],"age":0.1,"victim":0})").age, 0.1f);
    EXPECT_EQ(read_ok<Shot>(R"({"serial":1,"position":[0,0,0],"direction":[0,0,0],"age":0,"victim":7})").victim, Usize(7));

    check_cases<Critter>({
        {R"({"variant":0,"id":0,"lean":-128})", "", ""},
        {R"({"variant":0,"id":0,"lean":-129})", "invalid value: integer `-129`, expected i8 at line 1 column 31",
         "invalid value: integer `-129`, expected i8"},
        {R"({"variant":0,"id":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 20",
         "invalid value: integer `-1`, expected u64"},
    });
}

TEST(JsonMapping, ShotAndActorFollowTheConventions) {
    const char* full = R"({"serial":1,"position":[1,2,3],"direction":[0,0,1],"age":0.5,"victim":4,"x":[{}]})";
    check_cases<Shot>({
        {full, "", ""},
        {R"({"serial":1,"position":[1,2,3],"direction":[0,0,1],"age":0.5})",
         "missing field `victim` at line 1 column 61", "missing field `victim`"},
        {R"({"position":[1,2,3],"direction":[0,0,1],"age":0.5})", "missing field `serial` at line 1 column 50",
         "missing field `serial`"},
        {R"({"serial":1,"position":[1,2,3],"direction":7,"age":0.5})",
         "invalid type: integer `7`, expected struct Vec3 at line 1 column 44",
         "invalid type: integer `7`, expected struct Vec3"},
        // Text reads in document order, a value tree in key byte order.
        {R"({"direction":7,"age":null})", "invalid type: integer `7`, expected struct Vec3 at line 1 column 14",
         "invalid type: null, expected f32"},
        {R"([1, [0, 0, 0]])", "invalid length 2, expected struct Shot with 5 elements at line 1 column 14",
         "invalid length 2, expected struct Shot with 5 elements"},
        {R"([1,[0,0,0],[0,0,0],0.5,4,null])", "trailing characters at line 1 column 26",
         "invalid length 6, expected fewer elements in array"},
        {R"([1,[0,0,0],[0,0,0],0.5,4])", "", ""},
        {R"(true)", "invalid type: boolean `true`, expected struct Shot at line 1 column 4",
         "invalid type: boolean `true`, expected struct Shot"},
        {R"(7)", "invalid type: integer `7`, expected struct Shot at line 1 column 1",
         "invalid type: integer `7`, expected struct Shot"},
        {R"(1.5e300)", "invalid type: floating point `1.5e300`, expected struct Shot at line 1 column 7",
         "invalid type: floating point `1.5e300`, expected struct Shot"},
        {R"([1,[1,2,3,4]])", "trailing characters at line 1 column 11",
         "invalid length 4, expected fewer elements in array"},
    });
    const Shot s = read_ok<Shot>(full);
    EXPECT_EQ(s.serial, 1u);
    EXPECT_EQ(s.position, glm::vec3(1, 2, 3));
    EXPECT_EQ(s.victim, Usize(4));

    check_cases<Actor>({
        {R"({"spawned":true,"body":"Card","electric":1})", "", ""},
        {R"({"spawned":true,"body":"Card","flight":null})", "", ""},
        {R"([true,"Card"])", "invalid length 2, expected struct Actor with 4 elements at line 1 column 13",
         "invalid length 2, expected struct Actor with 4 elements"},
        {R"([true,"Card",null])", "", ""},
        {R"([true,"Card",{"height":2},3])", "", ""},
    });
    const Actor a = read_ok<Actor>(R"([true,"Jack",[2.5]])");
    EXPECT_EQ(a.body, Body::Jack);
    ASSERT_TRUE(a.flight.has_value());
    EXPECT_EQ(a.flight->height, 2.5f);
    EXPECT_EQ(a.electric, 0.0f);
}

TEST(JsonMapping, DefaultsOmissionsAndCollections) {
    // Absent keys take the member initialisers, not zero.
    const Critter fresh = read_value_ok<Critter>(R"({"variant":1,"id":2})");
    EXPECT_EQ(fresh.scale, 1.0f);
    EXPECT_EQ(fresh.team, Team::Red);
    EXPECT_EQ(fresh.variant, Usize(1));

    // Left out when zero, false, none, empty or default; the rest always written.
    EXPECT_EQ(write(fresh),
              R"({"last_seen":null,"variant":1,"scale":1.0,"id":2,"events":{},"gates":{},"tags":[],)"
              R"("run":[0,0.0],"pulse":[false,false],"lean":0})");
    Critter neg_zero = fresh;
    neg_zero.electric = -0.0f;
    EXPECT_EQ(write(neg_zero), write(fresh));

    Critter c = fresh;
    c.electric = 0.5f;
    c.waiting = true;
    c.sight = std::numeric_limits<float>::infinity();
    c.marks = {-1, 2};
    c.events = {{"b", 2.0}, {"a", 0.1}};
    c.gates = {{10, true}, {9, false}};
    c.tags = {"z", "a"};
    c.run = {3, 0.25f};
    c.pulse = {true, false};
    c.lean = -3;
    c.team = Team::Blue;
    const std::string text = write(c);
    EXPECT_EQ(text,
              R"({"electric":0.5,"waiting":true,"sight":null,"last_seen":null,"variant":1,"scale":1.0,"id":2,)"
              R"("marks":[-1,2],"events":{"a":0.1,"b":2.0},"gates":{"9":false,"10":true},"tags":["a","z"],)"
              R"("run":[3,0.25],"pulse":[true,false],"lean":-3,"team":"Blue"})");
    // Through a value tree: keys in byte order, integer map keys sorted as text.
    EXPECT_EQ(to_text(to_value(c)),
              R"({"electric":0.5,"events":{"a":0.1,"b":2.0},"gates":{"10":true,"9":false},"id":2,)"
              R"("last_seen":null,"lean":-3,"marks":[-1,2],"pulse":[true,false],"run":[3,0.25],"scale":1.0,)"
              R"("sight":null,"tags":["a","z"],"team":"Blue","variant":1,"waiting":true})");

    // An empty array: the first field without a default decides the count.
    check_cases<Critter>({
        {"[]", "invalid length 3, expected struct Critter with 15 elements at line 1 column 2",
         "invalid length 3, expected struct Critter with 15 elements"},
        {"[0,false,null,null,1,1.0,2]", "", ""},
        {R"({"variant":0,"id":0,"gates":{"9x":true}})", "expected key to be a number in quotes at line 1 column 34",
         "expected key to be a number in quotes"},
        {R"({"variant":0,"id":0,"gates":{"-1":true}})", "invalid value: integer `-1`, expected u64 at line 1 column 34",
         "invalid value: integer `-1`, expected u64"},
        {R"({"variant":0,"id":0,"gates":{"1.5":true}})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 35",
         "invalid type: floating point `1.5`, expected u64"},
        {R"({"variant":0,"id":0,"gates":{"":true}})", "expected key to be a number in quotes at line 1 column 32",
         "expected key to be a number in quotes"},
        {R"({"variant":0,"id":0,"run":[1]})", "invalid length 1, expected a tuple of size 2 at line 1 column 29",
         "invalid length 1, expected a tuple of size 2"},
        {R"({"variant":0,"id":0,"run":[1,2.5,3]})", "trailing characters at line 1 column 34",
         "invalid length 3, expected fewer elements in array"},
        {R"({"variant":0,"id":0,"run":5})", "invalid type: integer `5`, expected a tuple of size 2 at line 1 column 27",
         "invalid type: integer `5`, expected a tuple of size 2"},
        {R"({"variant":0,"id":0,"pulse":[true]})", "invalid length 1, expected an array of length 2 at line 1 column 34",
         "invalid length 1, expected an array of length 2"},
        {R"({"variant":0,"id":0,"pulse":[1,0]})", "invalid type: integer `1`, expected a boolean at line 1 column 30",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"variant":0,"id":0,"marks":{}})", "invalid type: map, expected a sequence at line 1 column 29",
         "invalid type: map, expected a sequence"},
        {R"({"variant":0,"id":0,"events":[]})", "invalid type: sequence, expected a map at line 1 column 30",
         "invalid type: sequence, expected a map"},
        {R"({"variant":0,"id":0,"electric":null})", "invalid type: null, expected f32 at line 1 column 35",
         "invalid type: null, expected f32"},
    });
    // A nested record's absent keys take its own defaults; an absent record
    // keeps the holder's.
    EXPECT_EQ(read_ok<Pen>(R"({"critter":{"variant":0,"id":0}})").critter.scale, 1.0f);
    EXPECT_EQ(read_value_ok<Pen>(R"({"critter":{"variant":0,"id":0}})").critter.scale, 1.0f);
    EXPECT_EQ(read_ok<Pen>("{}").critter.scale, 7.0f);

    const Critter read_back = read_ok<Critter>(R"({"variant":0,"id":0,"tags":["b","a","b"],"events":{"x":1,"x":2}})");
    EXPECT_EQ(read_back.tags, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(read_back.events.at("x"), 2.0);
}

TEST(JsonMapping, BytesAndTextReadAlike) {
    for (std::string_view text : {R"({"velocity": [1, 2, 3]})", "{\n \"velocity\": [1, 2]\n}"}) {
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        auto from_text = read<Recoil>(text);
        auto from_bytes = read<Recoil>(bytes);
        ASSERT_EQ(from_text.has_value(), from_bytes.has_value()) << text;
        if (from_text) {
            EXPECT_EQ(*from_text, *from_bytes);
        } else {
            EXPECT_EQ(from_text.error().full(), from_bytes.error().full());
        }
    }
    EXPECT_EQ(text_outcome<Recoil>("{\n \"velocity\": [1, 2]\n}"),
              "invalid length 2, expected struct Vec3 at line 2 column 19");
}

TEST(JsonMapping, FloatsWrittenPerWidthAndNonFiniteAsNull) {
    Recoil r{glm::vec3(0.1f, std::numeric_limits<float>::quiet_NaN(), 45.0f)};
    EXPECT_EQ(write(r), R"({"velocity":[0.1,null,45.0]})");
    EXPECT_EQ(to_text(to_value(r)), R"({"velocity":[0.10000000149011612,null,45.0]})");
    EXPECT_EQ(text_outcome<Recoil>(write(r)), "invalid type: null, expected f32 at line 1 column 21");
    EXPECT_EQ(value_outcome<Recoil>(write(r)), "invalid type: null, expected f32");

    // Both texts of a 32-bit float read back to the same float.
    Recoil ok{glm::vec3(0.1f, 0.008333334f, -1e-7f)};
    EXPECT_EQ(read_ok<Recoil>(write(ok)), ok);
    EXPECT_EQ(read_ok<Recoil>(to_text(to_value(ok))), ok);

    Critter c;
    c.last_seen = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(to_value(c).as_object()->find("last_seen")->kind(), Kind::Null);
}

TEST(JsonMapping, UnitEnums) {
    check_cases<Body>({
        {R"("Card")", "", ""},
        {R"({"Card": null})", "", ""},
        {R"({"Card": 1})", "invalid type: integer `1`, expected unit at line 1 column 10",
         "invalid type: integer `1`, expected unit"},
        {R"({})", "invalid value: map, expected map with a single key at line 1 column 2",
         "invalid value: map, expected map with a single key"},
        {R"({"Card": null, "Basic": null})", "expected value at line 1 column 14",
         "invalid value: map, expected map with a single key"},
        {R"("card")", "unknown variant `card`, expected one of `Basic`, `Card`, `Jack` at line 1 column 6",
         "unknown variant `card`, expected one of `Basic`, `Card`, `Jack`"},
        {R"({"card": null})", "unknown variant `card`, expected one of `Basic`, `Card`, `Jack` at line 1 column 8",
         "unknown variant `card`, expected one of `Basic`, `Card`, `Jack`"},
        {R"(1)", "invalid type: integer `1`, expected string or map at line 1 column 1",
         "invalid type: integer `1`, expected string or map"},
        {R"(null)", "invalid type: null, expected string or map at line 1 column 4",
         "invalid type: null, expected string or map"},
        {R"(["Card"])", "invalid type: sequence, expected string or map at line 1 column 1",
         "invalid type: sequence, expected string or map"},
    });
    check_cases<Team>({{R"("x")", "unknown variant `x`, expected `Blue` or `Red` at line 1 column 3",
                        "unknown variant `x`, expected `Blue` or `Red`"}});
    check_cases<Solo>({{R"("x")", "unknown variant `x`, expected `Only` at line 1 column 3",
                        "unknown variant `x`, expected `Only`"}});
    EXPECT_EQ(read_ok<Body>(R"({"Jack":null})"), Body::Jack);
    EXPECT_EQ(write(Body::Card), R"("Card")");
    EXPECT_EQ(to_value(Team::Blue), Value("Blue"));
}

TEST(JsonMapping, ExternallyTaggedDataEnums) {
    check_cases<Effect>({
        {R"("Always")", "", ""},
        {R"({"Always":null})", "", ""},
        {R"({"Equip":3})", "", ""},
        {R"("Equip")", "invalid type: unit variant, expected newtype variant at line 1 column 7",
         "invalid type: unit variant, expected newtype variant"},
        {R"("Entity")", "invalid type: unit variant, expected tuple variant at line 1 column 8",
         "invalid type: unit variant, expected tuple variant"},
        {R"("Door")", "invalid type: unit variant, expected struct variant at line 1 column 6",
         "invalid type: unit variant, expected struct variant"},
        {R"({"Equip":256})", "invalid value: integer `256`, expected u8 at line 1 column 12",
         "invalid value: integer `256`, expected u8"},
        {R"({"Entity":[12,"Card"]})", "", ""},
        {R"({"Entity":[12]})", "invalid length 1, expected tuple variant Effect::Entity with 2 elements at line 1 column 14",
         "invalid length 1, expected tuple variant Effect::Entity with 2 elements"},
        {R"({"Entity":[12,"Card",1]})", "trailing characters at line 1 column 22",
         "invalid length 3, expected fewer elements in array"},
        {R"({"Entity":{"id":12}})", "invalid type: map, expected tuple variant Effect::Entity at line 1 column 11",
         "invalid type: map, expected tuple variant Effect::Entity"},
        {R"({"Door":{"id":12,"open":true,"locked":false}})", "", ""},
        {R"({"Door":[12,true,false]})", "", "invalid type: sequence, expected struct variant Effect::Door"},
        {R"({"Door":[12]})", "invalid length 1, expected struct variant Effect::Door with 3 elements at line 1 column 12",
         nullptr},
        {R"({"Door":{"id":12,"open":true}})", "missing field `locked` at line 1 column 29", "missing field `locked`"},
        {R"({"Door":5})", "invalid type: integer `5`, expected struct variant Effect::Door at line 1 column 9",
         "invalid type: integer `5`, expected struct variant Effect::Door"},
        {R"({"Fire":{"serial":1,"position":[0,0,0],"direction":[0,0,0],"age":0,"victim":0}})", "", ""},
        {R"({"Fire":5})", "invalid type: integer `5`, expected struct Shot at line 1 column 9",
         "invalid type: integer `5`, expected struct Shot"},
        {R"({"Nope":1})", "unknown variant `Nope`, expected one of `Always`, `Equip`, `Entity`, `Door`, `Fire` at line 1 column 8",
         "unknown variant `Nope`, expected one of `Always`, `Equip`, `Entity`, `Door`, `Fire`"},
        {R"({"Equip":3,"Door":1})", "expected value at line 1 column 11",
         "invalid value: map, expected map with a single key"},
        {R"(true)", "invalid type: boolean `true`, expected string or map at line 1 column 4",
         "invalid type: boolean `true`, expected string or map"},
    });
    EXPECT_EQ(std::get<Entity>(read_ok<Effect>(R"({"Entity":[12,"Card"]})")), (Entity{12, Body::Card}));
    EXPECT_EQ(std::get<Equip>(read_ok<Effect>(R"({"Equip":3})")).slot, 3);

    const Effect door = Door{12, true, false};
    EXPECT_EQ(write(door), R"({"Door":{"id":12,"open":true,"locked":false}})");
    EXPECT_EQ(to_text(to_value(door)), R"({"Door":{"id":12,"locked":false,"open":true}})");
    EXPECT_EQ(write(Effect(Always{})), R"("Always")");
    EXPECT_EQ(write(Effect(Equip{3})), R"({"Equip":3})");
    EXPECT_EQ(write(Effect(Entity{12, Body::Card})), R"({"Entity":[12,"Card"]})");
    EXPECT_EQ(to_text(to_value(Effect(Entity{12, Body::Card}))), R"({"Entity":[12,"Card"]})");
}

TEST(JsonMapping, InternallyTaggedEnums) {
    check_cases<FromGuest>({
        {R"({"type":"Seen","epoch":3,"tick":120})", "", ""},
        {R"({"epoch":3,"tick":120,"type":"Seen"})", "", ""},
        {R"(["Seen",3,120])", "", ""},
        {R"(["Leave"])", "", ""},
        {R"({"type":"Leave"})", "", ""},
        {R"({"type":"Seen","epoch":3,"tick":120,"x":1})",
         "unknown field `x`, expected `epoch` or `tick` at line 1 column 42", "unknown field `x`, expected `epoch` or `tick`"},
        {R"({"type":"Seen","epoch":3,"epoch":3,"tick":1})", "duplicate field `epoch` at line 1 column 44", nullptr},
        {R"({"type":"Seen","type":"Seen","epoch":3,"tick":1})", "duplicate field `type` at line 1 column 48", nullptr},
        {R"({"epoch":3})", "missing field `type` at line 1 column 11", "missing field `type`"},
        {R"({"type":"Seen","epoch":3})", "missing field `tick` at line 1 column 25", "missing field `tick`"},
        {R"({"type":"Bye"})", "unknown variant `Bye`, expected one of `Join`, `Seen`, `Leave` at line 1 column 14",
         "unknown variant `Bye`, expected one of `Join`, `Seen`, `Leave`"},
        {R"({"type":3})", "invalid type: integer `3`, expected variant identifier at line 1 column 10",
         "invalid type: integer `3`, expected variant identifier"},
        {R"(["Seen",3])", "invalid length 1, expected struct variant FromGuest::Seen with 2 elements at line 1 column 10",
         "invalid length 1, expected struct variant FromGuest::Seen with 2 elements"},
        {R"(5)", "invalid type: integer `5`, expected internally tagged enum FromGuest at line 1 column 1",
         "invalid type: integer `5`, expected internally tagged enum FromGuest"},
        {R"({"type":"Seen","epoch":3,"tick":1)", "EOF while parsing an object at line 1 column 33", nullptr},
    });
    EXPECT_EQ(std::get<Seen>(read_ok<FromGuest>(R"({"tick":120,"type":"Seen","epoch":3})")), (Seen{3, 120}));
    EXPECT_EQ(write(FromGuest(Seen{3, 120})), R"({"type":"Seen","epoch":3,"tick":120})");
    EXPECT_EQ(to_text(to_value(FromGuest(Seen{3, 120}))), R"({"epoch":3,"tick":120,"type":"Seen"})");
    EXPECT_EQ(write(FromGuest(Leave{})), R"({"type":"Leave"})");
}

TEST(JsonMapping, StrictRecordsRefuseUnknownKeys) {
    check_cases<Hello>({
        {R"({"version":1,"name":"a"})", "", ""},
        {R"({"version":1,"name":"a","extra":0})", "unknown field `extra`, expected `version` or `name` at line 1 column 32",
         "unknown field `extra`, expected `version` or `name`"},
        {R"({"Version":1})", "unknown field `Version`, expected `version` or `name` at line 1 column 11",
         "unknown field `Version`, expected `version` or `name`"},
    });
    check_cases<Nothing>({
        {R"({})", "", ""},
        {R"([])", "", ""},
        {R"({"a":1})", "unknown field `a`, there are no fields at line 1 column 5", "unknown field `a`, there are no fields"},
    });
}

Holder sample_holder() {
    Holder h;
    h.effect = Door{7, false, true};
    h.more = {Always{}, Equip{2}, Entity{1, Body::Jack},
              Shot{9, glm::vec3(0.1f, -2.5f, 1e13f), glm::vec3(0, 0, 1), 0.008333334f, Usize(3)}};
    h.team = Team::Blue;
    h.extra = parse(R"({"b":[1,-2,3.5,"\u0001"],"a":{}})").value();
    return h;
}

TEST(JsonMapping, RoundTripsAreExact) {
    const Holder h = sample_holder();
    const std::string text = write(h);
    EXPECT_EQ(text,
              R"({"effect":{"Door":{"id":7,"open":false,"locked":true}},"more":["Always",{"Equip":2},)"
              R"({"Entity":[1,"Jack"]},{"Fire":{"serial":9,"position":[0.1,-2.5,1e13],"direction":[0.0,0.0,1.0],)"
              R"("age":0.008333334,"victim":3}}],"team":"Blue","extra":{"a":{},"b":[1,-2,3.5,"\u0001"]}})");
    // text -> record -> text
    const Holder back = read_ok<Holder>(text);
    EXPECT_EQ(back, h);
    EXPECT_EQ(write(back), text);
    // record -> value -> canonical text -> value -> record
    const Value v = to_value(h);
    const std::string canonical = to_text(v);
    const Value reparsed = parse(canonical).value();
    EXPECT_EQ(reparsed, v);
    EXPECT_EQ(to_text(reparsed), canonical);
    EXPECT_EQ(read_value_ok<Holder>(canonical), h);
    // The same record read from pretty text.
    EXPECT_EQ(read_ok<Holder>(write_pretty(h)), h);
}

TEST(JsonMapping, CanonicalTextAndItsDigestArePinned) {
    // Pinned: a change here changes every save checksum.
    const Value v = to_value(sample_holder());
    const std::string canonical = to_text(v);
    EXPECT_EQ(canonical,
              R"({"effect":{"Door":{"id":7,"locked":true,"open":false}},"extra":{"a":{},"b":[1,-2,3.5,"\u0001"]},)"
              R"("more":["Always",{"Equip":2},{"Entity":[1,"Jack"]},{"Fire":{"age":0.008333333767950535,)"
              R"("direction":[0.0,0.0,1.0],"position":[0.10000000149011612,-2.5,9999999827968.0],"serial":9,)"
              R"("victim":3}}],"team":"Blue"})");
    auto digest = sha256_hex(canonical);
    ASSERT_TRUE(digest);
    EXPECT_EQ(*digest, "3d179461172bf5ed1c773e01cd95e312d3b21b350acc490e85b40de436add0ef");
}

TEST(JsonMapping, PrettyRecordText) {
    Actor a{true, Body::Card, Flight{2.0f}, 0.0f};
    EXPECT_EQ(write_pretty(a),
              "{\n  \"spawned\": true,\n  \"body\": \"Card\",\n  \"flight\": {\n    \"height\": 2.0\n  },\n"
              "  \"electric\": 0.0\n}");
    Detour d;
    EXPECT_EQ(write_pretty(d, "\t"), "{\n\t\"path\": [],\n\t\"goal\": null,\n\t\"retry\": 0.0\n}");
}

}  // namespace
}  // namespace orr::json
