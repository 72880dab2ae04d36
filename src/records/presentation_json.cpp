#include "records/presentation_json.hpp"

namespace orr {

void snapshot_character(const Presentation& presentation, std::string& out) { out += json::write(presentation); }

void write_character_snapshot_pretty(const Presentation& presentation, std::string& out) {
    out += json::write_pretty(presentation);
}

json::Value presentation_to_value(const Presentation& presentation) { return json::to_value(presentation); }

Result<Presentation> read_presentation_json(std::string_view text) { return json::read<Presentation>(text); }

Result<Presentation> presentation_from_value(const json::Value& value) { return json::read_value<Presentation>(value); }

}  // namespace orr
