// fuzz-libs: orr_story
// Tokenises arbitrary script text and reads a source's calls from it: no
// crash, every call's voice passes the voice rule, and a chosen call list
// never exceeds what the source asks for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "story/script.hpp"
#include "story/sources.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto tokens = orr::story::tokenize_story_script(text)) {
        for (const auto& call : orr::story::extract_dialogue_calls(*tokens)) {
            require(orr::story::is_valid_voice_path(call.voice));
        }
    }
    for (const auto kind : {orr::DialogueSourceKind::Unchecked, orr::DialogueSourceKind::Plain}) {
        const orr::DialogueSource source{"m", "c", "s", "f", 2, kind, {}, {}};
        if (const auto calls = orr::story::select_source_calls(text, source)) require(calls->size() == 2);
    }
    return 0;
}
