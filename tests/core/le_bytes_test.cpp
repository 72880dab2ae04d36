#include "core/le_bytes.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace orr {
namespace {

// Records of 6 bytes: a little-endian 32-bit word, then two single bytes.
struct Six {
    std::uint32_t word;
    std::uint8_t a, b;
    bool operator==(const Six&) const = default;
};
Six decode_six(const std::uint8_t* r) { return {load_u32_le(r), r[4], r[5]}; }

const std::vector<std::uint8_t> THREE_RECORDS = {0x01, 0x02, 0x03, 0x04, 5, 6,  //
                                                 0xFF, 0xFF, 0xFF, 0x7F, 7, 8,  //
                                                 0x00, 0x00, 0x80, 0xBF, 9, 10};

TEST(LeBytes, LoadsAtAnyOffset) {
    const std::vector<std::uint8_t> bytes = {0xAA, 0x00, 0x00, 0x80, 0xBF, 0x01, 0x02, 0x03, 0x84};
    EXPECT_EQ(load_u32_le(bytes, 5), 0x84030201u);
    EXPECT_EQ(load_i32_le(bytes, 5), static_cast<std::int32_t>(0x84030201u));
    EXPECT_EQ(load_f32_le(bytes, 1), -1.0f);
    EXPECT_EQ(load_f32_le(bytes.data() + 1), -1.0f);
    EXPECT_EQ(load_i32_le(bytes.data() + 5), load_i32_le(bytes, 5));
}

TEST(LeBytes, DecodesEveryRecordInOrder) {
    struct Case {
        std::size_t bytes;
        std::vector<Six> expected;
    };
    const Case cases[] = {
        {0, {}},
        {6, {{0x04030201u, 5, 6}}},
        {18, {{0x04030201u, 5, 6}, {0x7FFFFFFFu, 7, 8}, {0xBF800000u, 9, 10}}},
    };
    for (const auto& c : cases) {
        const auto records = std::span(THREE_RECORDS).first(c.bytes);
        EXPECT_EQ(decode_records(records, 6, decode_six), c.expected) << c.bytes;
        std::vector<Six> appended = {{1, 2, 3}};
        append_records(appended, records, 6, decode_six);
        std::vector<Six> expected = {{1, 2, 3}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(appended, expected) << c.bytes;
    }
}

TEST(LeBytes, AppendsIntoReservedStorage) {
    std::vector<Six> out;
    out.reserve(3);
    const Six* storage = out.data();
    append_records(out, std::span(THREE_RECORDS).first(6), 6, decode_six);
    append_records(out, std::span(THREE_RECORDS).subspan(6), 6, decode_six);
    EXPECT_EQ(out.data(), storage);
    EXPECT_EQ(out, decode_records(THREE_RECORDS, 6, decode_six));
}

// Each read at an odd offset, so a reader that ignores the offset, swaps the
// byte order or sign-extends a byte before shifting gives a different value.
TEST(LeBytes, ByteOrderSignAndOffsetOfEveryWidth) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint16_t u16;
        std::int16_t i16;
        std::uint32_t u32;
        std::int32_t i32;
    };
    const Case cases[] = {
        {{0xEE, 0x01, 0x02, 0x03, 0x04}, 0x0201, 0x0201, 0x04030201u, 0x04030201},
        {{0xEE, 0xFF, 0x7F, 0x00, 0x80}, 0x7FFF, 32767, 0x80007FFFu, -2147450881},
        {{0xEE, 0x00, 0x80, 0xFF, 0xFF}, 0x8000, -32768, 0xFFFF8000u, -32768},
        {{0xEE, 0xFE, 0xFF, 0xFF, 0xFF}, 0xFFFE, -2, 0xFFFFFFFEu, -2},
        {{0xEE, 0x80, 0x80, 0x80, 0x80}, 0x8080, -32640, 0x80808080u, -2139062144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u32);
        EXPECT_EQ(load_u16_le(c.bytes, 1), c.u16);
        EXPECT_EQ(load_i16_le(c.bytes, 1), c.i16);
        EXPECT_EQ(load_u32_le(c.bytes, 1), c.u32);
        EXPECT_EQ(load_i32_le(c.bytes, 1), c.i32);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(load_f32_le(c.bytes, 1)), c.u32);
    }
    const std::vector<std::uint8_t> one = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(load_f32_le(one, 0), 1.0f);
}

}  // namespace
}  // namespace orr
