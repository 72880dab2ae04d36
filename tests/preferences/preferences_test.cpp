// The preferences file: defaults, reading, validation, bindings and the text
// a save writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/headless.hpp"
#include "preferences/preferences.hpp"
#include "core/file_io.hpp"
#include "preferences/settings_folder.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

std::string quoted_list(const std::vector<std::string>& items) {
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string item;
        for (char c : items[i]) {
            if (c == '\\' || c == '"') item += '\\';
            item += c;
        }
        out += "    \"" + item + "\"" + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return out + "  ]";
}

TEST(PreferencesTables, Sizes) {
    EXPECT_EQ(ACTIONS.size(), 38u);
    EXPECT_EQ(KEY_NAMES.size(), 93u);
    // Every name once, every code once.
    for (std::size_t i = 0; i < KEY_NAMES.size(); ++i) {
        for (std::size_t j = i + 1; j < KEY_NAMES.size(); ++j) {
            EXPECT_NE(KEY_NAMES[i].name, KEY_NAMES[j].name);
            EXPECT_NE(KEY_NAMES[i].code, KEY_NAMES[j].code) << KEY_NAMES[i].name << " " << KEY_NAMES[j].name;
        }
    }
    struct Code {
        std::string_view name;
        platform::KeyCode code;
    };
    for (const Code& c : {Code{"Shift", 65505}, Code{"Ctrl", 65507}, Code{"Alt", 65513}, Code{"Tab", 65289},
                          Code{"Enter", 65293}, Code{"F1", 65470}, Code{"Num 0", 65456}, Code{"Num Enter", 65421},
                          Code{"W", 'W'}, Code{"\\", '\\'}, Code{"F11", 65480}, Code{"Num 9", 65465}}) {
        auto it = std::find_if(KEY_NAMES.begin(), KEY_NAMES.end(), [&](const KeyName& k) { return k.name == c.name; });
        ASSERT_NE(it, KEY_NAMES.end()) << c.name;
        EXPECT_EQ(it->code, c.code) << c.name;
    }
    // Every default is valid and the defaults validate.
    EXPECT_TRUE(validate_preferences(Preferences{}));
    EXPECT_EQ(WINDOW_SIZES[2].width, 1200u);
    EXPECT_EQ(WINDOW_SIZES[2].height, 680u);
}

TEST(PreferencesValidation, EachMessageInOrder) {
    struct Case {
        const char* what;
        void (*change)(Preferences&);
        const char* message;
    };
    const Case cases[] = {
        {"resolution 8", [](Preferences& p) { p.resolution = 8; }, "Invalid display size"},
        {"sensitivity 3.01", [](Preferences& p) { p.sensitivity = 3.01f; }, "Invalid sensitivity"},
        {"sensitivity 0.19", [](Preferences& p) { p.sensitivity = 0.19f; }, "Invalid sensitivity"},
        {"sensitivity nan", [](Preferences& p) { p.sensitivity = std::nanf(""); }, "Invalid sensitivity"},
        {"camera -1", [](Preferences& p) { p.camera_distance = -1.0f; }, "Invalid camera distance"},
        {"camera inf", [](Preferences& p) { p.camera_distance = INFINITY; }, "Invalid camera distance"},
        {"camera 2000", [](Preferences& p) { p.camera_distance = 2000.0f; }, "Invalid camera distance"},
        {"bindings 37", [](Preferences& p) { p.bindings.pop_back(); }, "Invalid bindings length"},
        {"pad bindings 39", [](Preferences& p) { p.pad_bindings.push_back("None"); }, "Invalid bindings length"},
        {"pad sensitivity", [](Preferences& p) { p.pad_sensitivity = 3.5f; }, "Invalid controller sensitivity"},
        {"deadzone 0.05", [](Preferences& p) { p.pad_deadzone = 0.05f; }, "Invalid controller deadzone"},
        {"deadzone 0.41", [](Preferences& p) { p.pad_deadzone = 0.41f; }, "Invalid controller deadzone"},
        {"key F4", [](Preferences& p) { p.bindings[3] = "F4"; }, "Invalid or duplicate key binding"},
        {"key Escape", [](Preferences& p) { p.bindings[3] = "Escape"; }, "Invalid or duplicate key binding"},
        {"key w", [](Preferences& p) { p.bindings[0] = "w"; }, "Invalid or duplicate key binding"},
        {"two Q", [](Preferences& p) { p.bindings[0] = "Q", p.bindings[1] = "Q"; }, "Invalid or duplicate key binding"},
        {"pad Start", [](Preferences& p) { p.pad_bindings[0] = "Start"; }, "Invalid or duplicate controller binding"},
        {"two pad A", [](Preferences& p) { p.pad_bindings[0] = "A"; }, "Invalid or duplicate controller binding"},
        {"key name as pad", [](Preferences& p) { p.pad_bindings[0] = "W"; }, "Invalid or duplicate controller binding"},
        // The first failure in the order wins.
        {"size and keys", [](Preferences& p) { p.resolution = 9, p.bindings[0] = "F1"; }, "Invalid display size"},
        {"keys and pad", [](Preferences& p) { p.pad_bindings[0] = "Start", p.bindings[0] = "F1"; }, "Invalid or duplicate key binding"},
    };
    for (const Case& c : cases) {
        Preferences p;
        c.change(p);
        auto r = validate_preferences(p);
        ASSERT_FALSE(r.has_value()) << c.what;
        EXPECT_EQ(r.error().full(), c.message) << c.what;
    }
    struct Passing {
        const char* what;
        void (*change)(Preferences&);
    };
    const Passing passing[] = {
        {"bounds", [](Preferences& p) { p.sensitivity = 0.2f, p.pad_sensitivity = 3.0f, p.pad_deadzone = 0.1f, p.camera_distance = 1024.0f, p.resolution = 7; }},
        {"upper deadzone", [](Preferences& p) { p.pad_deadzone = 0.4f, p.camera_distance = 0.0f, p.sensitivity = 3.0f; }},
        {"two None", [](Preferences& p) { p.bindings[0] = "None", p.bindings[1] = "None"; }},
        {"Mouse 3 and F10", [](Preferences& p) { p.bindings[20] = "Mouse 3", p.bindings[0] = "F10"; }},
        {"pad None twice", [](Preferences& p) { p.pad_bindings[4] = "None", p.pad_bindings[5] = "None"; }},
    };
    for (const Passing& c : passing) {
        Preferences p;
        c.change(p);
        EXPECT_TRUE(validate_preferences(p)) << c.what;
    }
}

TEST(PreferencesKeys, ValidNames) {
    for (const char* name : {"F5", "F11", "Mouse 1", "Mouse 2", "Mouse 3", "Wheel Up", "Wheel Down", "None", "Num Enter",
                             "\\", "'", "R Alt"}) {
        EXPECT_TRUE(is_valid_key_name(name)) << name;
    }
    for (const char* name : {"F1", "F2", "F3", "F4", "F12", "Escape", "Mouse 4", "none", "", "Start", "A "}) {
        EXPECT_FALSE(is_valid_key_name(name)) << name;
    }
}

TEST(PreferencesReading, FallsBackAsAWhole) {
    Preferences fullscreen;
    fullscreen.fullscreen = true;
    Preferences known_kept;
    known_kept.sensitivity = 2.5f;
    known_kept.resolution = 5;
    struct Case {
        std::string text;
        Preferences expected;
    };
    const std::vector<Case> cases = {
        {"{}", Preferences{}},
        {"{\"fullscreen\": true}", fullscreen},
        {"{\"sensitivity\": 2.5, \"resolution\": 5, \"volume\": [1, {\"a\": 2}]}", known_kept},
        {" \n{\"fullscreen\": true}\n\t", fullscreen},
        // Each of these makes the whole file invalid.
        {"{\"fullscreen\": true, \"sensitivity\": 3.5}", Preferences{}},
        {"{\"fullscreen\": true, \"pad_deadzone\": 0.05}", Preferences{}},
        {"{\"fullscreen\": true, \"fullscreen\": true}", Preferences{}},
        {"{\"fullscreen\": true, \"resolution\": -1}", Preferences{}},
        {"{\"fullscreen\": true, \"resolution\": 2.0}", Preferences{}},
        {"{\"fullscreen\": true, \"resolution\": \"2\"}", Preferences{}},
        {"{\"fullscreen\": true, \"resolution\": 8}", Preferences{}},
        {"{\"fullscreen\": true, \"sensitivity\": \"1\"}", Preferences{}},
        {"{\"fullscreen\": 1}", Preferences{}},
        {"{\"fullscreen\": true, \"bindings\": [\"W\", 5]}", Preferences{}},
        {"{\"fullscreen\": true, \"bindings\": \"W\"}", Preferences{}},
        {"{\"fullscreen\": true} x", Preferences{}},
        {"{\"fullscreen\": true}{}", Preferences{}},
        {"[true]", Preferences{}},
        {"", Preferences{}},
        {"{\"fullscreen\": true", Preferences{}},
    };
    for (const Case& c : cases) EXPECT_EQ(preferences_from_text(c.text), c.expected) << c.text;
}

TEST(PreferencesReading, ShortBindingListsAreExtended) {
    // The first 30 default keys with entry 0 changed to "F".
    const std::vector<std::string> defaults = default_bindings();
    std::vector<std::string> short_list(defaults.begin(), defaults.begin() + 30);
    short_list[0] = "F";
    std::string text = "{\"fullscreen\": true, \"bindings\": [";
    for (std::size_t i = 0; i < short_list.size(); ++i) text += (i ? ",\"" : "\"") + short_list[i] + "\"";
    text += "]}";
    Preferences p = preferences_from_text(text);
    EXPECT_TRUE(p.fullscreen);
    ASSERT_EQ(p.bindings.size(), 38u);
    EXPECT_EQ(p.bindings[0], "F");
    EXPECT_EQ(p.bindings[29], "2");
    EXPECT_EQ(p.bindings[30], "3");
    EXPECT_EQ(p.bindings[37], "0");

    // A default already bound elsewhere becomes None; appended ones count too.
    text = "{\"bindings\": [\"3\", \"S\"], \"pad_bindings\": [\"RT\"]}";
    p = preferences_from_text(text);
    ASSERT_EQ(p.bindings.size(), 38u);
    EXPECT_EQ(p.bindings[0], "3");
    EXPECT_EQ(p.bindings[2], "A");
    EXPECT_EQ(p.bindings[30], "None");
    ASSERT_EQ(p.pad_bindings.size(), 38u);
    EXPECT_EQ(p.pad_bindings[0], "RT");
    EXPECT_EQ(p.pad_bindings[9], "None");
    EXPECT_EQ(p.pad_bindings[4], "A");
    EXPECT_TRUE(validate_preferences(p));

    // A long list is not cut, so it fails as a whole.
    std::string long_text = "{\"fullscreen\": true, \"bindings\": [";
    auto list = default_bindings();
    list.push_back("None");
    for (std::size_t i = 0; i < list.size(); ++i) long_text += (i ? ",\"" : "\"") + list[i] + "\"";
    long_text += "]}";
    EXPECT_EQ(preferences_from_text(long_text), Preferences{});
}

TEST(PreferencesBinding, SwapsAndRefusals) {
    Preferences p;
    EXPECT_TRUE(set_binding(p, 0, "E", false));
    EXPECT_EQ(p.bindings[0], "E");
    EXPECT_EQ(p.bindings[5], "W");
    EXPECT_TRUE(validate_preferences(p));

    Preferences q;
    EXPECT_TRUE(set_binding(q, 3, "Mouse 3", false));
    EXPECT_EQ(q.bindings[3], "Mouse 3");
    // Binding what the action already has changes nothing.
    const Preferences before = q;
    EXPECT_TRUE(set_binding(q, 3, "Mouse 3", false));
    EXPECT_EQ(q, before);
    // None is never searched: two actions may be unbound.
    EXPECT_TRUE(set_binding(q, 0, "None", false));
    EXPECT_TRUE(set_binding(q, 1, "None", false));
    EXPECT_EQ(q.bindings[0], "None");
    EXPECT_EQ(q.bindings[1], "None");
    EXPECT_TRUE(validate_preferences(q));

    // Pad bindings: swap with the action that had the button.
    EXPECT_TRUE(set_binding(q, 0, "A", true));
    EXPECT_EQ(q.pad_bindings[0], "A");
    EXPECT_EQ(q.pad_bindings[4], "None");
    EXPECT_TRUE(validate_preferences(q));

    const Preferences unchanged = q;
    EXPECT_FALSE(set_binding(q, 38, "W", false));
    EXPECT_FALSE(set_binding(q, 0, "Escape", false));
    EXPECT_FALSE(set_binding(q, 0, "F12", false));
    EXPECT_FALSE(set_binding(q, 0, "F1", false));
    EXPECT_FALSE(set_binding(q, 0, "Start", true));
    EXPECT_FALSE(set_binding(q, 0, "W", true));
    EXPECT_FALSE(set_binding(q, 0, "RT", false));
    EXPECT_EQ(q, unchanged);
}

TEST(PreferencesHints, RewritesDefaultKeysOnly) {
    Preferences p;
    const char* hints[] = {"W A S D move   Space jump   Shift run   E interact",
                           "W A S D swim   Space rise   Ctrl dive   E use",
                           "W A S D swing   Space / Ctrl climb   E release",
                           "W A S D move   Q / E down / up   Shift faster"};
    for (const char* hint : hints) EXPECT_EQ(rebind_hint_text(p, hint), hint);
    ASSERT_TRUE(set_binding(p, 5, "F", false));
    EXPECT_EQ(rebind_hint_text(p, hints[0]), "W A S D move   Space jump   Shift run   F interact");
    EXPECT_EQ(rebind_hint_text(p, hints[3]), "W A S D move   Q / F down / up   Shift faster");
    ASSERT_TRUE(set_binding(p, 0, "Up", false));
    // Runs of spaces and other white space stay as they were.
    EXPECT_EQ(rebind_hint_text(p, "W  move\tW"), "Up  move\tW");
    EXPECT_EQ(rebind_hint_text(p, " W "), " Up ");
    EXPECT_EQ(rebind_hint_text(p, ""), "");
}

TEST(PreferencesWindow, AppliesSizeOnlyWhenWindowed) {
    platform::HeadlessShell shell;
    Preferences p;
    p.resolution = 3;
    apply_window_preferences(p, shell);
    EXPECT_FALSE(shell.fullscreen());
    EXPECT_EQ(shell.screen_size(), glm::uvec2(1280, 720));
    p.fullscreen = true;
    p.resolution = 0;
    apply_window_preferences(p, shell);
    EXPECT_TRUE(shell.fullscreen());
    EXPECT_EQ(shell.screen_size(), glm::uvec2(1280, 720));
    p.fullscreen = false;
    apply_window_preferences(p, shell);
    EXPECT_FALSE(shell.fullscreen());
    EXPECT_EQ(shell.screen_size(), glm::uvec2(800, 600));
}

class PreferencesFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("orr-prefs-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ::setenv("ORRIMOND_SETTINGS_DIR", (dir_ / "profile").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ORRIMOND_SETTINGS_DIR");
        fs::remove_all(dir_);
    }
    fs::path file() const { return dir_ / "profile" / "preferences.json"; }
    std::string contents() const { return read_file_bounded(file(), MAX_PREFERENCES_BYTES).value_or(std::string("<missing>")); }
    fs::path dir_;
};

TEST_F(PreferencesFileTest, SavesTheExactPrettyText) {
    EXPECT_EQ(load_preferences(), Preferences{});
    Preferences p;
    p.camera_distance = 200.5f;
    ASSERT_TRUE(save_preferences(p));
    const std::string expected = "{\n"
                                 "  \"resolution\": 2,\n"
                                 "  \"fullscreen\": false,\n"
                                 "  \"sensitivity\": 1.0,\n"
                                 "  \"invert_mouse\": false,\n"
                                 "  \"camera_distance\": 200.5,\n"
                                 "  \"always_run\": false,\n"
                                 "  \"subtitles\": true,\n"
                                 "  \"bindings\": " + quoted_list(default_bindings()) + ",\n"
                                 "  \"pad_bindings\": " + quoted_list(default_pad_bindings()) + ",\n"
                                 "  \"pad_sensitivity\": 1.0,\n"
                                 "  \"pad_deadzone\": 0.24,\n"
                                 "  \"invert_pad\": false\n"
                                 "}";
    EXPECT_EQ(contents(), expected);
    EXPECT_EQ(load_preferences(), p);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "profile"), fs::directory_iterator()), 1);
}

TEST_F(PreferencesFileTest, AnInvalidSaveLeavesTheFileUntouched) {
    Preferences p;
    p.invert_mouse = true;
    ASSERT_TRUE(save_preferences(p));
    const std::string before = contents();
    Preferences bad = p;
    bad.camera_distance = 2000.0f;
    auto r = save_preferences(bad);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().full(), "Invalid camera distance");
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(load_preferences().invert_mouse);
}

TEST_F(PreferencesFileTest, AFailedWriteKeepsTheOldFile) {
    Preferences p;
    p.subtitles = false;
    ASSERT_TRUE(save_preferences(p));
    const std::string before = contents();
    // The temporary file's place is taken by a folder, so the write fails
    // before anything touches the saved file.
    fs::create_directories(file().string() + ".tmp");
    Preferences changed = p;
    changed.always_run = true;
    EXPECT_FALSE(save_preferences(changed).has_value());
    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(load_preferences().always_run);
}

TEST_F(PreferencesFileTest, UnreadableOrBrokenFilesGiveTheDefaults) {
    fs::create_directories(file());  // a folder in the file's place
    EXPECT_EQ(load_preferences(), Preferences{});
    fs::remove(file());
    std::ofstream(file()) << "{\"fullscreen\": tru";
    EXPECT_EQ(load_preferences(), Preferences{});
    std::ofstream(file()) << "{\"always_run\": true}";
    EXPECT_TRUE(load_preferences().always_run);
}

TEST_F(PreferencesFileTest, AFileNotUsedSaysWhyNamingTheFileAndTheKey) {
    const std::string path = file().string();
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string problem;  // empty: the file is used, or missing
    };
    const Case cases[] = {
        {"no file", [] {}, ""},
        {"a valid file", [&] { std::ofstream(file()) << "{\"always_run\": true}"; }, ""},
        {"a value out of range", [&] { std::ofstream(file()) << "{\"always_run\": true, \"sensitivity\": 3.5}"; },
         path + ": \"sensitivity\": Invalid sensitivity"},
        {"a bad pad binding", [&] { std::ofstream(file()) << "{\"pad_bindings\": [\"Start\"]}"; },
         path + ": \"pad_bindings\": Invalid or duplicate controller binding"},
        {"a list too long", [&] { std::ofstream(file()) << "{\"bindings\": " + quoted_list(std::vector<std::string>(39, "None")) + "}"; },
         path + ": \"bindings\": Invalid bindings length"},
        {"a folder in its place", [&] { fs::create_directories(file()); }, "Cannot read " + path + ": Is a directory"},
        {"a FIFO in its place", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); },
         "Cannot read " + path + ": not a regular file"},
        {"a file over the cap",
         [&] { std::ofstream(file()) << "{\"always_run\": true}" << std::string(MAX_PREFERENCES_BYTES, ' '); },
         "Cannot read " + path + ": larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "profile");
        c.make();
        const LoadedPreferences loaded = read_preferences_file();
        if (c.problem.empty()) {
            EXPECT_FALSE(loaded.problem.has_value()) << c.what << ": " << loaded.problem->full();
        } else {
            ASSERT_TRUE(loaded.problem.has_value()) << c.what;
            EXPECT_EQ(loaded.problem->full(), c.problem) << c.what;
            EXPECT_EQ(loaded.preferences, Preferences{}) << c.what;
        }
    }
}

TEST_F(PreferencesFileTest, FolderCreationFailureIsReturned) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "profile") << "a file where the folder should be";
    auto r = save_preferences(Preferences{});
    EXPECT_FALSE(r.has_value());
}

}  // namespace
}  // namespace orr
