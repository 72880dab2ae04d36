#include <gtest/gtest.h>

#include "fixturepack/zip.hpp"

namespace orr::fixturepack {
namespace {

// Known CRC-32 check values: "123456789" -> CBF43926, "a" -> E8B7BE43.
TEST(Crc32, KnownValues) {
    EXPECT_EQ(crc32(std::string_view("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(std::string_view("a")), 0xE8B7BE43u);
    EXPECT_EQ(crc32(std::string_view("")), 0u);
    // Continuing a running value gives the same as one pass.
    EXPECT_EQ(crc32(std::string_view("6789"), crc32(std::string_view("12345"))), 0xCBF43926u);
}

TEST(ZipWriter, TwoStoredEntriesGoldenBytes) {
    ZipWriter zip;
    ASSERT_TRUE(zip.add("a", to_bytes("123456789"), ZipMethod::stored));
    ASSERT_TRUE(zip.add("b", to_bytes("a"), ZipMethod::stored));
    auto out = zip.finish();
    ASSERT_TRUE(out);
    const Bytes expected = {
        // local header "a" at 0
        0x50, 0x4B, 0x03, 0x04, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00,
        0x26, 0x39, 0xF4, 0xCB, 0x09, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        'a', '1', '2', '3', '4', '5', '6', '7', '8', '9',
        // local header "b" at 40
        0x50, 0x4B, 0x03, 0x04, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00,
        0x43, 0xBE, 0xB7, 0xE8, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        'b', 'a',
        // central directory at 72
        0x50, 0x4B, 0x01, 0x02, 0x14, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00,
        0x26, 0x39, 0xF4, 0xCB, 0x09, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 'a',
        0x50, 0x4B, 0x01, 0x02, 0x14, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00,
        0x43, 0xBE, 0xB7, 0xE8, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 'b',
        // end record: 2 entries, directory of 94 bytes at 72
        0x50, 0x4B, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00,
        0x5E, 0x00, 0x00, 0x00, 0x48, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    ASSERT_EQ(out->size(), 188u);
    EXPECT_EQ(*out, expected);
}

TEST(ZipWriter, SameInputSameBytes) {
    auto build = [] {
        ZipWriter zip;
        EXPECT_TRUE(zip.add("maps/x.bsp", Bytes(5000, 7)));
        EXPECT_TRUE(zip.add("t.txt", to_bytes("hello hello hello"), ZipMethod::stored));
        return zip.finish().value();
    };
    EXPECT_EQ(build(), build());
}

TEST(ZipWriter, DeflatedEntryIsSmallerAndRecordsBothSizes) {
    ZipWriter zip;
    ASSERT_TRUE(zip.add("z", Bytes(10000, 0)));
    ASSERT_EQ(zip.entries().size(), 1u);
    const auto& e = zip.entries()[0];
    EXPECT_EQ(e.size, 10000u);
    EXPECT_LT(e.compressed_size, 100u);
    EXPECT_EQ(e.method, ZipMethod::deflated);
    EXPECT_EQ(e.crc, crc32(Bytes(10000, 0)));
}

TEST(ZipWriter, RefusesUnsafeAndRepeatedNames) {
    const char* bad[] = {"", "/abs", "../up", "a/../b", "a//b", "a\\b", "./a", "a/", "a/."};
    for (const char* name : bad) {
        ZipWriter zip;
        EXPECT_FALSE(zip.add(name, to_bytes("x"))) << name;
    }
    ZipWriter zip;
    ASSERT_TRUE(zip.add("x/y.txt", to_bytes("1")));
    EXPECT_FALSE(zip.add("x/y.txt", to_bytes("2")));
}

TEST(ZipWriter, FaultFormsLieWhereAsked) {
    ZipWriter zip;
    ASSERT_TRUE(zip.add_fault("dup", to_bytes("1"), ZipMethod::stored));
    ASSERT_TRUE(zip.add_fault("dup", to_bytes("2"), ZipMethod::stored, {.declared_size = 0x08000001u, .declared_crc = 0x12345678u}));
    ASSERT_TRUE(zip.add_fault("../evil", to_bytes("3"), ZipMethod::stored));
    auto out = zip.finish();
    ASSERT_TRUE(out);
    // Second central record: local headers are 34 + 34 + 38 bytes, first CD record 49.
    const std::size_t cd2 = 34 + 34 + 38 + 49;
    auto u32_at = [&](std::size_t at) {
        return std::uint32_t((*out)[at]) | std::uint32_t((*out)[at + 1]) << 8 | std::uint32_t((*out)[at + 2]) << 16 |
               std::uint32_t((*out)[at + 3]) << 24;
    };
    EXPECT_EQ(u32_at(cd2), 0x02014b50u);
    EXPECT_EQ(u32_at(cd2 + 16), 0x12345678u);
    EXPECT_EQ(u32_at(cd2 + 24), 0x08000001u);
    // The local header keeps the truth.
    EXPECT_EQ(u32_at(34 + 22), 1u);
}

TEST(ZipWriter, TruncatedCentralDirectoryKeepsEndRecordClaims) {
    ZipWriter zip;
    ASSERT_TRUE(zip.add("a", to_bytes("123456789"), ZipMethod::stored));
    ASSERT_TRUE(zip.add("b", to_bytes("a"), ZipMethod::stored));
    zip.truncate_central_directory(10);
    auto out = zip.finish();
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 178u);
    // The end record still claims 94 bytes at 72, which now runs into it.
    EXPECT_EQ((*out)[178 - 22], 0x50);
    EXPECT_EQ((*out)[178 - 10], 0x5E);
}

}  // namespace
}  // namespace orr::fixturepack
