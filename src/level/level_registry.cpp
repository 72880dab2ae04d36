#include "level/level_registry.hpp"

#include <array>
#include <utility>

#include "campaign/campaign_table.hpp"

namespace orr {
namespace {

// Until a level's own code arrives its controller only knows its map and
// saves an empty state.
class StubLevelController final : public interaction::LevelControllerOf<StubLevelController> {
public:
    explicit StubLevelController(std::string_view map) : map_(map) {}

    std::string_view map_name() const override { return map_; }
    Result<void> update(float, const BspMap&, const CollisionWorld&, interaction::CoopPlayers&,
                        const interaction::ControllerContext&) override {
        return {};
    }
    Result<interaction::SkipAnswer> skip_cinematic(Player&, const BspMap&, story::StoryRuntime&) override {
        return interaction::SkipAnswer{};
    }
    json::Object save_state() const override {
        json::Object state;
        state.insert("version", json::Value(std::uint64_t{1}));
        return state;
    }

private:
    std::string_view map_;
};

struct Row {
    std::string_view map;
    std::optional<std::uint64_t> id_base;
    bool art;
};

constexpr std::array<Row, 29> ROWS{{
    {"potears2", 6'900'000, true},    {"utemple", std::nullopt, true},  {"garden1", 7'200'000, true},
    {"garden2", 7'300'000, true},     {"garden3", 7'400'000, true},     {"garden4", 7'500'000, true},
    {"centipede1", 7'600'000, true},  {"centipede2", 7'700'000, true},  {"wforest", 7'800'000, true},
    {"wchess1", 7'900'000, true},     {"wchess2", 8'000'000, true},     {"rchess1", 8'100'000, true},
    {"funhouse", 8'200'000, true},    {"hatter1", 8'300'000, true},     {"hatter2", 8'400'000, true},
    {"jlair1", 8'500'000, true},      {"jlair2", 8'600'000, true},      {"wforest-return", 8'700'000, true},
    {"hedge1", std::nullopt, false},  {"tower1", std::nullopt, true},   {"hedge2", 9'000'000, true},
    {"tower2", std::nullopt, true},   {"hedge3", std::nullopt, false},  {"tower3", std::nullopt, true},
    {"grounds1", 9'400'000, true},    {"grounds2", 9'500'000, true},    {"facade", std::nullopt, true},
    {"keep", 9'700'000, true},        {"qlair", 9'800'000, true},
}};

// The forest's return visit (entered through the campaign's return spot) has
// a module of its own; every other module serves its map's other visits.
template <std::size_t I>
bool stub_matches(std::string_view map, std::optional<std::string_view> entrance) {
    constexpr std::string_view own = ROWS[I].map;
    if (own == "wforest-return") return map == "wforest" && is_return_entry(map, entrance);
    return map == own && !is_return_entry(map, entrance);
}

template <std::size_t I>
Result<std::unique_ptr<interaction::LevelController>> stub_create(AssetPack&, const std::vector<MapEntity>&,
                                                                  std::string_view, std::optional<std::string_view>) {
    return std::unique_ptr<interaction::LevelController>(std::make_unique<StubLevelController>(ROWS[I].map));
}

bool claims_nothing(std::string_view, const MapEntity&) { return false; }
bool claims_no_npc(std::string_view, std::string_view) { return false; }

std::string_view entity_value(const MapEntity& entity, std::string_view key) {
    const auto found = entity.find(key);
    return found == entity.end() ? std::string_view() : std::string_view(found->second);
}

// The grounds' doors and scripted objects that are brush models of the map.
bool grounds1_claims_door(std::string_view, const MapEntity& door) {
    const std::string_view classname = entity_value(door, "classname");
    return (classname == "func_door" || classname == "script_object") && entity_value(door, "model").starts_with('*');
}

bool jlair2_claims_npc(std::string_view, std::string_view spawn) {
    return spawn == "c_gryphon" || spawn == "c_jabberwock" || spawn == "altar_eyestaff_eye";
}

bool grounds1_claims_npc(std::string_view kind, std::string_view spawn) {
    return spawn == "c_gryphon" || spawn == "c_jabberwock" || kind == "cat" || kind == "gnome" || kind == "dead_guard";
}
Result<std::unique_ptr<LevelArt>> plain_art(AssetPack&) { return std::make_unique<LevelArt>(); }

template <std::size_t I>
constexpr LevelModule stub_module() {
    return LevelModule{.id_base = ROWS[I].id_base,
                       .map = ROWS[I].map,
                       .matches = &stub_matches<I>,
                       .create = &stub_create<I>,
                       .claims_door = ROWS[I].map == "grounds1" ? &grounds1_claims_door : &claims_nothing,
                       .claims_npc = ROWS[I].map == "jlair2"     ? &jlair2_claims_npc
                                     : ROWS[I].map == "grounds1" ? &grounds1_claims_npc
                                                                 : &claims_no_npc,
                       .art = ROWS[I].art ? &plain_art : nullptr};
}

template <std::size_t... I>
constexpr std::array<LevelModule, sizeof...(I)> stub_modules(std::index_sequence<I...>) {
    return {stub_module<I>()...};
}

const std::array<LevelModule, 29> MODULES = stub_modules(std::make_index_sequence<29>());

}  // namespace

const std::span<const LevelModule> LEVEL_MODULES{MODULES};

const CheckCommand* find_level_check(std::span<const LevelModule> modules, std::string_view argument) {
    for (const LevelModule& module : modules) {
        for (const CheckCommand& check : module.checks) {
            if (check.option == argument) return &check;
        }
    }
    return nullptr;
}

bool module_serves(const LevelModule& module, std::string_view map, const StartSpotLookup& start_spot_of) {
    if (module.matches(map, std::nullopt)) return true;
    if (!start_spot_of) return false;
    auto spot = start_spot_of(map);
    return spot && module.matches(map, *spot);
}

}  // namespace orr
