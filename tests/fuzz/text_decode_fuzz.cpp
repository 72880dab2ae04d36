// fuzz-seeds: text
// Feeds arbitrary bytes to every text decoder and checks what must hold for
// any input: replacing decoders give valid UTF-8, the strict decoder agrees
// with the replacing one whenever it succeeds, and the byte orders and the
// code-point walk stay consistent with each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool is_valid_utf8(std::string_view text) { return orr::validate_utf8(text).has_value(); }

std::size_t count_code_points(std::string_view valid_text) {
    std::size_t n = 0;
    for (auto it = orr::code_points(valid_text).begin(); it != std::default_sentinel; ++it) {
        require(it.valid());
        ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Strict and replacing UTF-8.
    const std::string lossy = orr::decode_utf8_lossy(bytes);
    require(is_valid_utf8(lossy));
    const orr::Result<std::string> strict = orr::decode_utf8(bytes);
    const std::size_t valid_prefix = orr::utf8_valid_up_to(bytes);
    if (strict.has_value()) {
        require(strict.value() == bytes);
        require(lossy == bytes);
        require(valid_prefix == size);
    } else {
        require(valid_prefix < size);
        require(is_valid_utf8(bytes.substr(0, valid_prefix)));
        // Up to the bad sequence nothing was replaced.
        require(lossy.compare(0, valid_prefix, bytes, 0, valid_prefix) == 0);
        require(lossy != bytes);
    }

    // Walking the raw bytes and re-encoding gives the replacing decoder's text.
    std::string walked;
    std::size_t expected_position = 0;
    for (auto it = orr::code_points(bytes).begin(); it != std::default_sentinel; ++it) {
        require(it.position() == expected_position);
        require(it.length() >= 1 && it.length() <= 4);
        expected_position += it.length();
        orr::append_utf8(walked, *it);
    }
    require(expected_position == size);
    require(walked == lossy);

    // UTF-16: both byte orders decode to valid UTF-8 and mirror each other.
    const std::string le = orr::decode_utf16le(bytes);
    require(is_valid_utf8(le));
    std::string swapped(bytes);
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    const std::string be = orr::decode_utf16be(swapped);
    require(be == le);
    // Each code point takes one or two units, plus one for an odd byte.
    const std::size_t le_points = count_code_points(le);
    require(le_points <= size / 2 + size % 2);
    require(le_points >= (size / 2 + 1) / 2 + size % 2);

    // Windows-1252: one code point per byte, ASCII unchanged.
    const std::string latin = orr::decode_windows_1252(bytes);
    require(is_valid_utf8(latin));
    require(count_code_points(latin) == size);
    bool all_ascii = true;
    for (char c : bytes) all_ascii = all_ascii && static_cast<unsigned char>(c) < 0x80;
    if (all_ascii) require(latin == bytes);

    // The mark picks the decoder and is dropped.
    const orr::BomDetection bom = orr::detect_bom(bytes);
    require(bom.bom_length <= size);
    const std::string_view body = bytes.substr(bom.bom_length);
    const std::string text = orr::decode_bom_text(bytes);
    require(is_valid_utf8(text));
    switch (bom.encoding) {
        case orr::TextEncoding::Utf8: require(bom.bom_length == 3 && text == orr::decode_utf8_lossy(body)); break;
        case orr::TextEncoding::Utf16Le: require(bom.bom_length == 2 && text == orr::decode_utf16le(body)); break;
        case orr::TextEncoding::Utf16Be: require(bom.bom_length == 2 && text == orr::decode_utf16be(body)); break;
        case orr::TextEncoding::Windows1252: require(bom.bom_length == 0 && text == latin); break;
    }

    // ASCII folding keeps the length and is caseless-equal to the input.
    const std::string lower = orr::ascii_lower(bytes);
    const std::string upper = orr::ascii_upper(bytes);
    require(lower.size() == size && upper.size() == size);
    require(orr::ascii_iequals(lower, upper) && orr::ascii_iequals(bytes, upper));
    return 0;
}
