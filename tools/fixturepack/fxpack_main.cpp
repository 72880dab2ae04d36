// fxpack: builds fixture packs from manifests and prints what went in.
//   fxpack build MANIFEST OUT_FOLDER [--root SOURCE_FOLDER]
//   fxpack map SOURCE.fxmap OUT.bsp
//   fxpack seeds KIND OUT_FOLDER LIST_FILE --root SOURCE_FOLDER   (seed inputs for a fuzz target)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/error_format.hpp"
#include "fixturepack/fxmap.hpp"
#include "fixturepack/pack.hpp"
#include "fixturepack/seeds.hpp"

namespace {

using namespace orr;
using namespace orr::fixturepack;

constexpr const char* USAGE =
    "usage: fxpack build MANIFEST OUT_FOLDER [--root SOURCE_FOLDER]\n"
    "       fxpack map SOURCE.fxmap OUT.bsp\n"
    "       fxpack seeds KIND OUT_FOLDER LIST_FILE --root SOURCE_FOLDER\n";

const char* method_name(ZipMethod m) { return m == ZipMethod::stored ? "stored" : "deflated"; }

Result<void> build(const std::vector<std::string>& args) {
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--root")) return make_error(USAGE);
    const std::filesystem::path manifest = args[0];
    const std::filesystem::path out = args[1];
    const std::filesystem::path root = args.size() == 4 ? std::filesystem::path(args[3]) : manifest.parent_path();
    const auto archives = TRY(build_pack_file(manifest, root));
    TRY(write_pack(archives, out));
    for (const auto& a : archives) {
        fmt::print("{} {} bytes, {} entries\n", (out / a.name).string(), a.bytes.size(), a.entries.size());
        for (const auto& e : a.entries)
            fmt::print("  {:>9} {:>9} {:08x} {:<8} {}\n", e.size, e.compressed_size, e.crc, method_name(e.method), e.name);
    }
    return ok();
}

Result<void> map(const std::vector<std::string>& args) {
    if (args.size() != 2) return make_error(USAGE);
    const auto compiled = TRY(compile_fxmap_file(args[0]));
    const auto bytes = TRY(write_bsp(compiled.file));
    TRY(write_file(args[1], bytes));
    fmt::print("{} {} bytes, {} brushes, {} surfaces, {} entities\n", args[1], bytes.size(), compiled.file.brushes.size(),
               compiled.file.surfaces.size(), compiled.entities.size());
    return ok();
}

Result<void> seeds(const std::vector<std::string>& args) {
    if (args.size() != 5 || args[3] != "--root") return make_error(USAGE);
    const auto files = TRY(seed_files(args[0], args[4]));
    TRY(write_seeds(files, args[1], args[2]));
    fmt::print("{}: {} seeds of kind {}\n", args[1], files.size(), args[0]);
    return ok();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const std::string cmd = args.front();
    args.erase(args.begin());
    Result<void> r = cmd == "build"   ? build(args)
                     : cmd == "map"   ? map(args)
                     : cmd == "seeds" ? seeds(args)
                                      : Result<void>(make_error(USAGE));
    if (!r) {
        fmt::print(stderr, "fxpack: {:#}\n", r.error());
        return 1;
    }
    return 0;
}
