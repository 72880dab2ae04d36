// fuzz-libs: orr_decorations orr_sky_sequence orr_environment
// fuzz-seeds: level-script
// Reads arbitrary level-script text the ways the map load does: the
// decoration statements, the distance fog, the sky and fog sequences of each
// rule kind and the sky pieces. No crash; every statement's name and method
// keep their forms, every number read is finite, every path speed lies in
// the accepted range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "decorations/script_statements.hpp"
#include "environment/map_environment.hpp"
#include "sky_sequence/script_text.hpp"
#include "sky_sequence/sky_pieces.hpp"
#include "sky_sequence/sky_sequence.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orr;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ScriptFileStatements file = read_script_statements(text);
    for (const auto& [name, statements] : file.statements) {
        require(!name.empty());
        for (char c : name) require(name_character(c));
        for (const ScriptStatement& s : statements)
            for (char c : s.method) require(!(c >= 'A' && c <= 'Z'));
    }
    if (const auto fog = scan_distance_fog(text)) require(std::isfinite(fog->w) && fog->w > 0.0f);
    for (const std::string_view key : {"fadefog", "setfarplane"})
        if (const auto numbers = read_script_numbers(text, key))
            for (float v : *numbers) require(std::isfinite(v));
    (void)collect_trigger_gates(text);
    (void)script_function_body(text, "main");

    const std::vector<MapEntity> entities = {
        MapEntity{{"targetname", "sky_camera1"}, {"origin", "1 2 3"}},
        MapEntity{{"targetname", "sky_lava"}, {"origin", "0 0 0"}},
        MapEntity{{"targetname", "p"}, {"origin", "0 0 0"}, {"target", "q"}, {"thread", "main"}},
        MapEntity{{"targetname", "q"}, {"origin", "1 0 0"}, {"target", "p"}, {"speed", "2"}},
    };
    static constexpr FogFadeRow FADES[] = {{"Fog", "Fog"}};
    static constexpr NamedViewpointRow ROWS[] = {{"Lava", "sky_lava"}};
    const SkySequenceRule rules[] = {{"a", SkyViewpointCycle{"main", "change_to_sky", 7}},
                                     {"b", SkyFogFades{"World_Init", FADES}},
                                     {"c", SkyNamedViewpoints{ROWS, "sky_lava", true}}};
    for (const SkySequenceRule& rule : rules) {
        auto state = build_sky_sequences(text, entities, rule.map, &rule);
        if (!state) continue;
        for (const auto& [name, trigger] : state->triggers) fire_sky_trigger(*state, name);
        advance_sky_fade(*state, 0.5f);
    }
    if (auto pieces = build_sky_pieces(text, entities))
        for (const auto& [name, piece] : *pieces)
            for (const SkyPathNode& node : piece.path) require(node.inverse_speed >= 0.01f);
    return 0;
}
