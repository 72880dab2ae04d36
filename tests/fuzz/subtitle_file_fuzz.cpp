// fuzz-libs: orr_story
// Arbitrary subtitle files: keys are valid voice paths and no subtitle passes
// the cap by more than the joining space.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/text.hpp"
#include "story/script.hpp"
#include "story/subtitles.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, text] : orr::story::parse_subtitle_file(bytes)) {
        if (!orr::story::is_valid_voice_path(key) || text.empty() || text.size() > orr::story::MAX_SUBTITLE_BYTES + 1 ||
            !orr::validate_utf8(text).has_value()) {
            std::abort();
        }
    }
    return 0;
}
