// fuzz-libs: orr_bsp
// fuzz-seeds: entity
// Entity text and its value syntax on arbitrary (valid UTF-8) text.
#include <cstdint>
#include <string_view>

#include "assets/tokenizer.hpp"
#include "bsp/entity_text.hpp"
#include "bsp/entity_values.hpp"
#include "core/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = orr::decode_utf8_lossy(bytes);
    (void)orr::tokenize_lines(text);
    auto entities = orr::parse_entity_text(text);
    if (entities) {
        for (const auto& entity : *entities)
            for (const auto& [key, value] : entity) {
                (void)orr::parse_entity_vector(value);
                (void)orr::parse_entity_float(value);
            }
    }
    (void)orr::parse_entity_vector(text);
    return 0;
}
