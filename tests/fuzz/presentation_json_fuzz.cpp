// fuzz-libs: orr_records orr_character
// fuzz-seeds: json
// The character's presentation record from arbitrary bytes: a value or an
// error, never a crash; whatever is read writes a text that reads back to the
// same text, and the restore checks answer without a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "character/presentation.hpp"
#include "records/presentation_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orr::Result<orr::Presentation> read = orr::read_presentation_json(text);
    if (!read) return 0;
    std::string written;
    orr::snapshot_character(*read, written);
    orr::Result<orr::Presentation> again = orr::read_presentation_json(written);
    if (!again) std::abort();
    std::string rewritten;
    orr::snapshot_character(*again, rewritten);
    if (rewritten != written) std::abort();
    (void)orr::validate_projectile_save(read->projectiles);
    return 0;
}
