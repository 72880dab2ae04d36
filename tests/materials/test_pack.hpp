// A pack made in a temporary folder from in-memory entries, for tests of the
// readers that go through the asset pack.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "assets/asset_pack.hpp"
#include "fixturepack/bytes.hpp"
#include "fixturepack/zip.hpp"

namespace orr::test {

struct PackEntry {
    std::string name;
    fixturepack::Bytes data;
};

inline fixturepack::Bytes bytes_of(std::string_view text) { return fixturepack::to_bytes(text); }

class TestPack {
public:
    // Each inner list becomes one archive, named a.pk3, b.pk3 ... in order.
    explicit TestPack(const std::vector<std::vector<PackEntry>>& archives) {
        static std::atomic<int> counter{0};
        folder_ = std::filesystem::temp_directory_path() /
                  ("orr-i-pack-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::vector<std::filesystem::path> paths;
        char letter = 'a';
        for (const auto& entries : archives) {
            fixturepack::ZipWriter zip;
            for (const auto& e : entries) {
                auto added = zip.add(e.name, e.data, fixturepack::ZipMethod::stored);
                EXPECT_TRUE(added) << added.error().full();
            }
            auto bytes = zip.finish();
            EXPECT_TRUE(bytes);
            auto path = folder_ / (std::string(1, letter++) + ".pk3");
            auto written = fixturepack::write_file(path, *bytes);
            EXPECT_TRUE(written);
            paths.push_back(path);
        }
        auto pack = open_asset_pack(folder_, paths);
        EXPECT_TRUE(pack) << pack.error().full();
        if (pack) pack_ = std::move(*pack);
    }
    explicit TestPack(std::vector<PackEntry> entries) : TestPack(std::vector<std::vector<PackEntry>>{std::move(entries)}) {}
    ~TestPack() {
        pack_ = AssetPack{};
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TestPack(const TestPack&) = delete;
    TestPack& operator=(const TestPack&) = delete;

    AssetPack& pack() { return pack_; }

private:
    std::filesystem::path folder_;
    AssetPack pack_;
};

}  // namespace orr::test
