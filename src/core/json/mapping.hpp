// Typed records <-> JSON. Each record declares one table of fields (key,
// member, presence, when to leave it out) by specialising `Record<T>`; unit
// enums list their names in `Enum<T>`, enums with data (std::variant) their
// alternatives in `Variants<T>`. Generic code below reads every record from
// text and from a value tree, and writes it as text and as a value, keys in
// declaration order (a value tree then keeps them in byte order).
//
//   template <> struct orr::json::Record<Recoil> {
//       static constexpr std::string_view name = "Recoil";
//       static constexpr auto fields = std::tuple{json::required("velocity", &Recoil::velocity)};
//   };
//
// Reading goes into a default-constructed record, so a defaulted field's
// default is its member initialiser.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/error.hpp"
#include "core/json/error.hpp"
#include "core/json/reader.hpp"
#include "core/json/value.hpp"
#include "core/json/writer.hpp"

namespace orr::json {

// An index or count: read and written like a u64, but named "usize" in
// error texts (std::size_t and std::uint64_t are one type here).
struct Usize {
    std::size_t value = 0;
    constexpr Usize() = default;
    constexpr Usize(std::size_t v) : value(v) {}
    constexpr operator std::size_t() const { return value; }
    auto operator<=>(const Usize&) const = default;
};

template <class T>
struct Record;
template <class T>
struct Enum;
template <class T>
struct Variants;
// Fixed float vectors read only from arrays ("struct Vec3"); see json/glm.hpp.
template <class T>
struct FloatVector;

template <class T>
struct Codec;

// ---------------------------------------------------------------- field tables

enum class Presence : std::uint8_t { Required, Optional, Default };
enum class Omit : std::uint8_t { Never, IfNone, IfFalse, IfZero, IfEmpty, IfDefault };

template <class R, class M, Presence P, Omit O>
struct Field {
    using record_type = R;
    using member_type = M;
    static constexpr Presence presence = P;
    static constexpr Omit omit = O;
    std::string_view key;
    M R::*member;
};

namespace detail {
template <class T>
struct is_optional_like : std::false_type {};
template <class T>
struct is_optional_like<std::optional<T>> : std::true_type {};
template <class T>
struct is_optional_like<std::unique_ptr<T>> : std::true_type {};

template <class M, Omit O>
constexpr bool omit_fits() {
    if constexpr (O == Omit::IfNone) return is_optional_like<M>::value;
    else if constexpr (O == Omit::IfFalse) return std::is_same_v<M, bool>;
    else if constexpr (O == Omit::IfZero) return std::is_arithmetic_v<M> || std::is_same_v<M, Usize>;
    else if constexpr (O == Omit::IfEmpty) return requires(const M& m) { m.empty(); };
    else if constexpr (O == Omit::IfDefault) return std::equality_comparable<M>;
    else return true;
}
}  // namespace detail

// Absent key: "missing field `k`".
template <Omit O = Omit::Never, class R, class M>
constexpr auto required(std::string_view key, M R::*member) {
    static_assert(detail::omit_fits<M, O>(), "this omission does not fit the member's type");
    return Field<R, M, Presence::Required, O>{key, member};
}
// An optional member: absent or null is none; the array form still needs its
// element.
template <Omit O = Omit::Never, class R, class M>
constexpr auto optional(std::string_view key, M R::*member) {
    static_assert(detail::is_optional_like<M>::value, "an optional field needs an optional member");
    static_assert(detail::omit_fits<M, O>(), "this omission does not fit the member's type");
    return Field<R, M, Presence::Optional, O>{key, member};
}
// Absent key (or missing trailing element): the member keeps its initialiser.
template <Omit O = Omit::Never, class R, class M>
constexpr auto defaulted(std::string_view key, M R::*member) {
    static_assert(detail::omit_fits<M, O>(), "this omission does not fit the member's type");
    return Field<R, M, Presence::Default, O>{key, member};
}

// ------------------------------------------------------------- enum variants

enum class VariantKind : std::uint8_t { Unit, Newtype, Tuple, Struct };

// P is the payload member of a newtype alternative, or void when the
// alternative itself is the payload.
template <class A, VariantKind K, class P = void>
struct Alternative {
    using type = A;
    using payload_member = P;
    static constexpr VariantKind kind = K;
    std::string_view name;
    P A::*member = nullptr;
};
template <class A>
struct Alternative<A, VariantKind::Newtype, void> {
    using type = A;
    static constexpr VariantKind kind = VariantKind::Newtype;
    std::string_view name;
};
template <class A>
struct Alternative<A, VariantKind::Unit, void> {
    using type = A;
    static constexpr VariantKind kind = VariantKind::Unit;
    std::string_view name;
};
template <class A>
struct Alternative<A, VariantKind::Tuple, void> {
    using type = A;
    static constexpr VariantKind kind = VariantKind::Tuple;
    std::string_view name;
};
template <class A>
struct Alternative<A, VariantKind::Struct, void> {
    using type = A;
    static constexpr VariantKind kind = VariantKind::Struct;
    std::string_view name;
};

// A variant without data: its name alone.
template <class A>
constexpr auto unit_variant(std::string_view name) { return Alternative<A, VariantKind::Unit>{name}; }
// One value: {"Name": value}, the value being A itself.
template <class A>
constexpr auto newtype_variant(std::string_view name) { return Alternative<A, VariantKind::Newtype>{name}; }
// One value held in a member of A.
template <class A, class P>
constexpr auto newtype_variant(std::string_view name, P A::*member) {
    return Alternative<A, VariantKind::Newtype, P>{name, member};
}
// The fields of A's record as an array: {"Name": [a, b]}.
template <class A>
constexpr auto tuple_variant(std::string_view name) { return Alternative<A, VariantKind::Tuple>{name}; }
// The fields of A's record as an object: {"Name": {"a": 1}}.
template <class A>
constexpr auto struct_variant(std::string_view name) { return Alternative<A, VariantKind::Struct>{name}; }

// ------------------------------------------------------------------ concepts

template <class T>
concept HasRecord = requires { Record<T>::name; Record<T>::fields; };
template <class T>
concept HasEnum = std::is_enum_v<T> && requires { Enum<T>::names; };
template <class T>
concept HasVariants = requires { Variants<T>::name; Variants<T>::alternatives; };
template <class T>
concept HasFloatVector = requires { FloatVector<T>::name; FloatVector<T>::size; };

namespace detail {

inline Error fail(Reader& r, std::string m) { return r.error(std::move(m)); }

template <class T>
constexpr bool record_strict() {
    if constexpr (requires { Record<T>::strict; }) return Record<T>::strict;
    else return false;
}

template <class T>
constexpr std::size_t field_count() { return std::tuple_size_v<std::remove_cvref_t<decltype(Record<T>::fields)>>; }

template <class T>
constexpr auto field_keys() {
    return std::apply([](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.key...}; },
                      Record<T>::fields);
}
template <class T>
inline constexpr auto FIELD_KEYS = field_keys<T>();

// Keys usually come in declaration order, so the search starts after the
// field matched last.
template <std::size_t N>
std::size_t find_key(const std::array<std::string_view, N>& keys, std::string_view key, std::size_t hint) {
    for (std::size_t n = 0; n < N; ++n) {
        std::size_t i = hint + n;
        if (i >= N) i -= N;
        if (keys[i] == key) return i;
    }
    return N;
}

// Calls f(std::get<I>(tuple)) for the one I equal to i.
template <class Tuple, class F>
Result<void> visit_at(const Tuple& t, std::size_t i, F&& f) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        Result<void> r;
        (void)((i == I ? (r = f(std::get<I>(t)), true) : false) || ...);
        return r;
    }(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// What a record is called in error texts: "struct Shot", or
// "struct variant Effect::Door" for the payload of an enum variant.
struct RecordName {
    std::string_view kind = "struct";
    std::string_view owner;
    std::string_view name;

    std::string text() const {
        std::string s(kind);
        s += ' ';
        if (!owner.empty()) {
            s += owner;
            s += "::";
        }
        s += name;
        return s;
    }
};

template <class F, class M>
bool omitted(const M& v) {
    if constexpr (F::omit == Omit::IfNone) return !v;
    else if constexpr (F::omit == Omit::IfFalse) return !v;
    else if constexpr (F::omit == Omit::IfZero) return v == M{};
    else if constexpr (F::omit == Omit::IfEmpty) return v.empty();
    else return false;
}

template <class F>
bool omitted_field(const F& f, const typename F::record_type& r) {
    if constexpr (F::omit == Omit::IfDefault) {
        static const typename F::record_type fresh{};
        return r.*f.member == fresh.*f.member;
    } else {
        return omitted<F>(r.*f.member);
    }
}

// -------- records

template <class T>
struct RecordEngine {
    static constexpr std::size_t N = field_count<T>();
    using Seen = std::array<bool, N>;

    // After the members: the first absent required field in declaration
    // order fails; optional and defaulted ones keep their none or default.
    static Result<void> settle(const Seen& seen, std::string& missing) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) -> Result<void> {
            bool bad = false;
            ((!bad && !seen[I] &&
              std::remove_cvref_t<decltype(std::get<I>(Record<T>::fields))>::presence == Presence::Required
                  ? (missing = std::get<I>(Record<T>::fields).key, bad = true)
                  : false),
             ...);
            if (bad) return Error(missing_field(missing));
            return ok();
        }(std::make_index_sequence<N>{});
    }

    static Result<void> read_object(Reader& r, T& out) {
        Seen seen{};
        std::size_t hint = 0;
        bool first = true;
        while (auto key = TRY(r.object_next(first))) {
            const std::size_t i = find_key(FIELD_KEYS<T>, *key, hint);
            if (i == N) {
                if constexpr (record_strict<T>()) return fail(r, unknown_field(*key, FIELD_KEYS<T>));
                TRY(r.skip_value());
                continue;
            }
            if (seen[i]) return fail(r, duplicate_field(*key));
            seen[i] = true;
            hint = i + 1;
            TRY(visit_at(Record<T>::fields, i, [&](const auto& f) { return Codec<std::remove_cvref_t<decltype(out.*f.member)>>::read(r, out.*f.member); }));
        }
        std::string missing;
        auto res = settle(seen, missing);
        if (!res) return fail(r, std::move(res).error().message());
        return ok();
    }

    static Result<void> read_array(Reader& r, T& out, const RecordName& name) {
        // '[' already taken.
        bool first = true;
        Result<void> res;
        bool ended = false;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            auto one = [&](const auto& f, std::size_t index) -> bool {
                using F = std::remove_cvref_t<decltype(f)>;
                if (!ended) {
                    auto more = r.array_next(first);
                    if (!more) {
                        res = std::move(more).error();
                        return false;
                    }
                    ended = !*more;
                }
                if (ended) {
                    if (F::presence == Presence::Default) return true;
                    res = fail(r, invalid_length(index, with_elements(name.text(), N)));
                    return false;
                }
                res = Codec<typename F::member_type>::read(r, out.*f.member);
                return res.has_value();
            };
            (void)one;
            (void)(one(std::get<I>(Record<T>::fields), I) && ...);
        }(std::make_index_sequence<N>{});
        TRY(std::move(res));
        if (!ended) TRY(r.end_array());
        return ok();
    }

    static Result<void> read(Reader& r, T& out, const RecordName& name) {
        const int c = r.peek();
        if (c == '{') {
            TRY(r.begin_object());
            return read_object(r, out);
        }
        if (c == '[') {
            TRY(r.begin_array());
            return read_array(r, out, name);
        }
        std::string found = TRY(r.describe_next());
        return fail(r, invalid_type(found, name.text()));
    }

    // Members in the order given; a value tree gives them in byte order.
    static Result<void> read_members(std::vector<Member>& members, T& out, std::string_view skip_key = {},
                                     bool skip = false) {
        Seen seen{};
        std::size_t hint = 0;
        for (auto& [key, value] : members) {
            if (skip && key == skip_key) continue;
            const std::size_t i = find_key(FIELD_KEYS<T>, key, hint);
            if (i == N) {
                if constexpr (record_strict<T>()) return Error(unknown_field(key, FIELD_KEYS<T>));
                continue;
            }
            if (seen[i]) return Error(duplicate_field(key));
            seen[i] = true;
            hint = i + 1;
            TRY(visit_at(Record<T>::fields, i, [&](const auto& f) { return Codec<std::remove_cvref_t<decltype(out.*f.member)>>::read(value, out.*f.member); }));
        }
        std::string missing;
        return settle(seen, missing);
    }

    static Result<void> read_elements(Array& a, T& out, const RecordName& name) {
        Result<void> res;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            auto one = [&](const auto& f, std::size_t index) -> bool {
                using F = std::remove_cvref_t<decltype(f)>;
                if (index >= a.size()) {
                    if (F::presence == Presence::Default) return true;
                    res = Error(invalid_length(index, with_elements(name.text(), N)));
                    return false;
                }
                res = Codec<typename F::member_type>::read(a[index], out.*f.member);
                return res.has_value();
            };
            (void)one;
            (void)(one(std::get<I>(Record<T>::fields), I) && ...);
        }(std::make_index_sequence<N>{});
        TRY(std::move(res));
        if (a.size() > N) return Error(invalid_length(a.size(), FEWER_ELEMENTS));
        return ok();
    }

    static Result<void> read(Value& v, T& out, const RecordName& name, bool array_form = true) {
        if (Object* o = v.as_object()) return read_members(o->members(), out);
        if (Array* a = v.as_array(); a && array_form) return read_elements(*a, out, name);
        return Error(invalid_type(describe(v), name.text()));
    }

    static void write_members(Writer& w, const T& v) {
        std::apply(
            [&](const auto&... f) {
                auto one = [&](const auto& field) {
                    if (omitted_field(field, v)) return;
                    w.key(field.key);
                    Codec<typename std::remove_cvref_t<decltype(field)>::member_type>::write(w, v.*field.member);
                };
                (one(f), ...);
            },
            Record<T>::fields);
    }

    static void write(Writer& w, const T& v) {
        w.begin_object();
        write_members(w, v);
        w.end_object();
    }

    static void write_elements(Writer& w, const T& v) {
        w.begin_array();
        std::apply(
            [&](const auto&... f) {
                (Codec<typename std::remove_cvref_t<decltype(f)>::member_type>::write(w, v.*f.member), ...);
            },
            Record<T>::fields);
        w.end_array();
    }

    static void value_members(std::vector<Member>& members, const T& v) {
        std::apply(
            [&](const auto&... f) {
                auto one = [&](const auto& field) {
                    if (omitted_field(field, v)) return;
                    members.emplace_back(
                        std::string(field.key),
                        Codec<typename std::remove_cvref_t<decltype(field)>::member_type>::to_value(v.*field.member));
                };
                (one(f), ...);
            },
            Record<T>::fields);
    }

    static Value to_value(const T& v) {
        std::vector<Member> members;
        members.reserve(N);
        value_members(members, v);
        return Value(Object::from_members(std::move(members)));
    }

    static Value to_elements(const T& v) {
        Array a;
        a.reserve(N);
        std::apply(
            [&](const auto&... f) {
                (a.push_back(Codec<typename std::remove_cvref_t<decltype(f)>::member_type>::to_value(v.*f.member)),
                 ...);
            },
            Record<T>::fields);
        return Value(std::move(a));
    }
};

// Reads a fixed run of elements (fixed arrays, tuples, vectors): `n` items by
// `item(i)`; short arrays fail with `expected`, long ones with trailing
// characters (text) or "fewer elements in array" (value).
template <class Item>
Result<void> read_fixed(Reader& r, std::size_t n, std::string_view expected, Item&& item) {
    const int c = r.peek();
    if (c != '[') {
        std::string found = TRY(r.describe_next());
        return fail(r, invalid_type(found, expected));
    }
    TRY(r.begin_array());
    bool first = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (!TRY(r.array_next(first))) return fail(r, invalid_length(i, expected));
        TRY(item(i));
    }
    return r.end_array();
}

template <class Item>
Result<void> read_fixed(Value& v, std::size_t n, std::string_view expected, Item&& item) {
    Array* a = v.as_array();
    if (!a) return Error(invalid_type(describe(v), expected));
    if (a->size() < n) return Error(invalid_length(a->size(), expected));
    for (std::size_t i = 0; i < n; ++i) TRY(item((*a)[i]));
    if (a->size() > n) return Error(invalid_length(a->size(), FEWER_ELEMENTS));
    return ok();
}

std::string numbered(std::string_view prefix, std::size_t n);

// A key of a map keyed by u64: the whole text must be an integer literal.
Result<void> read_numeric_key(std::string_view key, std::uint64_t& out);

template <class A, class V>
struct variant_index;
template <class A, class... Ts>
struct variant_index<A, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        std::size_t i = 0;
        bool found = false;
        ((found || (std::is_same_v<A, Ts> ? (found = true) : (++i, false))), ...);
        return i;
    }();
};

}  // namespace detail

// ------------------------------------------------------------------- scalars

template <>
struct Codec<bool> {
    static constexpr std::string_view EXPECTED = "a boolean";
    static Result<void> read(Reader& r, bool& out) {
        const int c = r.peek();
        if (c == 't' || c == 'f') {
            out = TRY(r.boolean());
            return ok();
        }
        std::string found = TRY(r.describe_next());
        return r.error(invalid_type(found, EXPECTED));
    }
    static Result<void> read(Value& v, bool& out) {
        if (const bool* b = v.as_bool()) {
            out = *b;
            return ok();
        }
        return Error(invalid_type(describe(v), EXPECTED));
    }
    static void write(Writer& w, bool v) { w.boolean(v); }
    static Value to_value(bool v) { return Value(v); }
};

namespace detail {

// Integers take only literals without fraction or exponent, within range.
template <class I, class Name>
struct IntCodec {
    using Limits = std::numeric_limits<I>;
    static bool check(const Number& n, I& out, std::string& message) {
        switch (n.kind) {
            case Number::Kind::U64:
                if (n.u <= static_cast<std::uint64_t>(Limits::max())) {
                    out = static_cast<I>(n.u);
                    return true;
                }
                message = invalid_value(describe_u64(n.u), Name::value);
                break;
            case Number::Kind::I64:
                if constexpr (Limits::is_signed) {
                    if (n.i >= static_cast<std::int64_t>(Limits::min())) {
                        out = static_cast<I>(n.i);
                        return true;
                    }
                }
                message = invalid_value(describe_i64(n.i), Name::value);
                break;
            case Number::Kind::F64: message = invalid_type(describe_f64(n.f), Name::value); break;
        }
        return false;
    }
    static Result<void> read(Reader& r, I& out) {
        const int c = r.peek();
        if (c == '-' || (c >= '0' && c <= '9')) {
            const Number n = TRY(r.number());
            std::string message;
            if (check(n, out, message)) return ok();
            return r.error(std::move(message));
        }
        std::string found = TRY(r.describe_next());
        return r.error(invalid_type(found, Name::value));
    }
    static Result<void> read(Value& v, I& out) {
        const std::optional<Number> number = number_of(v);
        if (!number) return Error(invalid_type(describe(v), Name::value));
        const Number& n = *number;
        std::string message;
        if (check(n, out, message)) return ok();
        return Error(std::move(message));
    }
    static void write(Writer& w, I v) {
        if constexpr (Limits::is_signed) w.i64(v);
        else w.u64(v);
    }
    static Value to_value(I v) {
        if constexpr (Limits::is_signed) return Value(static_cast<std::int64_t>(v));
        else return Value(static_cast<std::uint64_t>(v));
    }
};

#define ORR_JSON_INT_NAME(id, text) \
    struct id {                     \
        static constexpr std::string_view value = text; \
    };
ORR_JSON_INT_NAME(NameU8, "u8")
ORR_JSON_INT_NAME(NameU16, "u16")
ORR_JSON_INT_NAME(NameU32, "u32")
ORR_JSON_INT_NAME(NameU64, "u64")
ORR_JSON_INT_NAME(NameUsize, "usize")
ORR_JSON_INT_NAME(NameI8, "i8")
ORR_JSON_INT_NAME(NameI16, "i16")
ORR_JSON_INT_NAME(NameI32, "i32")
ORR_JSON_INT_NAME(NameI64, "i64")
#undef ORR_JSON_INT_NAME

// Nearest 32-bit float, beyond the range an infinity of the same sign (a
// plain conversion of such a double is undefined).
float narrow_to_f32(double d);

}  // namespace detail

template <> struct Codec<std::uint8_t> : detail::IntCodec<std::uint8_t, detail::NameU8> {};
template <> struct Codec<std::uint16_t> : detail::IntCodec<std::uint16_t, detail::NameU16> {};
template <> struct Codec<std::uint32_t> : detail::IntCodec<std::uint32_t, detail::NameU32> {};
template <> struct Codec<std::uint64_t> : detail::IntCodec<std::uint64_t, detail::NameU64> {};
template <> struct Codec<std::int8_t> : detail::IntCodec<std::int8_t, detail::NameI8> {};
template <> struct Codec<std::int16_t> : detail::IntCodec<std::int16_t, detail::NameI16> {};
template <> struct Codec<std::int32_t> : detail::IntCodec<std::int32_t, detail::NameI32> {};
template <> struct Codec<std::int64_t> : detail::IntCodec<std::int64_t, detail::NameI64> {};

template <>
struct Codec<Usize> {
    using Base = detail::IntCodec<std::uint64_t, detail::NameUsize>;
    static Result<void> read(Reader& r, Usize& out) { return Base::read(r, out.value); }
    static Result<void> read(Value& v, Usize& out) { return Base::read(v, out.value); }
    static void write(Writer& w, Usize v) { w.u64(v.value); }
    static Value to_value(Usize v) { return Value(static_cast<std::uint64_t>(v.value)); }
};

namespace detail {
template <class F, class Name>
struct FloatCodec {
    static F convert(const Number& n) {
        double d = 0;
        switch (n.kind) {
            case Number::Kind::U64:
                if constexpr (std::is_same_v<F, float>) return static_cast<float>(n.u);
                d = static_cast<double>(n.u);
                break;
            case Number::Kind::I64:
                if constexpr (std::is_same_v<F, float>) return static_cast<float>(n.i);
                d = static_cast<double>(n.i);
                break;
            case Number::Kind::F64: d = n.f; break;
        }
        if constexpr (std::is_same_v<F, float>) return narrow_to_f32(d);
        else return d;
    }
    static Result<void> read(Reader& r, F& out) {
        const int c = r.peek();
        if (c == '-' || (c >= '0' && c <= '9')) {
            out = convert(TRY(r.number()));
            return ok();
        }
        std::string found = TRY(r.describe_next());
        return r.error(invalid_type(found, Name::value));
    }
    static Result<void> read(Value& v, F& out) {
        const std::optional<Number> number = number_of(v);
        if (!number) return Error(invalid_type(describe(v), Name::value));
        const Number& n = *number;
        out = convert(n);
        return ok();
    }
    static void write(Writer& w, F v) {
        if constexpr (std::is_same_v<F, float>) w.f32(v);
        else w.f64(v);
    }
    static Value to_value(F v) { return Value(v); }
};
struct NameF32 {
    static constexpr std::string_view value = "f32";
};
struct NameF64 {
    static constexpr std::string_view value = "f64";
};
}  // namespace detail

template <> struct Codec<float> : detail::FloatCodec<float, detail::NameF32> {};
template <> struct Codec<double> : detail::FloatCodec<double, detail::NameF64> {};

template <>
struct Codec<std::string> {
    static constexpr std::string_view EXPECTED = "a string";
    static Result<void> read(Reader& r, std::string& out) {
        if (r.peek() == '"') {
            out = TRY(r.string());
            return ok();
        }
        std::string found = TRY(r.describe_next());
        return r.error(invalid_type(found, EXPECTED));
    }
    static Result<void> read(Value& v, std::string& out) {
        if (std::string* s = v.as_string()) {
            out = std::move(*s);
            return ok();
        }
        return Error(invalid_type(describe(v), EXPECTED));
    }
    static void write(Writer& w, const std::string& v) { w.string(v); }
    static Value to_value(const std::string& v) { return Value(v); }
};

// A raw value, kept as it stands.
template <>
struct Codec<Value> {
    static Result<void> read(Reader& r, Value& out) {
        out = TRY(r.value());
        return ok();
    }
    static Result<void> read(Value& v, Value& out) {
        out = std::move(v);
        return ok();
    }
    static void write(Writer& w, const Value& v) { w.value(v); }
    static Value to_value(const Value& v) { return v; }
};

// ------------------------------------------------------------ optional values

namespace detail {
template <class Opt, class T>
struct OptionalCodec {
    static T& emplace(Opt& o) {
        if constexpr (requires { o.emplace(); }) return o.emplace();
        else {
            o = std::make_unique<T>();
            return *o;
        }
    }
    static Result<void> read(Reader& r, Opt& out) {
        if (r.peek() == 'n') {
            TRY(r.null());
            out = {};
            return ok();
        }
        return Codec<T>::read(r, emplace(out));
    }
    static Result<void> read(Value& v, Opt& out) {
        if (v.is_null()) {
            out = {};
            return ok();
        }
        return Codec<T>::read(v, emplace(out));
    }
    static void write(Writer& w, const Opt& v) {
        if (v) Codec<T>::write(w, *v);
        else w.null();
    }
    static Value to_value(const Opt& v) { return v ? Codec<T>::to_value(*v) : Value(); }
};
}  // namespace detail

template <class T>
struct Codec<std::optional<T>> : detail::OptionalCodec<std::optional<T>, T> {};
template <class T>
struct Codec<std::unique_ptr<T>> : detail::OptionalCodec<std::unique_ptr<T>, T> {};

// ---------------------------------------------------------------- collections

namespace detail {
inline constexpr std::string_view SEQUENCE = "a sequence";
inline constexpr std::string_view A_MAP = "a map";

// Lists and sets: any length; a set keeps equal elements once.
template <class C, class T>
struct SequenceCodec {
    static void add(C& c, T&& v) {
        if constexpr (requires { c.push_back(std::move(v)); }) c.push_back(std::move(v));
        else c.insert(std::move(v));
    }
    static Result<void> read(Reader& r, C& out) {
        if (r.peek() != '[') {
            std::string found = TRY(r.describe_next());
            return r.error(invalid_type(found, SEQUENCE));
        }
        TRY(r.begin_array());
        out.clear();
        bool first = true;
        while (TRY(r.array_next(first))) {
            T item{};
            TRY(Codec<T>::read(r, item));
            add(out, std::move(item));
        }
        return ok();
    }
    static Result<void> read(Value& v, C& out) {
        Array* a = v.as_array();
        if (!a) return Error(invalid_type(describe(v), SEQUENCE));
        out.clear();
        if constexpr (requires { out.reserve(1); }) {
            // Room for at most 1 MiB up front; a hostile length only costs as it is read.
            constexpr std::size_t cap = (std::size_t{1} << 20) / sizeof(T) > 0 ? (std::size_t{1} << 20) / sizeof(T) : 1;
            out.reserve(a->size() < cap ? a->size() : cap);
        }
        for (Value& e : *a) {
            T item{};
            TRY(Codec<T>::read(e, item));
            add(out, std::move(item));
        }
        return ok();
    }
    static void write(Writer& w, const C& v) {
        w.begin_array();
        for (const auto& e : v) Codec<T>::write(w, e);
        w.end_array();
    }
    static Value to_value(const C& v) {
        Array a;
        a.reserve(v.size());
        for (const auto& e : v) a.push_back(Codec<T>::to_value(e));
        return Value(std::move(a));
    }
};
}  // namespace detail

template <class T>
struct Codec<std::vector<T>> : detail::SequenceCodec<std::vector<T>, T> {};
template <class T>
struct Codec<std::set<T>> : detail::SequenceCodec<std::set<T>, T> {};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static std::string expected() { return detail::numbered("an array of length ", N); }
    static Result<void> read(Reader& r, std::array<T, N>& out) {
        return detail::read_fixed(r, N, expected(), [&](std::size_t i) { return Codec<T>::read(r, out[i]); });
    }
    static Result<void> read(Value& v, std::array<T, N>& out) {
        return detail::read_fixed(v, N, expected(), [&, i = std::size_t{0}](Value& e) mutable {
            return Codec<T>::read(e, out[i++]);
        });
    }
    static void write(Writer& w, const std::array<T, N>& v) {
        w.begin_array();
        for (const auto& e : v) Codec<T>::write(w, e);
        w.end_array();
    }
    static Value to_value(const std::array<T, N>& v) {
        Array a;
        a.reserve(N);
        for (const auto& e : v) a.push_back(Codec<T>::to_value(e));
        return Value(std::move(a));
    }
};

namespace detail {
template <class Tup>
struct TupleCodec {
    static constexpr std::size_t N = std::tuple_size_v<Tup>;
    static std::string expected() { return numbered("a tuple of size ", N); }
    template <class Src>
    static Result<void> read_at(Src& src, Tup& out, std::size_t i) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            Result<void> r;
            (void)((i == I ? (r = Codec<std::tuple_element_t<I, Tup>>::read(src, std::get<I>(out)), true) : false) || ...);
            return r;
        }(std::make_index_sequence<N>{});
    }
    static Result<void> read(Reader& r, Tup& out) {
        return read_fixed(r, N, expected(), [&](std::size_t i) { return read_at(r, out, i); });
    }
    static Result<void> read(Value& v, Tup& out) {
        return read_fixed(v, N, expected(), [&, i = std::size_t{0}](Value& e) mutable { return read_at(e, out, i++); });
    }
    static void write(Writer& w, const Tup& v) {
        w.begin_array();
        std::apply([&](const auto&... e) { (Codec<std::remove_cvref_t<decltype(e)>>::write(w, e), ...); }, v);
        w.end_array();
    }
    static Value to_value(const Tup& v) {
        Array a;
        a.reserve(N);
        std::apply([&](const auto&... e) { (a.push_back(Codec<std::remove_cvref_t<decltype(e)>>::to_value(e)), ...); }, v);
        return Value(std::move(a));
    }
};
}  // namespace detail

template <class A, class B>
struct Codec<std::pair<A, B>> : detail::TupleCodec<std::pair<A, B>> {};
template <class... T>
struct Codec<std::tuple<T...>> : detail::TupleCodec<std::tuple<T...>> {};

// Maps keyed by text: an object; a key given twice keeps the later value.
template <class T>
struct Codec<std::map<std::string, T>> {
    using M = std::map<std::string, T>;
    static Result<void> read(Reader& r, M& out) {
        if (r.peek() != '{') {
            std::string found = TRY(r.describe_next());
            return r.error(invalid_type(found, detail::A_MAP));
        }
        TRY(r.begin_object());
        out.clear();
        bool first = true;
        while (auto key = TRY(r.object_next(first))) {
            std::string k(*key);
            T item{};
            TRY(Codec<T>::read(r, item));
            out.insert_or_assign(std::move(k), std::move(item));
        }
        return ok();
    }
    static Result<void> read(Value& v, M& out) {
        Object* o = v.as_object();
        if (!o) return Error(invalid_type(describe(v), detail::A_MAP));
        out.clear();
        for (auto& [k, e] : *o) {
            T item{};
            TRY(Codec<T>::read(e, item));
            out.insert_or_assign(k, std::move(item));
        }
        return ok();
    }
    static void write(Writer& w, const M& v) {
        w.begin_object();
        for (const auto& [k, e] : v) {
            w.key(k);
            Codec<T>::write(w, e);
        }
        w.end_object();
    }
    static Value to_value(const M& v) {
        Object o;
        o.members().reserve(v.size());
        // std::map already orders the keys byte by byte.
        for (const auto& [k, e] : v) o.members().emplace_back(k, Codec<T>::to_value(e));
        return Value(std::move(o));
    }
};

// Maps keyed by u64: keys are the decimal digits in quotes. Text lists them
// in numeric order; a value tree sorts them as text ("10" before "9").
template <class T>
struct Codec<std::map<std::uint64_t, T>> {
    using M = std::map<std::uint64_t, T>;
    static Result<void> read(Reader& r, M& out) {
        if (r.peek() != '{') {
            std::string found = TRY(r.describe_next());
            return r.error(invalid_type(found, detail::A_MAP));
        }
        TRY(r.begin_object());
        out.clear();
        bool first = true;
        while (auto key = TRY(r.object_next(first))) {
            std::uint64_t k = 0;
            auto res = detail::read_numeric_key(*key, k);
            if (!res) return r.error(std::move(res).error().message());
            T item{};
            TRY(Codec<T>::read(r, item));
            out.insert_or_assign(k, std::move(item));
        }
        return ok();
    }
    static Result<void> read(Value& v, M& out) {
        Object* o = v.as_object();
        if (!o) return Error(invalid_type(describe(v), detail::A_MAP));
        out.clear();
        for (auto& [key, e] : *o) {
            std::uint64_t k = 0;
            TRY(detail::read_numeric_key(key, k));
            T item{};
            TRY(Codec<T>::read(e, item));
            out.insert_or_assign(k, std::move(item));
        }
        return ok();
    }
    static void write(Writer& w, const M& v) {
        w.begin_object();
        std::string key;
        for (const auto& [k, e] : v) {
            key.clear();
            append_u64(key, k);
            w.key(key);
            Codec<T>::write(w, e);
        }
        w.end_object();
    }
    static Value to_value(const M& v) {
        std::vector<Member> members;
        members.reserve(v.size());
        for (const auto& [k, e] : v) {
            std::string key;
            append_u64(key, k);
            members.emplace_back(std::move(key), Codec<T>::to_value(e));
        }
        return Value(Object::from_members(std::move(members)));
    }
};

// ---------------------------------------------------------- records, vectors

template <HasRecord T>
struct Codec<T> {
    static detail::RecordName name() { return {"struct", {}, Record<T>::name}; }
    // Starts from the record's own defaults, whatever the holder's member
    // initialiser put there.
    static Result<void> read(Reader& r, T& out) {
        out = T{};
        return detail::RecordEngine<T>::read(r, out, name());
    }
    static Result<void> read(Value& v, T& out) {
        out = T{};
        return detail::RecordEngine<T>::read(v, out, name());
    }
    static void write(Writer& w, const T& v) { detail::RecordEngine<T>::write(w, v); }
    static Value to_value(const T& v) { return detail::RecordEngine<T>::to_value(v); }
};

template <HasFloatVector T>
struct Codec<T> {
    using V = FloatVector<T>;
    static std::string expected() { return std::string("struct ") + std::string(V::name); }
    static Result<void> read(Reader& r, T& out) {
        return detail::read_fixed(r, V::size, expected(), [&](std::size_t i) -> Result<void> {
            float f = 0;
            TRY(Codec<float>::read(r, f));
            V::set(out, i, f);
            return ok();
        });
    }
    static Result<void> read(Value& v, T& out) {
        return detail::read_fixed(v, V::size, expected(), [&, i = std::size_t{0}](Value& e) mutable -> Result<void> {
            float f = 0;
            TRY(Codec<float>::read(e, f));
            V::set(out, i++, f);
            return ok();
        });
    }
    static void write(Writer& w, const T& v) {
        w.begin_array();
        for (std::size_t i = 0; i < V::size; ++i) w.f32(V::get(v, i));
        w.end_array();
    }
    static Value to_value(const T& v) {
        Array a;
        a.reserve(V::size);
        for (std::size_t i = 0; i < V::size; ++i) a.emplace_back(V::get(v, i));
        return Value(std::move(a));
    }
};

// --------------------------------------------------------------------- enums

namespace detail {

template <class T>
constexpr auto enum_names() {
    if constexpr (HasEnum<T>) return Enum<T>::names;
    else
        return std::apply(
            [](const auto&... a) { return std::array<std::string_view, sizeof...(a)>{a.name...}; },
            Variants<T>::alternatives);
}
template <class T>
inline constexpr auto ENUM_NAMES = enum_names<T>();

template <std::size_t N>
std::size_t find_name(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return i;
    }
    return N;
}

std::string_view variant_kind_word(VariantKind k);

// The content of a unit variant given as {"Name": null}.
inline Result<void> read_unit_content(Reader& r) {
    if (r.peek() == 'n') return r.null();
    std::string found = TRY(r.describe_next());
    return r.error(invalid_type(found, UNIT));
}
inline Result<void> read_unit_content(Value& v) {
    if (v.is_null()) return ok();
    return Error(invalid_type(describe(v), UNIT));
}

}  // namespace detail

// Unit enums: the variant name as a string, or {"Name": null}. The enum's
// values are 0..N-1 in the order of Enum<T>::names.
template <HasEnum T>
struct Codec<T> {
    static constexpr auto& NAMES = detail::ENUM_NAMES<T>;
    static constexpr std::size_t N = NAMES.size();
    static Result<void> read(Reader& r, T& out) {
        const int c = r.peek();
        if (c == '"') {
            std::string_view name = TRY(r.string());
            const std::size_t i = detail::find_name(NAMES, name);
            if (i == N) return r.error(unknown_variant(name, NAMES));
            out = static_cast<T>(i);
            return ok();
        }
        if (c == '{') {
            TRY(r.begin_object());
            bool first = true;
            auto key = TRY(r.object_next(first));
            if (!key) return r.error(invalid_value(FOUND_MAP, SINGLE_KEY_MAP));
            const std::size_t i = detail::find_name(NAMES, *key);
            if (i == N) return r.error(unknown_variant(*key, NAMES));
            TRY(detail::read_unit_content(r));
            TRY(r.end_single_key_object());
            out = static_cast<T>(i);
            return ok();
        }
        std::string found = TRY(r.describe_next());
        return r.error(invalid_type(found, STRING_OR_MAP));
    }
    static Result<void> read(Value& v, T& out) {
        if (const std::string* s = v.as_string()) {
            const std::size_t i = detail::find_name(NAMES, *s);
            if (i == N) return Error(unknown_variant(*s, NAMES));
            out = static_cast<T>(i);
            return ok();
        }
        if (Object* o = v.as_object()) {
            if (o->size() != 1) return Error(invalid_value(FOUND_MAP, SINGLE_KEY_MAP));
            auto& [key, content] = o->members().front();
            const std::size_t i = detail::find_name(NAMES, key);
            if (i == N) return Error(unknown_variant(key, NAMES));
            TRY(detail::read_unit_content(content));
            out = static_cast<T>(i);
            return ok();
        }
        return Error(invalid_type(describe(v), STRING_OR_MAP));
    }
    static std::string_view name_of(T v) {
        const auto i = static_cast<std::size_t>(v);
        return i < N ? NAMES[i] : std::string_view();
    }
    static void write(Writer& w, T v) {
        const auto i = static_cast<std::size_t>(v);
        // Only a value cast from outside the list has no name.
        if (i < N) w.string(NAMES[i]);
        else w.null();
    }
    static Value to_value(T v) {
        const auto i = static_cast<std::size_t>(v);
        return i < N ? Value(NAMES[i]) : Value();
    }
};

// Enums with data, held as std::variant: externally tagged ({"Name":
// payload}, unit variants as the bare name), or, when Variants<T> names a
// `tag` key, internally tagged ({"type": "Name", ...fields}; the tag may stand
// anywhere, and an array form starts with the name).
template <HasVariants T>
struct Codec<T> {
    using D = Variants<T>;
    static constexpr auto& NAMES = detail::ENUM_NAMES<T>;
    static constexpr std::size_t N = NAMES.size();
    static_assert(N == std::variant_size_v<T>, "one alternative per variant type, in order");
    static_assert([]<std::size_t... I>(std::index_sequence<I...>) {
        return (std::is_same_v<typename std::tuple_element_t<I, std::remove_cvref_t<decltype(D::alternatives)>>::type,
                               std::variant_alternative_t<I, T>> && ...);
    }(std::make_index_sequence<N>{}), "alternatives must follow the variant's types, each type once");

    static constexpr bool internal() {
        if constexpr (requires { D::tag; }) return true;
        else return false;
    }
    static constexpr std::string_view tag() {
        if constexpr (requires { D::tag; }) return D::tag;
        else return {};
    }
    static std::string internal_expected() { return "internally tagged enum " + std::string(D::name); }

    template <class F>
    static Result<void> with_alternative(std::size_t i, F&& f) {
        return detail::visit_at(D::alternatives, i, std::forward<F>(f));
    }

    template <class Alt>
    static detail::RecordName payload_name(const Alt& alt) {
        return {Alt::kind == VariantKind::Tuple ? "tuple variant" : "struct variant", D::name, alt.name};
    }

    // ---- payloads from text
    template <class Alt>
    static Result<void> read_payload(Reader& r, T& out, const Alt& alt) {
        using A = typename Alt::type;
        A& a = out.template emplace<A>();
        if constexpr (Alt::kind == VariantKind::Unit) {
            return detail::read_unit_content(r);
        } else if constexpr (Alt::kind == VariantKind::Newtype) {
            if constexpr (requires { alt.member; }) {
                return Codec<typename Alt::payload_member>::read(r, a.*alt.member);
            } else {
                return Codec<A>::read(r, a);
            }
        } else if constexpr (Alt::kind == VariantKind::Tuple) {
            const auto name = payload_name(alt);
            if (r.peek() != '[') {
                std::string found = TRY(r.describe_next());
                return r.error(invalid_type(found, name.text()));
            }
            TRY(r.begin_array());
            bool first = true;
            Result<void> res;
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                auto one = [&](const auto& f, std::size_t index) -> bool {
                    auto more = r.array_next(first);
                    if (!more) {
                        res = std::move(more).error();
                        return false;
                    }
                    if (!*more) {
                        res = r.error(invalid_length(index, with_elements(name.text(), detail::field_count<A>())));
                        return false;
                    }
                    res = Codec<typename std::remove_cvref_t<decltype(f)>::member_type>::read(r, a.*f.member);
                    return res.has_value();
                };
                (void)one;
                (void)(one(std::get<I>(Record<A>::fields), I) && ...);
            }(std::make_index_sequence<detail::field_count<A>()>{});
            TRY(std::move(res));
            return r.end_array();
        } else {
            return detail::RecordEngine<A>::read(r, a, payload_name(alt));
        }
    }

    // ---- payloads from a value
    template <class Alt>
    static Result<void> read_payload(Value& v, T& out, const Alt& alt) {
        using A = typename Alt::type;
        A& a = out.template emplace<A>();
        if constexpr (Alt::kind == VariantKind::Unit) {
            return detail::read_unit_content(v);
        } else if constexpr (Alt::kind == VariantKind::Newtype) {
            if constexpr (requires { alt.member; }) {
                return Codec<typename Alt::payload_member>::read(v, a.*alt.member);
            } else {
                return Codec<A>::read(v, a);
            }
        } else if constexpr (Alt::kind == VariantKind::Tuple) {
            const auto name = payload_name(alt);
            constexpr std::size_t n = detail::field_count<A>();
            Array* arr = v.as_array();
            if (!arr) return Error(invalid_type(describe(v), name.text()));
            if (arr->size() < n) return Error(invalid_length(arr->size(), with_elements(name.text(), n)));
            return detail::RecordEngine<A>::read_elements(*arr, a, name);
        } else {
            // A struct variant's payload from a value tree is an object only.
            return detail::RecordEngine<A>::read(v, a, payload_name(alt), false);
        }
    }

    // A bare name: only unit variants.
    static Result<void> read_name(std::string_view name, T& out, auto&& fail) {
        const std::size_t i = detail::find_name(NAMES, name);
        if (i == N) return fail(unknown_variant(name, NAMES));
        return with_alternative(i, [&](const auto& alt) -> Result<void> {
            using Alt = std::remove_cvref_t<decltype(alt)>;
            if constexpr (Alt::kind == VariantKind::Unit) {
                out.template emplace<typename Alt::type>();
                return ok();
            } else {
                return fail(invalid_type(FOUND_UNIT_VARIANT, detail::variant_kind_word(Alt::kind)));
            }
        });
    }

    static Result<void> read_external(Reader& r, T& out) {
        auto fail = [&](std::string m) -> Result<void> { return r.error(std::move(m)); };
        const int c = r.peek();
        if (c == '"') {
            std::string name(TRY(r.string()));
            return read_name(name, out, fail);
        }
        if (c == '{') {
            TRY(r.begin_object());
            bool first = true;
            auto key = TRY(r.object_next(first));
            if (!key) return r.error(invalid_value(FOUND_MAP, SINGLE_KEY_MAP));
            const std::size_t i = detail::find_name(NAMES, *key);
            if (i == N) return r.error(unknown_variant(*key, NAMES));
            TRY(with_alternative(i, [&](const auto& alt) { return read_payload(r, out, alt); }));
            return r.end_single_key_object();
        }
        std::string found = TRY(r.describe_next());
        return r.error(invalid_type(found, STRING_OR_MAP));
    }

    static Result<void> read_external(Value& v, T& out) {
        auto fail = [](std::string m) -> Result<void> { return Error(std::move(m)); };
        if (const std::string* s = v.as_string()) return read_name(*s, out, fail);
        if (Object* o = v.as_object()) {
            if (o->size() != 1) return Error(invalid_value(FOUND_MAP, SINGLE_KEY_MAP));
            auto& [key, content] = o->members().front();
            const std::size_t i = detail::find_name(NAMES, key);
            if (i == N) return Error(unknown_variant(key, NAMES));
            return with_alternative(i, [&](const auto& alt) { return read_payload(content, out, alt); });
        }
        return Error(invalid_type(describe(v), STRING_OR_MAP));
    }

    // ---- internally tagged: the members, in the order given, without the tag
    static Result<void> read_internal_members(std::vector<Member>& members, T& out) {
        const std::string_view key = tag();
        const Value* tag_value = nullptr;
        for (const auto& m : members) {
            if (m.first == key) {
                if (tag_value) return Error(duplicate_field(key));
                tag_value = &m.second;
            }
        }
        if (!tag_value) return Error(missing_field(key));
        const std::string* name = tag_value->as_string();
        if (!name) return Error(invalid_type(describe(*tag_value), "variant identifier"));
        const std::size_t i = detail::find_name(NAMES, *name);
        if (i == N) return Error(unknown_variant(*name, NAMES));
        return with_alternative(i, [&](const auto& alt) -> Result<void> {
            using Alt = std::remove_cvref_t<decltype(alt)>;
            using A = typename Alt::type;
            static_assert(Alt::kind == VariantKind::Unit || Alt::kind == VariantKind::Struct,
                          "internally tagged variants carry no data or fields");
            A& a = out.template emplace<A>();
            if constexpr (Alt::kind == VariantKind::Struct) {
                return detail::RecordEngine<A>::read_members(members, a, key, true);
            } else {
                return ok();
            }
        });
    }

    // ---- internally tagged array form: [name, fields...]
    static Result<void> read_internal_elements(Array& arr, T& out) {
        if (arr.empty()) return Error(invalid_length(0, internal_expected()));
        const std::string* name = arr[0].as_string();
        if (!name) return Error(invalid_type(describe(arr[0]), "variant identifier"));
        const std::size_t i = detail::find_name(NAMES, *name);
        if (i == N) return Error(unknown_variant(*name, NAMES));
        return with_alternative(i, [&](const auto& alt) -> Result<void> {
            using Alt = std::remove_cvref_t<decltype(alt)>;
            using A = typename Alt::type;
            A& a = out.template emplace<A>();
            Array rest(std::make_move_iterator(arr.begin() + 1), std::make_move_iterator(arr.end()));
            if constexpr (Alt::kind == VariantKind::Struct) {
                return detail::RecordEngine<A>::read_elements(rest, a, payload_name(alt));
            } else {
                if (!rest.empty()) return Error(invalid_length(arr.size(), FEWER_ELEMENTS));
                return ok();
            }
        });
    }

    static Result<void> read_internal(Value& v, T& out) {
        if (Object* o = v.as_object()) return read_internal_members(o->members(), out);
        if (Array* a = v.as_array()) return read_internal_elements(*a, out);
        return Error(invalid_type(describe(v), internal_expected()));
    }

    static Result<void> read_internal(Reader& r, T& out) {
        const int c = r.peek();
        Result<void> res;
        if (c == '{') {
            // The tag may come last, so the members are gathered first, in
            // document order and with repeats, then read.
            TRY(r.begin_object());
            std::vector<Member> members;
            bool first = true;
            while (auto key = TRY(r.object_next(first))) {
                std::string k(*key);
                members.emplace_back(std::move(k), TRY(r.value()));
            }
            res = read_internal_members(members, out);
        } else if (c == '[') {
            Value v = TRY(r.value());
            res = read_internal_elements(*v.as_array(), out);
        } else {
            std::string found = TRY(r.describe_next());
            return r.error(invalid_type(found, internal_expected()));
        }
        if (!res) return r.error(std::move(res).error().message());
        return ok();
    }

    static Result<void> read(Reader& r, T& out) {
        if constexpr (internal()) return read_internal(r, out);
        else return read_external(r, out);
    }
    static Result<void> read(Value& v, T& out) {
        if constexpr (internal()) return read_internal(v, out);
        else return read_external(v, out);
    }

    static void write(Writer& w, const T& v) {
        std::visit(
            [&](const auto& a) {
                using A = std::remove_cvref_t<decltype(a)>;
                constexpr std::size_t i = detail::variant_index<A, T>::value;
                const auto& alt = std::get<i>(D::alternatives);
                using Alt = std::remove_cvref_t<decltype(alt)>;
                if constexpr (internal()) {
                    w.begin_object();
                    w.key(tag());
                    w.string(alt.name);
                    if constexpr (Alt::kind == VariantKind::Struct) detail::RecordEngine<A>::write_members(w, a);
                    w.end_object();
                } else if constexpr (Alt::kind == VariantKind::Unit) {
                    w.string(alt.name);
                } else {
                    w.begin_object();
                    w.key(alt.name);
                    if constexpr (Alt::kind == VariantKind::Newtype) {
                        if constexpr (requires { alt.member; }) Codec<typename Alt::payload_member>::write(w, a.*alt.member);
                        else Codec<A>::write(w, a);
                    } else if constexpr (Alt::kind == VariantKind::Tuple) {
                        detail::RecordEngine<A>::write_elements(w, a);
                    } else {
                        detail::RecordEngine<A>::write(w, a);
                    }
                    w.end_object();
                }
            },
            v);
    }

    static Value to_value(const T& v) {
        return std::visit(
            [&](const auto& a) -> Value {
                using A = std::remove_cvref_t<decltype(a)>;
                constexpr std::size_t i = detail::variant_index<A, T>::value;
                const auto& alt = std::get<i>(D::alternatives);
                using Alt = std::remove_cvref_t<decltype(alt)>;
                if constexpr (internal()) {
                    std::vector<Member> members;
                    members.emplace_back(std::string(tag()), Value(alt.name));
                    if constexpr (Alt::kind == VariantKind::Struct) detail::RecordEngine<A>::value_members(members, a);
                    return Value(Object::from_members(std::move(members)));
                } else if constexpr (Alt::kind == VariantKind::Unit) {
                    return Value(alt.name);
                } else {
                    Value payload;
                    if constexpr (Alt::kind == VariantKind::Newtype) {
                        if constexpr (requires { alt.member; }) payload = Codec<typename Alt::payload_member>::to_value(a.*alt.member);
                        else payload = Codec<A>::to_value(a);
                    } else if constexpr (Alt::kind == VariantKind::Tuple) {
                        payload = detail::RecordEngine<A>::to_elements(a);
                    } else {
                        payload = detail::RecordEngine<A>::to_value(a);
                    }
                    Object o;
                    o.insert(std::string(alt.name), std::move(payload));
                    return Value(std::move(o));
                }
            },
            v);
    }
};

// ------------------------------------------------------------------ entries

// Reads a whole document; only white space may follow the value.
template <class T>
Result<T> read(std::string_view text) {
    Reader r(text);
    T out{};
    TRY(Codec<T>::read(r, out));
    TRY(r.finish());
    return out;
}

// The same from bytes: equal records, or the same error at the same position.
template <class T>
Result<T> read(std::span<const std::uint8_t> bytes) {
    return read<T>(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Reads from a value tree, consuming it. Errors carry no position.
template <class T>
Result<T> read_value(Value&& v) {
    T out{};
    TRY(Codec<T>::read(v, out));
    return out;
}
template <class T>
Result<T> read_value(const Value& v) {
    Value copy = v;
    return read_value<T>(std::move(copy));
}

// Compact text, fields in declaration order.
template <class T>
void append(std::string& out, const T& v) {
    Writer w(out);
    Codec<T>::write(w, v);
}
template <class T>
std::string write(const T& v) {
    std::string out;
    append(out, v);
    return out;
}
// Indented text, `indent` repeated once per nesting level.
template <class T>
std::string write_pretty(const T& v, std::string_view indent = "  ") {
    std::string out;
    Writer w(out, indent);
    Codec<T>::write(w, v);
    return out;
}
template <class T>
Value to_value(const T& v) {
    return Codec<T>::to_value(v);
}

}  // namespace orr::json
