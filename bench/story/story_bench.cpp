// Loading one map's story from 85 sources (as many as the hub table and the
// level modules hold together): 17 scripts of five functions, each of four
// voiced lines in the voice folders, every third source validated (plain).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "assets/asset_pack.hpp"
#include "fixturepack/bytes.hpp"
#include "fixturepack/wav.hpp"
#include "fixturepack/zip.hpp"
#include "story/story_loader.hpp"

namespace {

using namespace orr;

constexpr int SCRIPTS = 17;
constexpr int FUNCTIONS = 5;
constexpr int CALLS = 4;

struct BenchStory {
    std::filesystem::path folder;
    AssetPack pack;
    std::vector<std::string> names;  // keep the sources' texts alive
    std::vector<DialogueSource> sources;
};

std::string voice_of(int script, int function, int call) {
    return "sound/character/gnome/torch/s" + std::to_string(script) + "f" + std::to_string(function) + "c" +
           std::to_string(call) + ".wav";
}

BenchStory make_story() {
    BenchStory story;
    story.folder = std::filesystem::temp_directory_path() / ("orr-story-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(story.folder);
    fixturepack::ZipWriter zip;
    const auto voice = fixturepack::write_wav({.duration_ms = 500, .rate = 8000}).value();
    std::string subtitles = "TALK\n";
    story.names.reserve(SCRIPTS * (FUNCTIONS + 1));
    for (int s = 0; s < SCRIPTS; ++s) {
        std::string script = "// bench script\n";
        story.names.push_back("bench" + std::to_string(s));
        const std::string& script_name = story.names.back();
        for (int f = 0; f < FUNCTIONS; ++f) {
            story.names.push_back("Talk" + std::to_string(f));
            script += "void " + story.names.back() + "()\n{\n    $gnome.headwatch($zurod);\n";
            for (int c = 0; c < CALLS; ++c) {
                const std::string path = voice_of(s, f, c);
                script += "    $gnome.playdialog(\"" + path + "\"); // line\n";
                subtitles += "\"" + path + "\"\nA line of the benchmark story, said by a gnome.\n";
                (void)zip.add(path, voice, fixturepack::ZipMethod::stored);
            }
            script += "    wait 1;\n}\n";
            const auto kind = (s * FUNCTIONS + f) % 3 == 0 ? DialogueSourceKind::Plain : DialogueSourceKind::Unchecked;
            story.sources.push_back({"benchmap", script_name, script_name, story.names.back(), CALLS, kind, {}, {}});
        }
        (void)zip.add("maps/cinematics/" + script_name + ".scr", fixturepack::to_bytes(script));
    }
    (void)zip.add("dialog/benchmap.tlk", fixturepack::to_bytes(subtitles));
    const auto archive = story.folder / "pak0.pk3";
    (void)fixturepack::write_file(archive, zip.finish().value());
    story.pack = open_asset_pack(story.folder, {archive}).value();
    return story;
}

void BM_LoadStoryScript(benchmark::State& state) {
    BenchStory story = make_story();
    // The summary line of every load would drown the report.
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    for (auto _ : state) benchmark::DoNotOptimize(story::load_story_script("benchmap", story.pack, story.sources, {}));
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(null);
    state.counters["sources"] = static_cast<double>(story.sources.size());
    story.pack = AssetPack{};
    std::filesystem::remove_all(story.folder);
}
BENCHMARK(BM_LoadStoryScript)->Unit(benchmark::kMillisecond);

}  // namespace
