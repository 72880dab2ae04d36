// fuzz-libs: orr_records orr_character
// fuzz-seeds: json
// The player's saved Stats from arbitrary bytes: a value or an error, never a
// crash; whatever is read writes a text that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/stats_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orr::Result<orr::Stats> read = orr::read_stats_json(text);
    if (!read) return 0;
    const std::string written = orr::write_stats_json(*read);
    orr::Result<orr::Stats> again = orr::read_stats_json(written);
    if (!again) std::abort();
    if (orr::write_stats_json(*again) != written) std::abort();
    return 0;
}
