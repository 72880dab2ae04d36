#include "records/presentation_json.hpp"

namespace orr {

void snapshot_character(const Presentation& presentation, std::string& out) { out += json::write(presentation); }

void write_character_snapshot_pretty(const Presentation& presentation, std::string& out) {
    out += json::write_pretty(presentation);
}

json::Value presentation_to_value(const Presentation& presentation) { return json::to_value(presentation); }

Result<Presentation> read_presentation_json(std::string_view text) { return json::read<Presentation>(text); }

Result<Presentation> presentation_from_value(const json::Value& value) { return json::read_value<Presentation>(value); }

std::string write_body_json(const Body& body) { return json::write(body); }

Result<Body> read_body_json(std::string_view text) { return json::read<Body>(text); }

void write_weapon_capture_pretty(const WeaponCaptureFull& capture, std::string& out) {
    out += json::write_pretty(capture);
}

void write_weapon_capture_pretty(const WeaponCaptureBasic& capture, std::string& out) {
    out += json::write_pretty(capture);
}

void write_toy_record(json::Writer& w, const json::Value& value, std::span<const ToyKey> keys) {
    const json::Object* object = value.as_object();
    if (!object) {
        w.value(value);
        return;
    }
    w.begin_object();
    for (const ToyKey& k : keys) {
        if (const json::Value* v = object->find(k.key)) {
            w.key(k.key);
            w.value(*v);
        }
    }
    w.end_object();
}

}  // namespace orr
