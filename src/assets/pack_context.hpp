// The two error contexts of pack reading. They belong to the start-up's
// services; they stay here, tiny and header-only, until that module exists.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orr {

template <class T>
Result<T> attach_pk3_context(Result<T> result, const std::filesystem::path& archive) {
    return std::move(result).with_context([&] { return "Invalid PK3: " + archive.string(); });
}

template <class T>
Result<T> attach_reading_context(Result<T> result, std::string_view name) {
    return std::move(result).with_context([&] { return "Reading " + std::string(name); });
}

}  // namespace orr
