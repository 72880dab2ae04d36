// Little-endian expectations written out by hand in tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace orr::fixturepack::test {

struct Le {
    std::vector<std::uint8_t> b;
    Le& i(std::int32_t v) {
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
        return *this;
    }
    Le& f(float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return i(static_cast<std::int32_t>(u));
    }
    Le& s(std::string_view t, std::size_t field) {
        for (std::size_t k = 0; k < field; ++k) b.push_back(k < t.size() ? static_cast<std::uint8_t>(t[k]) : 0);
        return *this;
    }
    Le& z(std::size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
};

inline std::int32_t rd_i32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::int32_t>(std::uint32_t(d.at(at)) | std::uint32_t(d.at(at + 1)) << 8 |
                                     std::uint32_t(d.at(at + 2)) << 16 | std::uint32_t(d.at(at + 3)) << 24);
}
inline float rd_f32(const std::vector<std::uint8_t>& d, std::size_t at) {
    std::uint32_t u = static_cast<std::uint32_t>(rd_i32(d, at));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

inline std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t n) {
    return std::vector<std::uint8_t>(d.begin() + static_cast<std::ptrdiff_t>(at), d.begin() + static_cast<std::ptrdiff_t>(at + n));
}

}  // namespace orr::fixturepack::test
