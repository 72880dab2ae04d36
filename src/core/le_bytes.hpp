// Little-endian reads from a byte span, shared by every binary reader; callers check the bounds first.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <type_traits>
#include <vector>

namespace orr {

// Pointer forms, for loops over records whose bounds were checked once for the whole table.
inline std::uint32_t load_u32_le(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
inline std::int32_t load_i32_le(const std::uint8_t* at) { return std::bit_cast<std::int32_t>(load_u32_le(at)); }
inline float load_f32_le(const std::uint8_t* at) { return std::bit_cast<float>(load_u32_le(at)); }

inline std::uint16_t load_u16_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
inline std::int16_t load_i16_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::bit_cast<std::int16_t>(load_u16_le(bytes, offset));
}
inline std::uint32_t load_u32_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return load_u32_le(bytes.data() + offset);
}
inline std::int32_t load_i32_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return load_i32_le(bytes.data() + offset);
}
inline float load_f32_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return load_f32_le(bytes.data() + offset);
}

namespace detail {

// Random access, so that a vector built from a pair of these sizes itself once and builds each
// element in place.
template <class Decode>
struct RecordIterator {
    using value_type = std::invoke_result_t<Decode&, const std::uint8_t*>;
    using iterator_category = std::random_access_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;

    const std::uint8_t* at;
    std::size_t size;
    Decode* decode;

    [[gnu::always_inline]] value_type operator*() const { return (*decode)(at); }
    RecordIterator& operator++() {
        at += size;
        return *this;
    }
    RecordIterator operator++(int) {
        RecordIterator before = *this;
        at += size;
        return before;
    }
    RecordIterator& operator--() {
        at -= size;
        return *this;
    }
    RecordIterator& operator+=(difference_type n) {
        at += n * static_cast<difference_type>(size);
        return *this;
    }
    difference_type operator-(const RecordIterator& other) const {
        return static_cast<difference_type>(static_cast<std::size_t>(at - other.at) / size);
    }
    bool operator==(const RecordIterator& other) const { return at == other.at; }
};

}  // namespace detail

// Converts every `record_size`-byte record of `bytes` with `decode(first byte of the record)` and
// appends the results to `out`, built in place in its storage: no element is written twice, and
// nothing is reallocated when `out` has the capacity reserved. `bytes` holds whole records (the
// caller checked its length once).
template <class T, class Decode>
void append_records(std::vector<T>& out, std::span<const std::uint8_t> bytes, std::size_t record_size,
                    Decode decode) {
    using Records = detail::RecordIterator<Decode>;
    const std::uint8_t* first = bytes.data();
    const std::uint8_t* last = first + bytes.size() / record_size * record_size;
    out.insert(out.end(), Records{first, record_size, &decode}, Records{last, record_size, &decode});
}

// The same into a new vector of exactly one element per record.
template <class Decode>
auto decode_records(std::span<const std::uint8_t> bytes, std::size_t record_size, Decode decode) {
    using Records = detail::RecordIterator<Decode>;
    const std::uint8_t* first = bytes.data();
    const std::uint8_t* last = first + bytes.size() / record_size * record_size;
    return std::vector<typename Records::value_type>(Records{first, record_size, &decode},
                                                     Records{last, record_size, &decode});
}

}  // namespace orr
