// fuzz-seeds: json
// The JSON reader over arbitrary bytes: it must never crash, the tree and
// the skipping pass must agree on what is well-formed, and whatever it
// accepts must print and read back to an equal value with the same text.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json/mapping.hpp"

namespace {

using namespace orr::json;

enum class Mood : std::uint8_t { Calm, Angry, Sleepy };

struct Inner {
    std::uint8_t small = 0;
    std::optional<float> maybe;
    bool operator==(const Inner&) const = default;
};

struct Outer {
    std::int32_t count = 0;
    double weight = 0;
    std::string name;
    std::vector<Inner> inner;
    std::map<std::uint64_t, Mood> moods;
    std::pair<Usize, bool> pair{0, false};
    std::variant<Inner, Mood> either;
    bool operator==(const Outer&) const = default;
};

}  // namespace

template <>
struct orr::json::Enum<Mood> {
    static constexpr std::array<std::string_view, 3> names{"Calm", "Angry", "Sleepy"};
};
template <>
struct orr::json::Record<Inner> {
    static constexpr std::string_view name = "Inner";
    static constexpr bool strict = true;
    static constexpr auto fields = std::tuple{required("small", &Inner::small), optional("maybe", &Inner::maybe)};
};
template <>
struct orr::json::Variants<std::variant<Inner, Mood>> {
    static constexpr std::string_view name = "Either";
    static constexpr auto alternatives = std::tuple{struct_variant<Inner>("Inner"), newtype_variant<Mood>("Mood")};
};
template <>
struct orr::json::Record<Outer> {
    static constexpr std::string_view name = "Outer";
    static constexpr auto fields = std::tuple{
        required("count", &Outer::count),  defaulted("weight", &Outer::weight), defaulted("name", &Outer::name),
        defaulted("inner", &Outer::inner), defaulted("moods", &Outer::moods),   defaulted("pair", &Outer::pair),
        defaulted("either", &Outer::either),
    };
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto value = parse(text);
    Reader skipper(text);
    auto skipped = skipper.skip_value();
    const bool skip_ok = skipped.has_value() && skipper.finish().has_value();
    if (value.has_value() != skip_ok) std::abort();

    if (value) {
        const std::string canonical = to_text(*value);
        auto again = parse(canonical);
        if (!again || !(*again == *value) || to_text(*again) != canonical) std::abort();
        auto pretty = parse(to_pretty_text(*value));
        if (!pretty || !(*pretty == *value)) std::abort();
    }

    // Typed reads: both paths either fail with a message or give a record
    // that writes and reads back to itself.
    auto record = read<Outer>(text);
    if (record) {
        auto back = read<Outer>(write(*record));
        if (!back) std::abort();
        auto from_value = read_value<Outer>(to_value(*record));
        if (!from_value) std::abort();
    } else if (record.error().message().empty()) {
        std::abort();
    }
    if (value) {
        auto typed = read_value<Outer>(std::move(value).value());
        if (!typed && typed.error().message().empty()) std::abort();
    }
    return 0;
}
