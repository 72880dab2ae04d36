// The compact map text: one statement a line ("#" comments, "\" continues a line).
//
//   map NAME [key=value...]                      worldspawn (entity 0) and its keys
//   shader ALIAS NAME [contents=solid,water,...] [surface=nodraw,sky,...]
//   box SHADER mins=X,Y,Z maxs=X,Y,Z [in=MODEL]
//   wedge SHADER mins=.. maxs=.. rise=+x|-x|+y|-y [in=MODEL]
//   ramp SHADER mins=.. maxs=.. rise=..  [in=MODEL]  (a wedge with all six axial sides)
//   stairs SHADER mins=.. maxs=.. steps=N rise=.. [in=MODEL]
//   room SHADER mins=.. maxs=.. thick=T [in=MODEL]   (mins/maxs: the open interior)
//   corridor SHADER width=W thick=T wall=H maxslope=S X,Y,Z X,Y,Z ...
//   liquid water|slime|lava mins=.. maxs=.. [in=MODEL]
//   model NAME [SHADER mins=.. maxs=..]             inline model "*N", numbered in order
//   ent [@N] CLASS key=value...                     @N: this entity must get number N
//   pad CLASS to N                                  filler entities up to number N
//   include FILE                                    relative to the including file
//   lightmaps N                                     N plain lightmaps (default none)
//
// Entity values: X,Y,Z becomes "X Y Z" (shortest f32 text); *NAME becomes the
// model's "*N"; a quoted value is taken as written.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bsp.hpp"
#include "entity_text.hpp"

namespace orr::fixturepack {

struct CompiledMap {
    std::string name;
    std::vector<EntityDef> entities;
    BspFile file;
};

using IncludeReader = std::function<Result<std::string>(std::string_view name)>;

Result<CompiledMap> compile_fxmap_text(std::string_view text, std::string_view origin, const IncludeReader& include);
// Includes resolve against the file's folder and may not leave it.
Result<CompiledMap> compile_fxmap_file(const std::filesystem::path& path);

}  // namespace orr::fixturepack
