#include "materials/material.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_pack.hpp"

namespace orr {
namespace {

MaterialTable parse_ok(std::string_view text) {
    auto table = parse_material_script(text);
    EXPECT_TRUE(table) << table.error().full();
    return table ? std::move(*table) : MaterialTable{};
}

const MaterialStage& only_stage(const MaterialTable& table, std::string_view name) {
    static const MaterialStage empty;
    auto it = table.find(name);
    if (it == table.end() || it->second.stages.size() != 1) {
        ADD_FAILURE() << "no single stage in " << name;
        return empty;
    }
    return it->second.stages[0];
}

std::string repeat(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

TEST(MaterialScript, StructuralFaultsFailWithTheirMessage) {
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {"m\n{\n{\n{\n}\n}\n}\n", "Material nesting too deep"},
        {"m\n{\n{ map a }\n", "Unclosed material"},
        {"m\n{\n", "Unclosed material"},
        {"m { " + repeat("{ map a } ", 32) + "{ blendfunc add } }", "Too many material stages"},
        {"m { { animmap 1 " + repeat("f ", 257) + "} }", "Too many animation frames"},
        {"m { { map a " + repeat("\ntcmod scroll 1 1", 17) + "\n} }", "Too many texture transforms"},
    };
    for (const auto& c : cases) {
        auto table = parse_material_script(c.text);
        ASSERT_FALSE(table) << c.text;
        EXPECT_EQ(table.error().full(), c.message);
    }
}

TEST(MaterialScript, LimitsThemselvesAreAccepted) {
    auto table = parse_ok("m { " + repeat("{ map a } ", 32) + "}\n" + "n { { animmap 1 " + repeat("f ", 256) +
                          "} }\n" + "o { { map a " + repeat("\ntcmod scroll 1 1", 16) + "\n} }");
    EXPECT_EQ(table.at("m").stages.size(), 32u);
    EXPECT_EQ(table.at("n").stages[0].textures.size(), 256u);
    EXPECT_EQ(table.at("o").stages[0].tex_mods.size(), 16u);
}

TEST(MaterialScript, NamesAndBlocks) {
    // A block without a name line takes the empty name; a second block after
    // one name line replaces the first; braces on one line split into lines.
    auto table = parse_ok("{ { map first } }\nTextures/Wall { { map A.TGA } }\n{ { map b.tga } }\n}\n");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("").stages[0].textures, std::vector<std::string>{"first"});
    EXPECT_EQ(table.at("textures/wall").stages[0].textures, std::vector<std::string>{"b.tga"});
}

TEST(MaterialScript, StageWithoutTexturesIsDropped) {
    auto table = parse_ok("m { { blendfunc add } { map x } }");
    ASSERT_EQ(table.at("m").stages.size(), 1u);
    EXPECT_EQ(table.at("m").stages[0].textures[0], "x");
    EXPECT_EQ(table.at("m").stages[0].blend, BlendMode::Opaque);
}

TEST(MaterialScript, MaterialTexturesListSkipsSpecialNames) {
    auto table = parse_ok(
        "m {\nqer_editorimage ed.tga\n{ map $lightmap }\n{ animmap 2 a b *white }\n{ map \"\" }\nqer_editorimage\n}");
    const Material& m = table.at("m");
    EXPECT_EQ(m.stages[0].textures, std::vector<std::string>{"$lightmap"});
    EXPECT_EQ(m.textures, (std::vector<std::string>{"a", "b", "", "ed.tga", ""}));
}

TEST(MaterialScript, BlendFunctions) {
    struct Case {
        std::string line;
        BlendMode mode;
        BlendFactor src, dst;
        bool unsupported;
    };
    const Case cases[] = {
        {"blendfunc GL_ONE GL_ONE", BlendMode::Add, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc add", BlendMode::Add, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc gl_one gl_zero", BlendMode::Opaque, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc blend", BlendMode::Alpha, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc filter", BlendMode::Filter, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc gl_zero gl_src_color", BlendMode::Filter, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc gl_dst_color gl_src_color", BlendMode::DoubleFilter, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc gl_src_alpha gl_one", BlendMode::AlphaAdd, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc gl_dst_color gl_one", BlendMode::ColorAdd, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc gl_src_alpha gl_src_color", BlendMode::AlphaColor, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc gl_zero gl_one", BlendMode::Invisible, BlendFactor::One, BlendFactor::Zero, false},
        {"blendfunc gl_one_minus_dst_color gl_one", BlendMode::Factors, BlendFactor::OneMinusDstColor,
         BlendFactor::One, false},
        // A named pair with a further token takes the factor path.
        {"blendfunc gl_one gl_one extra", BlendMode::Factors, BlendFactor::One, BlendFactor::One, false},
        {"blendfunc sparkle", BlendMode::Alpha, BlendFactor::One, BlendFactor::Zero, true},
        {"blendfunc gl_one gl_nothing", BlendMode::Alpha, BlendFactor::One, BlendFactor::Zero, true},
    };
    for (const auto& c : cases) {
        auto table = parse_ok("m { { map a\n" + c.line + "\n} }");
        const auto& s = only_stage(table, "m");
        EXPECT_EQ(s.blend, c.mode) << c.line;
        EXPECT_EQ(s.unsupported, c.unsupported) << c.line;
        if (c.mode == BlendMode::Factors) {
            EXPECT_EQ(s.blend_src, c.src) << c.line;
            EXPECT_EQ(s.blend_dst, c.dst) << c.line;
        }
    }
}

TEST(MaterialScript, MaterialKeywords) {
    auto table = parse_ok(R"(
sky1 { skyparms - - - }
sky2 { skyparms env 300 - }
plain { }
fog1 { fogparms ( 0.5 0.25 1 ) 0 }
fog2 { fogparms ( 0.5 0.25 1 ) 200 }
cull1 { cull twosided }
cull2 { cull backsided }
cull3 { cull front }
flags { surfaceparm trans
 surfaceparm nolightmap
 surfaceparm nodraw
 portal }
psky { portalsky }
)");
    EXPECT_EQ(table.at("sky1").sky_height, 512.0f);
    EXPECT_TRUE(table.at("sky1").sky);
    EXPECT_EQ(table.at("sky2").sky_height, 300.0f);
    EXPECT_EQ(table.at("plain").sky_height, 0.0f);
    EXPECT_FALSE(table.at("fog1").fog);
    EXPECT_TRUE(table.at("fog2").fog);
    EXPECT_EQ(table.at("fog2").fog_color, (std::array<float, 3>{0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(table.at("fog2").fog_distance, 200.0f);
    EXPECT_EQ(table.at("cull1").cull, CullMode::None);
    EXPECT_EQ(table.at("cull2").cull, CullMode::Back);
    EXPECT_EQ(table.at("cull3").cull, CullMode::Front);
    const Material& f = table.at("flags");
    EXPECT_TRUE(f.translucent && f.nolightmap && f.nodraw && f.portal);
    EXPECT_FALSE(f.sky);
    EXPECT_TRUE(table.at("psky").sky && table.at("psky").portal_sky);
}

TEST(MaterialScript, StageValues) {
    struct Case {
        std::string lines;
        float anim_frequency, alpha_ref;
        AlphaTest alpha_test;
    };
    const Case cases[] = {
        {"animmap 2000 a b", 1000.0f, 0.0f, AlphaTest::None},
        {"animmap -5 a b", 0.0f, 0.0f, AlphaTest::None},
        {"animmap 1e6 a b", 0.0f, 0.0f, AlphaTest::None},
        {"map a\nalphatest greater 1.5", 0.0f, 1.0f, AlphaTest::Greater},
        {"map a\nalphatest lessequal 0.25", 0.0f, 0.25f, AlphaTest::LessEqual},
        {"map a\nalphatest sideways 0.25", 0.0f, 0.25f, AlphaTest::None},
        {"map a\nalphafunc GE128", 0.0f, 0.0f, AlphaTest::Ge128},
        {"map a\nalphafunc lt128", 0.0f, 0.0f, AlphaTest::Lt128},
    };
    for (const auto& c : cases) {
        auto table = parse_ok("m { {\n" + c.lines + "\n} }");
        const auto& s = only_stage(table, "m");
        EXPECT_EQ(s.anim_frequency, c.anim_frequency) << c.lines;
        EXPECT_EQ(s.alpha_ref, c.alpha_ref) << c.lines;
        EXPECT_EQ(s.alpha_test, c.alpha_test) << c.lines;
    }
}

TEST(MaterialScript, GenerationAndModifiers) {
    auto table = parse_ok(R"(m { {
clampmap t.tga
tcgen vector ( 1 0 0 ) ( 0 1 0 )
rgbgen const ( 0.5 0.25 1 )
rgbgen wave sin 0 1 0 2
alphagen oneminusdot 0.2 0.8
tcmod scale 2 3
tcmod stretch sin 1 0.5 0 1
tcmod transform 1 0 0 1 0 0
depthfunc equal
depthwrite
detail
} }
n { { map a
tcgen environment
rgbgen identity
alphagen const 0.5
tcmod rotate 10
tcmod turb 0 1 0 2
} }
bad1 { { map a
tcmod scroll 1
} }
bad2 { { map a
tcgen vector ( 1 0 0 )
} }
bad3 { { map a
tcgen cubemap
} }
)");
    const auto& s = only_stage(table, "m");
    EXPECT_TRUE(s.clamp);
    EXPECT_EQ(s.tc_vectors, (std::array<float, 6>{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(s.rgb_const, (std::array<float, 3>{0.5f, 0.25f, 1.0f}));
    ASSERT_TRUE(s.rgb_wave);
    EXPECT_EQ(*s.rgb_wave, (Wave{"sin", 0, 1, 0, 2}));
    EXPECT_EQ(s.alpha_dot, (std::array<float, 2>{0.2f, 0.8f}));
    EXPECT_TRUE(s.alpha_one_minus_dot);
    ASSERT_EQ(s.tex_mods.size(), 3u);
    EXPECT_EQ(std::get<tex_mod::Scale>(s.tex_mods[0]), (tex_mod::Scale{2, 3}));
    EXPECT_EQ(std::get<tex_mod::Stretch>(s.tex_mods[1]).wave, (Wave{"sin", 1, 0.5f, 0, 1}));
    EXPECT_EQ(std::get<tex_mod::Affine>(s.tex_mods[2]).values, (std::array<float, 6>{1, 0, 0, 1, 0, 0}));
    EXPECT_TRUE(s.depth_equal && s.depth_write && s.detail);
    EXPECT_FALSE(s.unsupported);

    const auto& n = only_stage(table, "n");
    EXPECT_TRUE(n.tc_environment && n.rgb_identity);
    EXPECT_FALSE(n.unsupported);
    EXPECT_EQ(n.alpha_const, 0.5f);
    EXPECT_EQ(std::get<tex_mod::Rotate>(n.tex_mods[0]).degrees_per_second, 10.0f);
    EXPECT_EQ(std::get<tex_mod::Turb>(n.tex_mods[1]), (tex_mod::Turb{0, 1, 0, 2}));
    for (auto name : {"bad1", "bad2", "bad3"}) EXPECT_TRUE(only_stage(table, name).unsupported) << name;
}

TEST(MaterialScript, Deformations) {
    auto table = parse_ok(R"(m {
deformvertexes wave 30 sin 0 1 0 2
deformvertexes wavenormal 0 0 0 1 sin 0 1 0 2
deformvertexes move 1 2 3 sin 0 1 0 2
deformvertexes bulge 1 2 3
deformvertexes autosprite2
deformvertexes wave x sin 0 1 0 2
deformvertexes bulge 1 2
}
)");
    const auto& d = table.at("m").deforms;
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(std::get<deform::WaveDeform>(d[0]).spread, 30.0f);
    EXPECT_EQ(std::get<deform::WaveNormal>(d[1]).spread, 0.01f);
    EXPECT_EQ(std::get<deform::Move>(d[2]).vector, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(std::get<deform::Bulge>(d[3]), (deform::Bulge{1, 2, 3}));
    EXPECT_TRUE(std::get<deform::Autosprite>(d[4]).second);
}

TEST(MaterialScript, CommentsAndStrings) {
    // The braces in the comments vanish; the quoted ones stay inside their token.
    auto table = parse_ok("m // { {\n{ /* } */ { map \"a{b}\" } }\n/* x\n{ */");
    EXPECT_EQ(table.at("m").stages[0].textures, std::vector<std::string>{"a{b}"});
}

TEST(MaterialScript, LineSplitting) {
    auto lines = split_material_lines("a{b}\r\nc/d /* x\ny */ e\n\"{\" f");
    const std::vector<std::vector<std::string>> want = {{"a"}, {"{"}, {"b"}, {"}"}, {"c/d"}, {"e"}, {"{", "f"}};
    EXPECT_EQ(lines, want);
}

TEST(MaterialScript, ScriptNumbers) {
    struct Case {
        std::string token;
        std::optional<float> value;
    };
    const Case cases[] = {{"1.5", 1.5f}, {"-999999", -999999.0f}, {"1e6", std::nullopt}, {"nan", std::nullopt},
                          {"x", std::nullopt}, {"", std::nullopt}, {"+2", 2.0f}};
    for (const auto& c : cases) EXPECT_EQ(parse_script_number(c.token), c.value) << c.token;
}

TEST(MaterialScripts, LaterFileWinsAndErrorsNameTheFile) {
    {
        test::TestPack pack({{"scripts/b.shader", test::bytes_of("m { { map from_b } }")},
                             {"scripts/a.shader", test::bytes_of("m { { map from_a } }\nonly_a { }")},
                             {"scripts/c.shade", test::bytes_of("m {")}});
        auto table = load_material_scripts(pack.pack());
        ASSERT_TRUE(table) << table.error().full();
        EXPECT_EQ(table->at("m").stages[0].textures[0], "from_b");
        EXPECT_TRUE(table->contains("only_a"));
    }
}

TEST(MaterialScripts, HalfAScriptAndBytesThatAreNoTextBothFailNamingTheFile) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;  // empty: loads
    };
    const Case cases[] = {
        {"half a script", "m { {", "Material file scripts/bad.shader: Unclosed material"},
        {"random bytes without braces", std::string("\x8f\x03q\xe1\x00\x7f z", 8),
         "Material file scripts/bad.shader: Not a text file: control byte 0x03 at offset 1"},
        {"a NUL in a whole script", std::string("m { { map a } }\0", 16),
         "Material file scripts/bad.shader: Not a text file: control byte 0x00 at offset 15"},
        {"a delete byte", "m { { map a } }\x7f", "Material file scripts/bad.shader: Not a text file: control byte 0x7f at offset 15"},
        // White space, the old end-of-file mark and stray high bytes are text.
        {"text with every kind of white space", "m\t{\v{\f map a\r\n} }\x1a", ""},
        {"a Latin-1 comment", "// caf\xe9\nm { { map a } }", ""},
    };
    for (const Case& c : cases) {
        test::TestPack pack({{"scripts/bad.shader", test::bytes_of(c.bytes)}});
        auto table = load_material_scripts(pack.pack());
        if (c.error.empty()) {
            ASSERT_TRUE(table) << c.what << ": " << table.error().full();
            EXPECT_EQ(table->at("m").stages.size(), 1u) << c.what;
        } else {
            ASSERT_FALSE(table) << c.what;
            EXPECT_EQ(table.error().full(), c.error) << c.what;
        }
    }
}

// A wave's function is looked up once, when its name is read, whatever its case.
TEST(MaterialScript, WaveFunctionKindsAreResolvedWhenRead) {
    const struct {
        const char* written;
        const char* name;
        WaveKind kind;
    } cases[] = {
        {"sin", "sin", WaveKind::Sin},
        {"Square", "square", WaveKind::Square},
        {"TRIANGLE", "triangle", WaveKind::Triangle},
        {"sawtooth", "sawtooth", WaveKind::Sawtooth},
        {"InverseSawtooth", "inversesawtooth", WaveKind::InverseSawtooth},
        {"noise", "noise", WaveKind::Noise},
        {"bogus", "bogus", WaveKind::Unknown},
    };
    for (const auto& c : cases) {
        const auto table = parse_ok(std::string("m { { map a\nrgbgen wave ") + c.written + " 0 1 0 2\n} }\n");
        const auto& s = only_stage(table, "m");
        ASSERT_TRUE(s.rgb_wave) << c.written;
        EXPECT_EQ(s.rgb_wave->func.name(), c.name);
        EXPECT_EQ(s.rgb_wave->func.kind(), c.kind) << c.written;
        EXPECT_EQ(wave_kind_of(c.name), c.kind);
    }
}

}  // namespace
}  // namespace orr
