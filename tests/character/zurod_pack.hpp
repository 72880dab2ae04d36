// Zurod's pack entries made from the demo fixture's sources, which a test may
// change first to break one thing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fixturepack/bytes.hpp"
#include "fixturepack/character.hpp"
#include "fixturepack/image.hpp"
#include "materials/test_pack.hpp"

namespace orr::test {

struct ZurodSources {
    std::string tik;
    std::string character;
    std::vector<std::pair<std::string, fixturepack::Rgba>> skins{
        {"models/zurod/zurod_dress.tga", {40, 70, 210, 255}},
        {"models/zurod/zurod_skin.tga", {245, 200, 170, 255}},
        {"models/zurod/zurod_hair.tga", {250, 210, 30, 255}},
        {"models/zurod/zurod_stockings.tga", {250, 250, 250, 255}},
        {"textures/zurod/shoes.tga", {20, 20, 20, 255}},
    };
};

inline ZurodSources zurod_sources() {
    ZurodSources s;
    const std::string root = ORR_FIXTURE_ROOT;
    s.tik = *fixturepack::read_text_file(root + "/models/zurod.tik");
    s.character = *fixturepack::read_text_file(root + "/models/zurod/zurod.fxchar");
    return s;
}

inline void replace_once(std::string& text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

inline std::vector<PackEntry> zurod_entries(const ZurodSources& s) {
    std::vector<PackEntry> entries{{"models/zurod.tik", bytes_of(s.tik)}};
    auto character = fixturepack::parse_character_text(s.character);
    EXPECT_TRUE(character) << character.error().full();
    if (!character) return entries;
    auto files = fixturepack::write_character(*character);
    EXPECT_TRUE(files) << files.error().full();
    if (!files) return entries;
    for (auto& [name, bytes] : *files) entries.push_back({"models/zurod/" + name, std::move(bytes)});
    for (const auto& [name, colour] : s.skins)
        entries.push_back({name, *fixturepack::write_image_for(name, *fixturepack::solid_image(8, 8, colour))});
    return entries;
}

}  // namespace orr::test
