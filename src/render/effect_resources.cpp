#include "render/effect_resources.hpp"

#include <array>
#include <string>

#include "assets/asset_pack.hpp"
#include "materials/texture.hpp"
#include "render/lights.hpp"

namespace orr {

namespace {

constexpr std::string_view SHADOW_NAMES[] = {"markshadow", "textures/common/shadow"};
constexpr std::string_view FLARE_NAMES[] = {"flare", "lensflare", "textures/sprites/flare"};
constexpr std::string_view SAVE_SOUNDS[] = {"sound/ui/projector_long.wav", "sound/ui/hover_3.wav",
                                            "sound/ui/click_4.wav"};

// The first name the texture search finds, as a linearly filtered texture.
Result<SharedTexture> first_found(AssetPack& pack, platform::Gpu& gpu, std::span<const std::string_view> names,
                                  const MaterialTable& materials) {
    for (auto name : names) {
        auto path = resolve_texture_path(pack, name, materials);
        if (!path) continue;
        auto image = TRY(decode_texture_file(pack, *path));
        platform::TextureOptions options;
        options.filter = platform::TextureFilter::Linear;
        auto texture = TRY(gpu.create_texture(image.width, image.height, image.pixels, options));
        return std::make_shared<const platform::Texture>(std::move(texture));
    }
    return SharedTexture{};
}

Result<void> draw_fixture_quad(platform::Gpu& gpu, const WorldProgram& program, float z,
                               std::array<std::uint8_t, 4> colour) {
    static const std::uint16_t INDICES[] = {0, 1, 2, 0, 2, 3};
    platform::Vertex v[4];
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = Vec3(corners[i], z);
        v[i].texcoord = Vec2(0.0f);
        for (int c = 0; c < 4; ++c) v[i].color[c] = colour[c];
    }
    return gpu.draw_vertices(v, INDICES, platform::DrawState{program.get(), nullptr, glm::mat4(1.0f)});
}

}  // namespace

Result<EffectTextures> load_effect_textures(AssetPack& pack, platform::Gpu& gpu, const MaterialTable& materials) {
    EffectTextures out;
    out.shadow = TRY(first_found(pack, gpu, SHADOW_NAMES, materials));
    out.flare = TRY(first_found(pack, gpu, FLARE_NAMES, materials));
    return out;
}

const std::string& save_screen_vertex_source() {
    static const std::string source =
        "#version 100\n"
        "attribute vec3 position;\n"
        "attribute vec2 texcoord;\n"
        "attribute vec4 color0;\n"
        "uniform mat4 Model;\n"
        "uniform mat4 Projection;\n"
        "varying mediump vec2 uv;\n"
        "varying lowp vec4 color;\n"
        "void main() { gl_Position = Projection * Model * vec4(position, 1.0); uv = texcoord; color = color0 / 255.0; }\n";
    return source;
}

const std::string& save_screen_fragment_source() {
    static const std::string source =
        "#version 100\n"
        "precision mediump float;\n"
        "uniform sampler2D Texture;\n"
        "varying mediump vec2 uv;\n"
        "varying lowp vec4 color;\n"
        "void main() { gl_FragColor = texture2D(Texture, uv) * color; }\n";
    return source;
}

platform::MaterialState save_screen_pipeline_state() {
    platform::MaterialState state;
    state.blend = true;
    state.src = platform::BlendFactor::DstColor;
    state.dst = platform::BlendFactor::SrcAlpha;
    state.depth = platform::DepthTest::Off;
    state.cull_back_faces = false;
    return state;
}

Result<SaveScreenResources> load_save_screen_resources(AssetPack& pack, platform::Gpu& gpu) {
    SaveScreenResources out;
    out.material = TRY(gpu.create_material(save_screen_vertex_source(), save_screen_fragment_source(),
                                           save_screen_pipeline_state()));
    const auto materials = TRY(load_material_scripts(pack));
    for (int n = 2; n <= 6; ++n) {
        const std::string name = "ui/load/sepia1_" + std::to_string(n);
        const std::string_view names[] = {name};
        auto texture = TRY(first_found(pack, gpu, names, materials));
        if (!texture) return make_error("Missing save film image");
        out.film.push_back(std::move(texture));
    }
    for (auto sound : SAVE_SOUNDS) {
        auto bytes = TRY(read_asset_bytes(pack, sound));
        out.sounds.push_back(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
    }
    return out;
}

Result<void> draw_fog_fixture_quad(platform::Gpu& gpu, const FogState& fog, const WorldProgram& program, Vec3 eye) {
    gpu.flush();
    gpu.set_depth_write(false);
    apply_fog_uniforms(gpu, fog, *program, eye);
    Result<void> drawn = draw_fixture_quad(gpu, program, 0.0f, {255, 204, 25, 204});
    gpu.flush();
    gpu.set_depth_write(true);
    return drawn;
}

Result<void> draw_depth_fixture_quads(platform::Gpu& gpu, const FogState& fog, const WorldProgram& alpha_program,
                                      Vec3 eye) {
    gpu.flush();
    gpu.set_depth_write(false);
    apply_fog_uniforms(gpu, fog, *alpha_program, eye);
    Result<void> drawn = draw_fixture_quad(gpu, alpha_program, 4.0f, {0, 255, 0, 127});
    if (drawn) drawn = draw_fixture_quad(gpu, alpha_program, 3.0f, {255, 0, 0, 127});
    gpu.flush();
    gpu.set_depth_write(true);
    return drawn;
}

}  // namespace orr
