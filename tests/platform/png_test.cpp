#include "platform/png.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/gl_gpu.hpp"

namespace orr::platform {
namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(Png, EncodesHeaderWithSizeAndColourType) {
    Image img{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 7)};
    auto png = encode_png(img);
    ASSERT_TRUE(png) << png.error().full();
    const std::vector<std::uint8_t> sig = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    ASSERT_GT(png->size(), 33u);
    EXPECT_TRUE(std::equal(sig.begin(), sig.end(), png->begin()));
    EXPECT_EQ(std::string(png->begin() + 12, png->begin() + 16), "IHDR");
    EXPECT_EQ(be32(*png, 16), 3u);
    EXPECT_EQ(be32(*png, 20), 2u);
    EXPECT_EQ((*png)[24], 8);  // bit depth
    EXPECT_EQ((*png)[25], 6);  // RGBA
}

TEST(Png, RefusesBadImagesAndPaths) {
    EXPECT_FALSE(encode_png(Image{2, 2, std::vector<std::uint8_t>(15)}));
    EXPECT_FALSE(encode_png(Image{0, 2, {}}));
    const Image img{1, 1, {1, 2, 3, 4}};
    struct Case {
        std::string path;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"", "Empty image path"},
        {std::string("a\0b.png", 7), "Image path contains a NUL byte"},
        {"../x.png", "Image path leaves its folder: ../x.png"},
        {"shots/../../x.png", "Image path leaves its folder: shots/../../x.png"},
    };
    for (const auto& c : cases) {
        auto r = write_png_file(img, c.path);
        ASSERT_FALSE(r) << c.path;
        EXPECT_EQ(r.error().message(), c.message);
    }
}

TEST(Png, WritesFileCreatingTheFolder) {
    auto dir = std::filesystem::temp_directory_path() / ("orr-png-" + std::to_string(::getpid()));
    auto path = dir / "a" / "b" / "shot.png";
    ASSERT_TRUE(write_png_file(Image{1, 1, {1, 2, 3, 4}}, path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto expected = encode_png(Image{1, 1, {1, 2, 3, 4}});
    EXPECT_EQ(bytes, *expected);
    // A file where the folder should be is an error, not a crash.
    auto blocked = write_png_file(Image{1, 1, {1, 2, 3, 4}}, (path / "x.png").string());
    EXPECT_FALSE(blocked);
    std::filesystem::remove_all(dir);
}

TEST(GlslRewrite, EsSourcesBecome330Core) {
    const std::string vs = "#version 100\nattribute vec3 position;\nvarying vec2 uv;\nattribute_like x;\n";
    const std::string fs = "#version 100\nprecision mediump float;\nvarying vec2 uv;\nuniform sampler2D Texture;\n"
                           "void main() { gl_FragColor = texture2D(Texture, uv); }\n";
    EXPECT_EQ(rewrite_glsl_es_to_330(vs, false),
              "#version 330 core\n\nin vec3 position;\nout vec2 uv;\nattribute_like x;\n");
    EXPECT_EQ(rewrite_glsl_es_to_330(fs, true),
              "#version 330 core\nout vec4 orr_FragColor;\n\nprecision mediump float;\nin vec2 uv;\n"
              "uniform sampler2D Texture;\nvoid main() { orr_FragColor = texture(Texture, uv); }\n");
}

}  // namespace
}  // namespace orr::platform
