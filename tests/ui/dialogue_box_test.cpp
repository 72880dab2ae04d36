#include "ui/dialogue_box.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ui/recording_gpu.hpp"
#include "ui/ui_layout.hpp"

namespace orr {
namespace {

// Every printable ASCII character except those in `missing`: 10 x 20 cells
// whose ink spans rows 4 to 15.
BitmapFont ascii_font(std::string_view missing = "") {
    BitmapFont font;
    font.height = 20.0f;
    for (char32_t c = 32; c < 127; ++c) {
        if (missing.find(static_cast<char>(c)) != std::string_view::npos) continue;
        font.indirections[c] = static_cast<std::int32_t>(font.locations.size());
        font.locations.push_back({static_cast<float>(font.locations.size()) * 10.0f, 0.0f, 10.0f, 20.0f});
        font.ink.push_back(c == U' ' ? GlyphInk{} : GlyphInk{true, 1.0f, 4.0f, 8.0f, 12.0f});
    }
    return font;
}

UiAssets ascii_bundle() {
    UiAssets bundle;
    bundle.asrafel = ascii_font();
    bundle.verdana_12 = ascii_font();
    return bundle;
}

TEST(DialogueBoxFold, ReplacesOnlyWhatTheFontCannotDraw) {
    const BitmapFont font = ascii_font();
    const BitmapFont no_e = ascii_font("e");
    // Above U+00FF a font draws its "?": only a font without one asks the table.
    const BitmapFont no_question = ascii_font("?");
    struct Case {
        const BitmapFont* font;
        std::string text, folded;
    };
    const Case cases[] = {
        {&font, "Gr\u00fc\u00dfe", "Gruesse"},
        {&font, "\u00c4rger \u00d6l \u00dcber", "AErger OEl UEber"},
        {&font, "na\u00efve", "naive"},
        {&font, "\u0141\u00f3d\u017a", "\u0141od\u017a"},
        {&no_question, "\u0141\u00f3d\u017a", "Lodz"},
        {&font, "it\u2019s \u201cso\u201d \u2014 ok", "it\u2019s \u201cso\u201d \u2014 ok"},  // folded only for the lookup
        {&font, "x\u4e16y", "x\u4e16y"},
        {&no_question, "x\u4e16y", "x?y"},
        {&no_question, "\U000222DE!", "?!"},
        {&no_question, "\u2026", "..."},
        {&font, "tab\there\u00a0nbsp\u3000wide", "tab\there\u00a0nbsp\u3000wide"},
        {&no_e, "\u00e4", "a?"},  // each replacement character needs its own glyph
        {&no_e, "e", "?"},        // ASCII spells itself, which the font lacks
    };
    for (const Case& c : cases) EXPECT_EQ(fold_text_for_font(*c.font, c.text), c.folded) << c.text;
}

TEST(DialogueBoxLayout, TheEightHundredBySixHundredExample) {
    const UiAssets bundle = ascii_bundle();
    const DialogueBoxLayout box = layout_dialogue_box({800, 600}, "Hello there", "Zurod", "E", 0.0f, 2.0f, bundle);
    EXPECT_NEAR(box.u, 0.889f, 0.001f);
    EXPECT_NEAR(box.panel.w, 640.0f, 0.01f);
    EXPECT_NEAR(box.text_size, 37.5f, 0.001f);
    EXPECT_FLOAT_EQ(box.panel.x, (800.0f - box.panel.w) / 2.0f);
    EXPECT_NEAR(box.panel.y + box.panel.h, 600.0f - 95.0f * box.u, 0.001f);
    ASSERT_EQ(box.lines.size(), 1u);
    EXPECT_EQ(box.lines[0].text, "Hello there");
    EXPECT_FLOAT_EQ(box.lines[0].rect.x, box.panel.x + 18.0f * box.u);
    EXPECT_FLOAT_EQ(box.lines[0].rect.w, 11.0f * 10.0f * box.text_size / 20.0f);
    EXPECT_EQ(box.prompt, "E  next line");
    EXPECT_NEAR(box.prompt_rect.x + box.prompt_rect.w, box.panel.x + box.panel.w - 18.0f * box.u, 0.001f);
    EXPECT_NEAR(box.name_at.y, box.panel.y + 25.0f * box.u, 0.001f);

    // The vertical layout by hand: ink of the text at H spans 4..16 of 20.
    const float u = box.u, h = box.text_size;
    const float o = 4.0f * h / 20.0f, m = 16.0f * h / 20.0f;
    const float header = 4.0f * u + std::max(16.0f * u + 5.0f * u + 1.0f, 12.8f * u + 8.0f * u);
    const float top = std::max(49.0f * u - h / 2.0f + o / 2.0f, header) - o;
    EXPECT_NEAR(box.lines[0].rect.y - box.panel.y, top, 0.001f);
    EXPECT_NEAR(box.panel.h, (top + o) + (top + m), 0.001f);
}

TEST(DialogueBoxLayout, WrapsAtWhiteSpaceAndPagesThreeLinesAlongTheLine) {
    const UiAssets bundle = ascii_bundle();
    // At 800 x 600 a line holds 32 characters: each 20-letter word takes a line.
    std::string text;
    for (int i = 0; i < 7; ++i) text += std::string(i == 0 ? "" : "  \n ") + std::string(20, static_cast<char>('a' + i));
    struct Case {
        float elapsed, duration;
        std::size_t page;
    };
    for (const Case& c : {Case{0.0f, 9.0f, 0}, Case{2.99f, 9.0f, 0}, Case{3.0f, 9.0f, 1}, Case{6.0f, 9.0f, 2},
                          Case{50.0f, 9.0f, 2}, Case{-4.0f, 9.0f, 0}, Case{0.34f, 0.5f, 1}, Case{0.7f, 0.5f, 2}}) {
        const DialogueBoxLayout box = layout_dialogue_box({800, 600}, text, "Zurod", "E", c.elapsed, c.duration, bundle);
        EXPECT_EQ(box.pages, 3u);
        EXPECT_EQ(box.page, c.page) << c.elapsed << " of " << c.duration;
        const std::size_t shown = c.page == 2 ? 1 : 3;
        ASSERT_EQ(box.lines.size(), shown);
        EXPECT_EQ(box.lines[0].text, std::string(20, static_cast<char>('a' + 3 * c.page)));
        EXPECT_NEAR(box.panel.y + box.panel.h, 600.0f - 95.0f * box.u, 0.001f);  // grows upwards
    }
    const DialogueBoxLayout joined = layout_dialogue_box({800, 600}, " one   two\n\nthree ", "Zurod", "E", 0, 1, bundle);
    ASSERT_EQ(joined.lines.size(), 1u);
    EXPECT_EQ(joined.lines[0].text, "one two three");
}

TEST(DialogueBoxLayout, EmptyTextKeepsNameAndPrompt) {
    const UiAssets bundle = ascii_bundle();
    const DialogueBoxLayout box = layout_dialogue_box({1280, 720}, "  ", "Voice", "E", 0, 1, bundle);
    EXPECT_TRUE(box.lines.empty());
    EXPECT_EQ(box.pages, 1u);
    // u = 1: name ink 4..16, prompt ink 3.2..12.8 at 16: top min(9, 11.2), bottom max(22, 20.8).
    EXPECT_NEAR(box.panel.h, 9.0f + 22.0f, 0.001f);
}

TEST(DialogueBoxDrawing, PanelNamePromptAndLinesInThatOrder) {
    test::RecordingGpu gpu({800, 600});
    UiAssets bundle = ascii_bundle();
    auto panel = gpu.create_texture(64, 64, std::vector<std::uint8_t>(64 * 64 * 4));
    ASSERT_TRUE(panel);
    bundle.talk_menu = std::move(*panel);
    draw_dialogue_box(gpu, {800, 600}, "Hi", "Ze", "E", 0, 1, bundle);
    // 9 panel slices, 2 x 2 name glyphs (shadow, then colour), 12 prompt glyphs, 2 text glyphs.
    ASSERT_EQ(gpu.quads.size(), 9u + 4u + 12u + 2u);
    EXPECT_EQ(gpu.quads[0].texture, &bundle.talk_menu);
    EXPECT_EQ(gpu.quads[9].tint, (platform::Color{0, 0, 0, 1}));
    EXPECT_EQ(gpu.quads[11].tint, SPEAKER_COLOUR);
    EXPECT_EQ(gpu.quads.back().tint, (platform::Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace orr
