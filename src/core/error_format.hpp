// fmt support for Error: "{}" prints the outermost message, "{:#}" the whole
// chain joined by ": " (the form of every failure line).
#pragma once

#include <fmt/format.h>

#include "core/error.hpp"

template <>
struct fmt::formatter<orr::Error> {
    bool alternate = false;

    constexpr auto parse(fmt::format_parse_context& ctx) {
        auto it = ctx.begin();
        if (it != ctx.end() && *it == '#') {
            alternate = true;
            ++it;
        }
        // Anything else left here is reported by fmt as an invalid specifier.
        return it;
    }

    template <class Ctx>
    auto format(const orr::Error& e, Ctx& ctx) const {
        if (alternate) return fmt::format_to(ctx.out(), "{}", e.full());
        return fmt::format_to(ctx.out(), "{}", e.message());
    }
};
