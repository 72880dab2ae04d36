#include "zip.hpp"

#include <algorithm>
#include <limits>

#include <zlib.h>

namespace orr::fixturepack {

namespace {
constexpr std::uint32_t LOCAL_SIG = 0x04034b50;
constexpr std::uint32_t CENTRAL_SIG = 0x02014b50;
constexpr std::uint32_t END_SIG = 0x06054b50;
constexpr std::uint16_t FLAG_UTF8 = 1u << 11;
// Zip32 without extensions: sizes, offsets and counts must fit their fields.
constexpr std::uint64_t ZIP32_MAX = 0xFFFFFFFEull;
constexpr std::size_t MAX_ENTRIES = 0xFFFE;

std::uint16_t version_needed(ZipMethod m) { return m == ZipMethod::deflated ? 20 : 10; }

std::uint16_t name_flags(const std::string& name) {
    bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? 0 : FLAG_UTF8;
}
}  // namespace

Result<Bytes> deflate_raw(const Bytes& data) {
    if (data.size() > std::numeric_limits<uInt>::max()) return make_error("Entry too large to deflate");
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return make_error("Cannot start DEFLATE");
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 16);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    std::size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return make_error("DEFLATE did not finish");
    out.resize(produced);
    return out;
}

Result<void> ZipWriter::add_entry(std::string name, const Bytes& data, ZipMethod method, ZipEntryFault fault) {
    if (name.size() > 0xFFFF) return make_error("Zip entry name too long");
    if (entries_.size() >= MAX_ENTRIES) return make_error("Too many zip entries");
    if (data.size() > ZIP32_MAX) return make_error("Zip entry too large: " + name);
    Entry e;
    e.info.name = std::move(name);
    e.info.method = method;
    e.info.size = static_cast<std::uint32_t>(data.size());
    e.info.crc = crc32(data);
    if (method == ZipMethod::deflated) {
        e.payload = TRY(deflate_raw(data));
    } else {
        e.payload = data;
    }
    if (e.payload.size() > ZIP32_MAX) return make_error("Zip entry too large: " + e.info.name);
    e.info.compressed_size = static_cast<std::uint32_t>(e.payload.size());
    e.fault = fault;
    infos_.push_back(e.info);
    entries_.push_back(std::move(e));
    return ok();
}

Result<void> ZipWriter::add(std::string name, const Bytes& data, ZipMethod method) {
    TRY(check_relative_name(name).context("Zip entry"));
    for (const Entry& e : entries_)
        if (e.info.name == name) return make_error("Duplicate zip entry: " + name);
    return add_entry(std::move(name), data, method, {});
}

Result<void> ZipWriter::add_folder(std::string name) {
    TRY(check_relative_name(name).context("Zip folder"));
    name += '/';
    for (const Entry& e : entries_)
        if (e.info.name == name) return make_error("Duplicate zip entry: " + name);
    return add_entry(std::move(name), {}, ZipMethod::stored, {});
}

Result<void> ZipWriter::add_fault(std::string name, const Bytes& data, ZipMethod method, ZipEntryFault fault) {
    return add_entry(std::move(name), data, method, fault);
}

Result<void> ZipWriter::set_fault(std::string_view name, ZipEntryFault fault) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->info.name != name) continue;
        if (fault.declared_size) it->fault.declared_size = fault.declared_size;
        if (fault.declared_crc) it->fault.declared_crc = fault.declared_crc;
        return ok();
    }
    return make_error("No zip entry " + std::string(name));
}

Result<void> ZipWriter::replace_data(std::string_view name, const Bytes& data) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
        Entry& e = entries_[i];
        if (e.info.name != name) continue;
        if (data.size() > ZIP32_MAX) return make_error("Zip entry too large: " + e.info.name);
        Bytes payload = e.info.method == ZipMethod::deflated ? TRY(deflate_raw(data)) : data;
        if (payload.size() > ZIP32_MAX) return make_error("Zip entry too large: " + e.info.name);
        e.payload = std::move(payload);
        e.info.size = static_cast<std::uint32_t>(data.size());
        e.info.crc = crc32(data);
        e.info.compressed_size = static_cast<std::uint32_t>(e.payload.size());
        infos_[i] = e.info;
        return ok();
    }
    return make_error("No zip entry " + std::string(name));
}

Result<Bytes> ZipWriter::finish() const {
    ByteWriter w;
    std::vector<std::uint32_t> offsets;
    for (const Entry& e : entries_) {
        if (w.size() > ZIP32_MAX) return make_error("Zip archive too large");
        offsets.push_back(static_cast<std::uint32_t>(w.size()));
        w.u32(LOCAL_SIG);
        w.u16(version_needed(e.info.method));
        w.u16(name_flags(e.info.name));
        w.u16(static_cast<std::uint16_t>(e.info.method));
        w.u16(ZIP_DOS_TIME);
        w.u16(ZIP_DOS_DATE);
        w.u32(e.info.crc);
        w.u32(e.info.compressed_size);
        w.u32(e.info.size);
        w.u16(static_cast<std::uint16_t>(e.info.name.size()));
        w.u16(0);
        w.text(e.info.name);
        w.bytes(e.payload);
    }
    if (w.size() > ZIP32_MAX) return make_error("Zip archive too large");
    const auto cd_start = static_cast<std::uint32_t>(w.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        w.u32(CENTRAL_SIG);
        w.u16(20);  // made by: MS-DOS attributes, zip 2.0
        w.u16(version_needed(e.info.method));
        w.u16(name_flags(e.info.name));
        w.u16(static_cast<std::uint16_t>(e.info.method));
        w.u16(ZIP_DOS_TIME);
        w.u16(ZIP_DOS_DATE);
        w.u32(e.fault.declared_crc.value_or(e.info.crc));
        w.u32(e.info.compressed_size);
        w.u32(e.fault.declared_size.value_or(e.info.size));
        w.u16(static_cast<std::uint16_t>(e.info.name.size()));
        w.u16(0);  // extra
        w.u16(0);  // comment
        w.u16(0);  // disk
        w.u16(0);  // internal attributes
        w.u32(0);  // external attributes
        w.u32(offsets[i]);
        w.text(e.info.name);
    }
    if (w.size() > ZIP32_MAX) return make_error("Zip archive too large");
    const auto cd_size = static_cast<std::uint32_t>(w.size() - cd_start);
    Bytes out = w.take();
    if (cd_cut_ > 0) out.resize(out.size() - std::min<std::size_t>(cd_cut_, cd_size));
    ByteWriter end;
    end.u32(END_SIG);
    end.u16(0);
    end.u16(0);
    end.u16(static_cast<std::uint16_t>(entries_.size()));
    end.u16(static_cast<std::uint16_t>(entries_.size()));
    end.u32(cd_size);
    end.u32(cd_start);
    end.u16(0);
    out.insert(out.end(), end.data().begin(), end.data().end());
    return out;
}

}  // namespace orr::fixturepack
