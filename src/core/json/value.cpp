#include "core/json/value.hpp"

#include <algorithm>
#include <cmath>

namespace orr::json {
namespace {

bool key_less(const Member& m, std::string_view key) { return std::string_view(m.first) < key; }

}  // namespace

Value::Value(std::int64_t i) {
    if (i < 0) v_ = i;
    else v_ = static_cast<std::uint64_t>(i);
}

Value::Value(double d) {
    if (std::isfinite(d)) v_ = d;
}

Value& Object::insert(std::string key, Value value) {
    auto it = std::lower_bound(members_.begin(), members_.end(), std::string_view(key), key_less);
    if (it != members_.end() && it->first == key) {
        it->second = std::move(value);
        return it->second;
    }
    it = members_.emplace(it, std::move(key), std::move(value));
    return it->second;
}

Value* Object::find(std::string_view key) {
    auto it = std::lower_bound(members_.begin(), members_.end(), key, key_less);
    return it != members_.end() && it->first == key ? &it->second : nullptr;
}

const Value* Object::find(std::string_view key) const {
    return const_cast<Object*>(this)->find(key);
}

bool Object::erase(std::string_view key) {
    auto it = std::lower_bound(members_.begin(), members_.end(), key, key_less);
    if (it == members_.end() || it->first != key) return false;
    members_.erase(it);
    return true;
}

Object Object::from_members(std::vector<Member> members) {
    Object o;
    // Stable, so among equal keys the written order survives and the last wins.
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && members[i].first == members[i + 1].first) continue;
        o.members_.push_back(std::move(members[i]));
    }
    return o;
}

bool Object::operator==(const Object& other) const { return members_ == other.members_; }

}  // namespace orr::json
