#include "seeds.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "film.hpp"
#include "font.hpp"
#include "fxmap.hpp"
#include "image.hpp"
#include "model.hpp"
#include "pack.hpp"
#include "wav.hpp"

namespace orr::fixturepack {

namespace {

constexpr std::string_view TINY_MAP =
    "map tiny\nshader s textures/s\nbox s mins=0,0,0 maxs=64,64,8\nent info_player_start origin=32,32,8\n";

// A speaker file and a music script with every row and option form.
constexpr std::string_view SPEAKER_FILE = "// speakers\r\n"
    "spawn RandomSpeaker origin \"0 0 64\" sound \"sound/amb/a b.wav\" mindelay 2 maxdelay 4 chance 0.5\n"
    "spawn TriggerSpeaker origin \"128 0 64\" sound sound\\amb\\loop.wav spawnflags +1 volume 0.8 min_dist 300\n"
    "spawn Other origin \"0 0 0\"\n";
constexpr std::string_view MUSIC_SCRIPT = "path sound/music/\nnormal calm.mp3\naction \"fight.mp3\"\n"
    "!normal loop\n!normal fadetime 2\n!action volume 0.8 // loud\n";

// Stage keywords the demo script does not use.
constexpr std::string_view STAGE_SCRIPT = R"(textures/seed/water
{
 surfaceparm trans
 surfaceparm nolightmap
 cull none
 { animmap 4 textures/seed/a.tga textures/seed/b.tga
   blendfunc add
   tcmod scroll 0.5 0
   tcmod wobble
   rgbgen identity }
 { map textures/seed/c.tga
   blendfunc blend
   alphafunc GE128
   depthfunc equal
   depthwrite }
}
)";

constexpr std::string_view JSON_RECORDS[] = {
    R"({"count":3,"weight":1.5,"name":"seed","inner":[{"small":1,"maybe":2.5},{"small":7}],)"
    R"("moods":{"1":"Calm","20":"Sleepy"},"pair":[4,true],"either":{"Inner":{"small":2}}})",
    R"({"count":-1,"either":{"Mood":"Angry"},"name":"\u00e9\n\"q\"","weight":1e-3})",
    R"([null,true,false,0,-0.0,123456789012345678901234567890,"\ud83d\ude00",{},[]])",
};

Result<Bytes> read_source(const std::filesystem::path& root, std::string_view name) {
    return to_bytes(TRY(read_text_file(root / name)));
}

Result<std::vector<SeedFile>> texture_seeds(std::string_view extension) {
    const Image checker = TRY(checker_image(16, 16, {200, 30, 40, 255}, {10, 220, 90, 128}, 8));
    const Image solid = TRY(solid_image(3, 5, {1, 2, 3, 4}));
    std::vector<SeedFile> out;
    // The writer chooses the format by the name's last four bytes.
    const std::string_view suffix = extension == "jpeg" ? "jpg" : extension;
    for (const auto& [stem, image] : {std::pair{"checker", &checker}, std::pair{"solid", &solid}}) {
        const std::string name = fmt::format("{}.{}", stem, suffix);
        out.push_back({name, TRY(write_image_for(name, *image))});
    }
    return out;
}

Bytes utf16(std::u16string_view text, bool big_endian) {
    Bytes out = big_endian ? Bytes{0xfe, 0xff} : Bytes{0xff, 0xfe};
    for (char16_t unit : text) {
        const auto hi = static_cast<std::uint8_t>(unit >> 8), lo = static_cast<std::uint8_t>(unit & 0xff);
        out.push_back(big_endian ? hi : lo);
        out.push_back(big_endian ? lo : hi);
    }
    return out;
}

}  // namespace

Result<std::vector<SeedFile>> seed_files(std::string_view kind, const std::filesystem::path& root) {
    std::vector<SeedFile> out;
    if (kind == "map") {
        out.push_back({"demo.bsp", TRY(write_bsp(TRY(compile_fxmap_file(root / "maps/demo.fxmap")).file))});
        out.push_back({"tiny.bsp", TRY(write_bsp(TRY(compile_fxmap_text(TINY_MAP, "tiny", nullptr)).file))});
    } else if (kind == "pack") {
        for (const char* manifest : {"packs/demo.manifest", "packs/override.manifest"})
            for (auto& archive : TRY(build_pack_file(root / manifest, root)))
                out.push_back({fmt::format("{}-{}", out.size(), archive.name), std::move(archive.bytes)});
    } else if (kind == "model") {
        const std::string skeleton = TRY(read_text_file(root / "models/demo/crate.fxskl"));
        const std::string animation = TRY(read_text_file(root / "models/demo/idle.fxskan"));
        out.push_back({"crate.skl", TRY(write_skeleton(TRY(parse_skeleton_text(skeleton))))});
        out.push_back({"idle.ska", TRY(write_skeletal_animation(TRY(parse_animation_text(animation))))});
        out.push_back({"crate.tik", TRY(read_source(root, "models/demo/crate.tik"))});
        out.push_back({"fx_emitter_demo.tik", TRY(read_source(root, "models/fx/fx_emitter_demo.tik"))});
    } else if (kind == "tan") {
        out.push_back({"lamp.tan", TRY(write_tan(TRY(parse_tan_text(TRY(read_text_file(root / "models/demo/lamp.fxtan"))))))});
    } else if (kind == "material") {
        out.push_back({"demo.shader", TRY(read_source(root, "materials/demo.shader"))});
        out.push_back({"stages.shader", to_bytes(STAGE_SCRIPT)});
    } else if (kind == "entity") {
        const auto demo = TRY(compile_fxmap_file(root / "maps/demo.fxmap"));
        out.push_back({"demo.ent", to_bytes(TRY(entity_text(demo.entities)))});
    } else if (kind == "json") {
        for (auto record : JSON_RECORDS) out.push_back({fmt::format("{}.json", out.size()), to_bytes(record)});
    } else if (kind == "save") {
        // Save files are text sources: copied as they are.
        for (const auto& entry : std::filesystem::directory_iterator(root / "saves")) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            out.push_back({entry.path().filename().string(), to_bytes(text)});
        }
    } else if (kind == "text") {
        Bytes utf8 = {0xef, 0xbb, 0xbf};
        const Bytes body = to_bytes("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n");
        utf8.insert(utf8.end(), body.begin(), body.end());
        out.push_back({"utf8.txt", utf8});
        out.push_back({"utf16le.txt", utf16(u"caf\u00e9 \U0001F600\n", false)});
        out.push_back({"utf16be.txt", utf16(u"caf\u00e9 \U0001F600\n", true)});
        out.push_back({"cp1252.txt", Bytes{'c', 'a', 'f', 0xe9, ' ', 0x80, ' ', 0x9f, '\n'}});
    } else if (kind == "sound") {
        out.push_back({"mono.wav", TRY(write_wav(SoundSpec{Waveform::tone, 440.0, 100, 8000, 1, 0.5, 1}))});
        out.push_back({"stereo.wav", TRY(write_wav(SoundSpec{Waveform::noise, 0.0, 40, 22050, 2, 0.5, 3}))});
        out.push_back({"stereo.mp3", TRY(write_mp3(SoundSpec{Waveform::tone, 330.0, 100, 22050, 2, 0.5, 1}))});
    } else if (kind == "audio-text") {
        out.push_back({"room.snd", to_bytes(SPEAKER_FILE)});
        out.push_back({"room.mus", to_bytes(MUSIC_SCRIPT)});
    } else if (kind == "font") {
        out.push_back({"small.rudodifont", to_bytes(TRY(build_bitmap_font("small", "DejaVuSans.ttf", 8)).text)});
    } else if (kind == "movie") {
        for (const char* source : {"films/demo-opening.film", "films/tiny.film"}) {
            const FilmSpec spec = TRY(parse_film_text(TRY(read_text_file(root / source))));
            out.push_back({fmt::format("{}.roq", out.size()), TRY(write_film(spec))});
        }
    } else if (kind == "camera-path") {
        out.push_back({"two.cam", TRY(read_source(root, "cams/two_nodes.cam"))});
    } else if (kind == "level-script") {
        out.push_back({"demo.scr", TRY(read_source(root, "maps/demo.scr"))});
        out.push_back({"sky.scr", TRY(read_source(root, "maps/sky_sequences.scr"))});
    } else if (kind == "menu-script") {
        for (const char* source : {"ui/main.urc", "ui/loadsave.urc", "ui/credits.urc", "ui/maplist.scr",
                                   "ui/bindings.txt"}) {
            out.push_back({std::filesystem::path(source).filename().string(), TRY(read_source(root, source))});
        }
    } else if (kind == "preview") {
        Image frame = TRY(checker_image(320, 240, {200, 40, 40, 255}, {20, 40, 200, 255}, 16));
        out.push_back({"preview.jpg", TRY(write_jpeg(frame))});
        out.push_back({"small.jpg", TRY(write_jpeg(TRY(solid_image(16, 16, {1, 2, 3, 255}))))});
    } else if (kind == "tga" || kind == "jpeg" || kind == "png" || kind == "ftx") {
        out = TRY(texture_seeds(kind));
    } else {
        return make_error(fmt::format("Unknown seed kind {}", kind));
    }
    return out;
}

Result<void> write_seeds(const std::vector<SeedFile>& seeds, const std::filesystem::path& out,
                         const std::filesystem::path& list) {
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    std::filesystem::create_directories(out, ec);
    if (ec) return make_error(fmt::format("Cannot create {}: {}", out.string(), ec.message()));
    std::string paths;
    for (const auto& seed : seeds) {
        TRY(check_relative_name(seed.name));
        const auto path = std::filesystem::absolute(out / seed.name);
        TRY(write_file(path, seed.bytes));
        if (!paths.empty()) paths += ',';
        paths += path.string();
    }
    return write_file(list, to_bytes(paths));
}

}  // namespace orr::fixturepack
