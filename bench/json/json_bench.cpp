// Reading and writing a ~1 MiB document of records through the typed mapping,
// beside nlohmann::json doing the same work on the same text (parse and
// convert into the same structs; convert and dump).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/json/glm.hpp"
#include "core/json/mapping.hpp"

namespace {

enum class Phase : std::uint8_t { Idle, Chase, Attack, Flee };

struct Blast {
    glm::vec3 origin{0.0f};
    float age = 0.0f;
    bool operator==(const Blast&) const = default;
};

struct Creature {
    std::uint64_t id = 0;
    std::string model;
    Phase phase = Phase::Idle;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float yaw = 0.0f;
    float health = 0.0f;
    double clock = 0.0;
    bool active = false;
    std::optional<float> sight;
    std::vector<Blast> blasts;
    std::uint32_t flags = 0;
    bool operator==(const Creature&) const = default;
};

struct World {
    std::uint32_t version = 0;
    std::vector<Creature> creatures;
    bool operator==(const World&) const = default;
};

World make_world(std::size_t target_bytes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-5000.0f, 5000.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    World w;
    w.version = 3;
    std::size_t bytes = 0;
    for (std::uint64_t i = 0; bytes < target_bytes; ++i) {
        Creature c;
        c.id = 100000 + i;
        c.model = "models/creature_" + std::to_string(i % 17) + ".tik";
        c.phase = static_cast<Phase>(i % 4);
        c.position = glm::vec3(pos(rng), pos(rng), pos(rng));
        c.velocity = glm::vec3(unit(rng) * 300.0f, unit(rng), -unit(rng) * 20.0f);
        c.yaw = unit(rng) * 360.0f;
        c.health = std::floor(unit(rng) * 100.0f);
        c.clock = unit(rng) * 1000.0;
        c.active = (i % 3) != 0;
        if (i % 2) c.sight = 512.0f + unit(rng);
        for (std::uint64_t b = 0; b < i % 4; ++b) c.blasts.push_back({glm::vec3(pos(rng), pos(rng), 0.0f), unit(rng)});
        c.flags = static_cast<std::uint32_t>(i * 2654435761u);
        bytes += orr::json::write(c).size() + 1;
        w.creatures.push_back(std::move(c));
    }
    return w;
}

// nlohmann conversions of the same structs.
}  // namespace

template <>
struct nlohmann::adl_serializer<glm::vec3> {
    static void to_json(nlohmann::json& j, const glm::vec3& v) { j = nlohmann::json::array({v.x, v.y, v.z}); }
    static void from_json(const nlohmann::json& j, glm::vec3& v) {
        v = glm::vec3(j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>());
    }
};

namespace {

NLOHMANN_JSON_SERIALIZE_ENUM(Phase, {{Phase::Idle, "Idle"}, {Phase::Chase, "Chase"}, {Phase::Attack, "Attack"},
                                     {Phase::Flee, "Flee"}})
void to_json(nlohmann::json& j, const Blast& b) { j = nlohmann::json{{"origin", b.origin}, {"age", b.age}}; }
void from_json(const nlohmann::json& j, Blast& b) {
    j.at("origin").get_to(b.origin);
    j.at("age").get_to(b.age);
}
void to_json(nlohmann::json& j, const Creature& c) {
    j = nlohmann::json{{"id", c.id},           {"model", c.model},   {"phase", c.phase},   {"position", c.position},
                       {"velocity", c.velocity}, {"yaw", c.yaw},     {"health", c.health}, {"clock", c.clock},
                       {"active", c.active},     {"blasts", c.blasts}, {"flags", c.flags}};
    j["sight"] = c.sight ? nlohmann::json(*c.sight) : nlohmann::json(nullptr);
}
void from_json(const nlohmann::json& j, Creature& c) {
    j.at("id").get_to(c.id);
    j.at("model").get_to(c.model);
    j.at("phase").get_to(c.phase);
    j.at("position").get_to(c.position);
    j.at("velocity").get_to(c.velocity);
    j.at("yaw").get_to(c.yaw);
    j.at("health").get_to(c.health);
    j.at("clock").get_to(c.clock);
    j.at("active").get_to(c.active);
    const auto& s = j.at("sight");
    if (s.is_null()) c.sight.reset();
    else c.sight = s.get<float>();
    j.at("blasts").get_to(c.blasts);
    j.at("flags").get_to(c.flags);
}
void to_json(nlohmann::json& j, const World& w) { j = nlohmann::json{{"version", w.version}, {"creatures", w.creatures}}; }
void from_json(const nlohmann::json& j, World& w) {
    j.at("version").get_to(w.version);
    j.at("creatures").get_to(w.creatures);
}

}  // namespace

template <>
struct orr::json::Enum<Phase> {
    static constexpr std::array<std::string_view, 4> names{"Idle", "Chase", "Attack", "Flee"};
};
template <>
struct orr::json::Record<Blast> {
    static constexpr std::string_view name = "Blast";
    static constexpr auto fields = std::tuple{required("origin", &Blast::origin), required("age", &Blast::age)};
};
template <>
struct orr::json::Record<Creature> {
    static constexpr std::string_view name = "Creature";
    static constexpr auto fields = std::tuple{
        required("id", &Creature::id),         required("model", &Creature::model),
        required("phase", &Creature::phase),   required("position", &Creature::position),
        required("velocity", &Creature::velocity), required("yaw", &Creature::yaw),
        required("health", &Creature::health), required("clock", &Creature::clock),
        required("active", &Creature::active), optional("sight", &Creature::sight),
        defaulted("blasts", &Creature::blasts), required("flags", &Creature::flags),
    };
};
template <>
struct orr::json::Record<World> {
    static constexpr std::string_view name = "World";
    static constexpr auto fields = std::tuple{required("version", &World::version),
                                              required("creatures", &World::creatures)};
};

namespace {

const World& world() {
    static const World w = make_world(1 << 20);
    return w;
}
const std::string& document() {
    static const std::string text = orr::json::write(world());
    return text;
}

void BM_Ours_Read(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto w = orr::json::read<World>(text);
        if (!w) state.SkipWithError(w.error().full().c_str());
        benchmark::DoNotOptimize(w);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Nlohmann_Read(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        World w = nlohmann::json::parse(text).get<World>();
        benchmark::DoNotOptimize(w);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Ours_Write(benchmark::State& state) {
    const World& w = world();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = orr::json::write(w);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_Nlohmann_Write(benchmark::State& state) {
    const World& w = world();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = nlohmann::json(w).dump();
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// The value trees alone: parse text into a tree, and print a tree.
void BM_Ours_ParseTree(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto v = orr::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Nlohmann_ParseTree(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto v = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Ours_PrintTree(benchmark::State& state) {
    const orr::json::Value v = orr::json::parse(document()).value();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = orr::json::to_text(v);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_Nlohmann_PrintTree(benchmark::State& state) {
    const nlohmann::json v = nlohmann::json::parse(document());
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = v.dump();
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

}  // namespace

BENCHMARK(BM_Ours_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_Write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_ParseTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_ParseTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_PrintTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_PrintTree)->Unit(benchmark::kMillisecond);
