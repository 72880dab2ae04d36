#include "core/json/writer.hpp"

#include "core/json/number.hpp"
#include "core/json/value.hpp"

namespace orr::json {

void append_quoted(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the pending stretch that needs no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                out += HEX[c >> 4];
                out += HEX[c & 0xf];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void Writer::newline(std::size_t level) {
    out_ += '\n';
    for (std::size_t i = 0; i < level; ++i) out_ += indent_;
}

void Writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (empty_.empty()) return;
    if (!empty_.back()) out_ += ',';
    empty_.back() = false;
    if (pretty_) newline(empty_.size());
}

void Writer::key(std::string_view k) {
    if (!empty_.back()) out_ += ',';
    empty_.back() = false;
    if (pretty_) newline(empty_.size());
    append_quoted(out_, k);
    out_ += pretty_ ? ": " : ":";
    after_key_ = true;
}

void Writer::begin_object() {
    before_value();
    out_ += '{';
    empty_.push_back(true);
}

void Writer::end_object() {
    const bool was_empty = empty_.back();
    empty_.pop_back();
    if (pretty_ && !was_empty) newline(empty_.size());
    out_ += '}';
}

void Writer::begin_array() {
    before_value();
    out_ += '[';
    empty_.push_back(true);
}

void Writer::end_array() {
    const bool was_empty = empty_.back();
    empty_.pop_back();
    if (pretty_ && !was_empty) newline(empty_.size());
    out_ += ']';
}

void Writer::null() {
    before_value();
    out_ += "null";
}

void Writer::boolean(bool b) {
    before_value();
    out_ += b ? "true" : "false";
}

void Writer::u64(std::uint64_t u) {
    before_value();
    append_u64(out_, u);
}

void Writer::i64(std::int64_t i) {
    before_value();
    append_i64(out_, i);
}

void Writer::f32(float f) {
    before_value();
    append_f32(out_, f);
}

void Writer::f64(double d) {
    before_value();
    append_f64(out_, d);
}

void Writer::string(std::string_view s) {
    before_value();
    append_quoted(out_, s);
}

void Writer::value(const Value& v) {
    switch (v.kind()) {
        case Kind::Null: null(); return;
        case Kind::Bool: boolean(*v.as_bool()); return;
        case Kind::U64: u64(*v.as_u64()); return;
        case Kind::I64: i64(*v.as_i64()); return;
        case Kind::F64: f64(*v.as_f64()); return;
        case Kind::String: string(*v.as_string()); return;
        case Kind::Array:
            begin_array();
            for (const Value& e : *v.as_array()) value(e);
            end_array();
            return;
        case Kind::Object:
            begin_object();
            for (const auto& [k, e] : *v.as_object()) {
                key(k);
                value(e);
            }
            end_object();
            return;
    }
}

void append_text(std::string& out, const Value& v) {
    Writer w(out);
    w.value(v);
}

std::string to_text(const Value& v) {
    std::string out;
    append_text(out, v);
    return out;
}

std::string to_pretty_text(const Value& v, std::string_view indent) {
    std::string out;
    Writer w(out, indent);
    w.value(v);
    return out;
}

}  // namespace orr::json
