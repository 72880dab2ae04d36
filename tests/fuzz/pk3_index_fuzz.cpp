// fuzz-libs: orr_assets
// fuzz-seeds: pack
// Opens arbitrary bytes as a one-archive pack, then reads, lists and
// fingerprints whatever index came out of it.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/asset_pack.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("orr-pk3-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    const auto archive = folder / "pak0.pk3";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto pack = orr::open_asset_pack(folder, {archive});
    if (!pack) return 0;
    (void)orr::list_map_names(*pack);
    (void)orr::fingerprint_asset_pack(*pack);
    std::size_t reads = 0;
    for (const auto& [key, entry] : pack->index) {
        if (reads++ == 8) break;  // keeps each input quick; the first entries exercise every path
        (void)orr::read_asset_bytes(*pack, key);
    }
    return 0;
}
