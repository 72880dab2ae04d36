// JSON text writers. Compact text has no spaces and no line breaks; pretty
// text puts each entry on its own line, indented once per level with the
// caller's indent text, ": " after keys, and keeps empty "[]" and "{}".
// Nothing follows the last closing bracket.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orr::json {

class Value;

// The text between double quotes, escaping only '"', '\' and control
// characters (\b \t \n \f \r, else \u00xx in lower case).
void append_quoted(std::string& out, std::string_view text);

class Writer {
public:
    // Compact.
    explicit Writer(std::string& out) : out_(out) {}
    // Pretty, `indent` repeated once per nesting level.
    Writer(std::string& out, std::string_view indent) : out_(out), indent_(indent), pretty_(true) {}

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // Writes the separator, the key and the colon; the value comes next.
    void key(std::string_view k);

    void null();
    void boolean(bool b);
    void u64(std::uint64_t u);
    void i64(std::int64_t i);
    void f32(float f);
    void f64(double d);
    void string(std::string_view s);
    void value(const Value& v);

    std::string& out() { return out_; }

private:
    void before_value();
    void newline(std::size_t level);

    std::string& out_;
    std::string_view indent_;
    bool pretty_ = false;
    bool after_key_ = false;
    // One entry per open bracket: true while nothing has been written in it.
    std::vector<bool> empty_;
};

// Compact text of a value, keys in byte order: the canonical form that save
// checksums are taken over.
std::string to_text(const Value& v);
void append_text(std::string& out, const Value& v);
std::string to_pretty_text(const Value& v, std::string_view indent = "  ");

}  // namespace orr::json
