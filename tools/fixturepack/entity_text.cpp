#include "entity_text.hpp"

#include <set>

#include "core/text.hpp"

namespace orr::fixturepack {

namespace {

Result<void> check_token(const std::string& t, const char* what) {
    if (t == "{" || t == "}") return make_error(std::string("Entity ") + what + " cannot be a lone brace");
    if (!t.empty() && t.back() == '\\') return make_error(std::string("Entity ") + what + " cannot end in a backslash: " + t);
    TRY(validate_utf8(std::string_view(t)).context(std::string("Entity ") + what + " is not UTF-8"));
    return ok();
}

void quoted(std::string& out, const std::string& t) {
    out += '"';
    for (char c : t) {
        if (c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

Result<void> check_entity(const EntityDef& e) {
    std::set<std::string> seen;
    for (const auto& [k, v] : e.keys) {
        TRY(check_token(k, "key"));
        TRY(check_token(v, "value").context("Key " + k));
        if (!seen.insert(k).second) return make_error("Entity key given twice: " + k);
    }
    return ok();
}

Result<std::string> entity_text(const std::vector<EntityDef>& entities) {
    std::string out;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        TRY(check_entity(entities[i]).context("Entity " + std::to_string(i)));
        out += "{\n";
        for (const auto& [k, v] : entities[i].keys) {
            quoted(out, k);
            out += ' ';
            quoted(out, v);
            out += '\n';
        }
        out += "}\n";
    }
    return out;
}

}  // namespace orr::fixturepack
