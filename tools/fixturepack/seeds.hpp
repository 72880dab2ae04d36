// Seed inputs for the fuzz targets: a few small valid files of one kind,
// made by the same writers as the fixture packs.
//   map       compiled maps (BSP)
//   pack      PK3 archives
//   model     skeletons, skeletal animations and model definition text
//   tan       TAN models
//   material  material scripts
//   entity    entity text
//   json      JSON records
//   save      save files (the text sources in saves/)
//   text      text in each encoding the decoders detect
//   font      a bitmap font file (its text only)
//   tga, jpeg, png, ftx   textures
//   movie     story films
//   camera-path  camera path text
//   menu-script  menu scripts, the map list and the binding list
//   preview   save preview pictures
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"

namespace orr::fixturepack {

struct SeedFile {
    std::string name;
    Bytes bytes;
};

// `root` is the folder of the text fixtures (tests/fixtures).
Result<std::vector<SeedFile>> seed_files(std::string_view kind, const std::filesystem::path& root);

// Writes the seeds into `out` (created, emptied of earlier seeds) and their
// paths, comma-separated, into `list` (the fuzzers' "@file" seed list).
Result<void> write_seeds(const std::vector<SeedFile>& seeds, const std::filesystem::path& out,
                         const std::filesystem::path& list);

}  // namespace orr::fixturepack
