// A skeletal character made of boxes, with clips posed by a few named
// movements, from a short text: the skeleton file and every clip file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes.hpp"
#include "model.hpp"

namespace orr::fixturepack {

struct CharacterBone {
    std::string name;
    std::int32_t parent = -1;
    V3 offset{};  // from the parent at rest
};
struct CharacterBox {
    std::string surface;
    std::string bone;
    V3 mins{};
    V3 maxs{};
};
struct CharacterClip {
    std::string name;
    std::string movement;  // how the bones move (see character.cpp)
    std::int32_t frames = 1;
    float frame_time = 0.05f;
    float travel = 0.0f;  // forward root motion per cycle, or vertical for the climbing movements
};
// A held prop: a cube of `side` units about its tag, drawn with `skin`; its
// definition "NAME.tik" names `folder`, the character's own folder.
struct CharacterProp {
    std::string folder;
    std::string name;
    std::string skin;
    float side = 1.0f;
};
struct CharacterDef {
    std::string skeleton_file;
    std::vector<CharacterBone> bones;
    std::vector<CharacterBox> boxes;
    std::vector<CharacterClip> clips;
    std::vector<CharacterProp> props;
};

// One statement a line, "#" comments:
//   skeleton FILE
//   bone PARENT X Y Z NAME...             (PARENT: index of an earlier bone, or -1; the name may hold spaces)
//   box SURFACE X0 Y0 Z0 X1 Y1 Z1 BONE... (a box in the bone's space, moving with it alone)
//   clip NAME MOVEMENT FRAMES FRAME_TIME [TRAVEL]
//   prop FOLDER NAME SKIN SIDE             (writes "NAME.tan" and "NAME.tik")
Result<CharacterDef> parse_character_text(std::string_view text);

// File names relative to the character's folder, with their bytes: the
// skeleton first, then "NAME.ska" for every clip in order, then each prop's
// model and definition.
Result<std::vector<std::pair<std::string, Bytes>>> write_character(const CharacterDef& def);

}  // namespace orr::fixturepack
