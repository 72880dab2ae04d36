// PK3 (zip) archive writer: stored and deflated entries, fixed timestamps,
// entries in the order added. Fault forms exist only on the explicit fault calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.hpp"

namespace orr::fixturepack {

enum class ZipMethod : std::uint16_t { stored = 0, deflated = 8 };

// 1980-01-01 00:00:00, the earliest DOS time: output never depends on the clock.
inline constexpr std::uint16_t ZIP_DOS_TIME = 0x0000;
inline constexpr std::uint16_t ZIP_DOS_DATE = 0x0021;

// Deviations from a sound archive, for tests of readers.
struct ZipEntryFault {
    std::optional<std::uint32_t> declared_size;  // central-directory uncompressed size
    std::optional<std::uint32_t> declared_crc;   // central-directory CRC-32
};

struct ZipEntryInfo {
    std::string name;
    std::uint32_t size = 0;             // uncompressed
    std::uint32_t compressed_size = 0;
    std::uint32_t crc = 0;
    ZipMethod method = ZipMethod::stored;
};

class ZipWriter {
public:
    // Refuses names that could escape a folder, folder-like names and repeats.
    Result<void> add(std::string name, const Bytes& data, ZipMethod method = ZipMethod::deflated);
    // Adds a folder entry ("name/").
    Result<void> add_folder(std::string name);
    // No name checks, and an optional lie in the central directory.
    Result<void> add_fault(std::string name, const Bytes& data, ZipMethod method, ZipEntryFault fault = {});

    // Puts a lie into the central record of the last entry of that name.
    Result<void> set_fault(std::string_view name, ZipEntryFault fault);

    // New content for the last entry of that name, packed as before.
    Result<void> replace_data(std::string_view name, const Bytes& data);

    // Cuts this many bytes off the end of the central directory (and writes the
    // end record as if it were whole).
    void truncate_central_directory(std::uint32_t bytes) { cd_cut_ = bytes; }

    Result<Bytes> finish() const;
    const std::vector<ZipEntryInfo>& entries() const { return infos_; }

private:
    struct Entry {
        ZipEntryInfo info;
        Bytes payload;
        ZipEntryFault fault;
    };
    Result<void> add_entry(std::string name, const Bytes& data, ZipMethod method, ZipEntryFault fault);

    std::vector<Entry> entries_;
    std::vector<ZipEntryInfo> infos_;
    std::uint32_t cd_cut_ = 0;
};

// Raw DEFLATE (no zlib header), best compression; deterministic for one zlib build.
Result<Bytes> deflate_raw(const Bytes& data);

}  // namespace orr::fixturepack
