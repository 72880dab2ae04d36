// The demo pack's menu assets as in-memory pack entries, from the same
// manifest lines the fixture writer expands, with the interface bundle.
#pragma once

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixturepack/image.hpp"
#include "fixturepack/menu_assets.hpp"
#include "fixturepack/wav.hpp"
#include "materials/test_pack.hpp"
#include "ui/test_font.hpp"

namespace orr::test {

inline std::string fixture_text(const std::string& name) {
    std::ifstream in(std::string(ORR_FIXTURE_ROOT) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline fixturepack::Rgba rgba_of(std::string_view text) {
    fixturepack::Rgba c{0, 0, 0, 255};
    std::size_t i = 0;
    for (std::size_t start = 0; i < 4 && start <= text.size(); ++i) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        int v = 0;
        std::from_chars(text.data() + start, text.data() + comma, v);
        c[i] = static_cast<std::uint8_t>(v);
        start = comma + 1;
    }
    return c;
}

inline std::uint32_t u32_of(std::string_view text) {
    std::uint32_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// `replaced` gives other bytes for an entry; an empty replacement leaves it out.
inline std::vector<PackEntry> menu_pack_entries(const std::map<std::string, std::string>& replaced = {}) {
    std::vector<PackEntry> entries = ui_bundle_entries();
    for (const std::vector<std::string>& line : fixturepack::menu_asset_lines()) {
        const std::string& entry = line[1];
        if (auto found = replaced.find(entry); found != replaced.end()) {
            if (!found->second.empty()) entries.push_back({entry, bytes_of(found->second)});
            continue;
        }
        if (line[0] == "file") {
            entries.push_back({entry, bytes_of(fixture_text(line[2]))});
        } else if (line[0] == "texture" && line[2] == "solid") {
            auto image = fixturepack::solid_image(u32_of(line[3]), u32_of(line[4]), rgba_of(line[5]));
            entries.push_back({entry, *fixturepack::write_tga(*image)});
        } else if (line[0] == "texture") {
            auto image = fixturepack::frame_image(u32_of(line[3]), u32_of(line[4]), rgba_of(line[5]), rgba_of(line[6]),
                                                  u32_of(line[7]));
            entries.push_back({entry, *fixturepack::write_tga(*image)});
        } else if (line[0] == "sound") {
            fixturepack::SoundSpec spec;
            spec.duration_ms = u32_of(line[4]);
            entries.push_back({entry, *fixturepack::write_wav(spec)});
        }
    }
    for (const auto& [entry, text] : replaced) {
        bool known = false;
        for (const PackEntry& e : entries) known = known || e.name == entry;
        if (!known && !text.empty()) entries.push_back({entry, bytes_of(text)});
    }
    return entries;
}

}  // namespace orr::test
