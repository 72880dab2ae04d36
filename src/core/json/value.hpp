// The JSON value tree. Numbers keep their kind (unsigned, negative, float):
// 1 and 1.0 are different values and print differently. Objects hold each key
// once, ordered by unsigned bytes whatever the order of insertion, so two
// objects with the same members are equal and print the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/json/number.hpp"

namespace orr::json {

class Value;

using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;

// Members kept sorted by key; inserting an existing key replaces its value.
// (Bodies that touch members come after Value, which must be complete.)
class Object {
public:
    using iterator = std::vector<Member>::iterator;
    using const_iterator = std::vector<Member>::const_iterator;

    Object() = default;

    std::size_t size() const;
    bool empty() const;
    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

    Value& insert(std::string key, Value value);
    Value* find(std::string_view key);
    const Value* find(std::string_view key) const;
    bool erase(std::string_view key);

    // Takes members in any order; of equal keys the later one stays.
    static Object from_members(std::vector<Member> members);

    std::vector<Member>& members() { return members_; }
    const std::vector<Member>& members() const { return members_; }

    bool operator==(const Object& other) const;

private:
    std::vector<Member> members_;
};

enum class Kind : std::uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(std::uint64_t u) : v_(u) {}
    Value(std::uint32_t u) : v_(std::uint64_t{u}) {}
    Value(std::uint16_t u) : v_(std::uint64_t{u}) {}
    Value(std::uint8_t u) : v_(std::uint64_t{u}) {}
    // Non-negative values are held as unsigned, as a literal would read.
    Value(std::int64_t i);
    Value(std::int32_t i) : Value(std::int64_t{i}) {}
    Value(std::int8_t i) : Value(std::int64_t{i}) {}
    // Not finite: null. A 32-bit float is widened exactly.
    Value(double d);
    Value(float f) : Value(static_cast<double>(f)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Object o) : v_(std::move(o)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_number() const { return kind() == Kind::U64 || kind() == Kind::I64 || kind() == Kind::F64; }

    const bool* as_bool() const { return std::get_if<bool>(&v_); }
    const std::uint64_t* as_u64() const { return std::get_if<std::uint64_t>(&v_); }
    const std::int64_t* as_i64() const { return std::get_if<std::int64_t>(&v_); }
    const double* as_f64() const { return std::get_if<double>(&v_); }
    std::string* as_string() { return std::get_if<std::string>(&v_); }
    const std::string* as_string() const { return std::get_if<std::string>(&v_); }
    Array* as_array() { return std::get_if<Array>(&v_); }
    const Array* as_array() const { return std::get_if<Array>(&v_); }
    Object* as_object() { return std::get_if<Object>(&v_); }
    const Object* as_object() const { return std::get_if<Object>(&v_); }

    // Equality by kind and content; object key order never matters.
    bool operator==(const Value& other) const = default;

private:
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> v_;
};

inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }
inline Object::iterator Object::begin() { return members_.begin(); }
inline Object::iterator Object::end() { return members_.end(); }
inline Object::const_iterator Object::begin() const { return members_.begin(); }
inline Object::const_iterator Object::end() const { return members_.end(); }

// A number value as the reader classified it; nothing for other kinds.
inline std::optional<Number> number_of(const Value& v) {
    Number n;
    if (const auto* u = v.as_u64()) {
        n.kind = Number::Kind::U64;
        n.u = *u;
    } else if (const auto* i = v.as_i64()) {
        n.kind = Number::Kind::I64;
        n.i = *i;
    } else if (const auto* f = v.as_f64()) {
        n.kind = Number::Kind::F64;
        n.f = *f;
    } else {
        return std::nullopt;
    }
    return n;
}

}  // namespace orr::json
