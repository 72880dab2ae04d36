#include "core/json/reader.hpp"

#include <cstring>

#include "core/text.hpp"

namespace orr::json {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Error Reader::error(std::string message) const {
    std::size_t line = 1;
    std::size_t line_start = 0;
    const std::size_t end = pos_ < text_.size() ? pos_ : text_.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (text_[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return at_position(std::move(message), line, end - line_start);
}

Error Reader::syntax_next(Syntax s) {
    if (pos_ < text_.size()) ++pos_;
    return syntax(s);
}

Result<void> Reader::enter() {
    if (++depth_ > MAX_DEPTH) return syntax(Syntax::RecursionLimitExceeded);
    return ok();
}

Result<void> Reader::literal(std::string_view word) {
    // The first byte was peeked by the caller.
    ++pos_;
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (pos_ >= text_.size()) return syntax(Syntax::EofWhileParsingValue);
        if (text_[pos_] != word[i]) return syntax_next(Syntax::ExpectedIdent);
        ++pos_;
    }
    return ok();
}

Result<void> Reader::null() {
    int c = peek();
    if (c != 'n') {
        if (c < 0) return syntax(Syntax::EofWhileParsingValue);
        return syntax_next(Syntax::ExpectedValue);
    }
    return literal("null");
}

Result<bool> Reader::boolean() {
    int c = peek();
    if (c == 't') {
        TRY(literal("true"));
        return true;
    }
    if (c == 'f') {
        TRY(literal("false"));
        return false;
    }
    if (c < 0) return syntax(Syntax::EofWhileParsingValue);
    return syntax_next(Syntax::ExpectedValue);
}

Result<void> Reader::escape() {
    // pos_ is on the byte after the backslash.
    if (pos_ >= text_.size()) return syntax(Syntax::EofWhileParsingString);
    const char c = text_[pos_++];
    switch (c) {
        case '"': scratch_ += '"'; return ok();
        case '\\': scratch_ += '\\'; return ok();
        case '/': scratch_ += '/'; return ok();
        case 'b': scratch_ += '\b'; return ok();
        case 'f': scratch_ += '\f'; return ok();
        case 'n': scratch_ += '\n'; return ok();
        case 'r': scratch_ += '\r'; return ok();
        case 't': scratch_ += '\t'; return ok();
        case 'u': break;
        default: return syntax(Syntax::InvalidEscape);
    }
    auto hex4 = [this]() -> Result<std::uint32_t> {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos_ >= text_.size()) return syntax(Syntax::EofWhileParsingString);
            const int d = hex_digit(text_[pos_++]);
            if (d < 0) return syntax(Syntax::InvalidEscape);
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        return v;
    };
    std::uint32_t cp = TRY(hex4());
    if (cp >= 0xDC00 && cp <= 0xDFFF) return syntax(Syntax::InvalidUnicodeCodePoint);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        // A leading surrogate must be followed by the escape of a trailing one.
        for (char want : {'\\', 'u'}) {
            if (pos_ >= text_.size()) return syntax(Syntax::EofWhileParsingString);
            if (text_[pos_++] != want) return syntax(Syntax::UnexpectedEndOfHexEscape);
        }
        const std::uint32_t low = TRY(hex4());
        if (low < 0xDC00 || low > 0xDFFF) return syntax(Syntax::LoneLeadingSurrogateInHexEscape);
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(scratch_, static_cast<char32_t>(cp));
    return ok();
}

Result<std::string_view> Reader::string_body() {
    // pos_ is just past the opening quote.
    const std::size_t start = pos_;
    bool escaped = false;
    std::size_t run = pos_;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t size = text_.size();
    for (;;) {
        while (pos_ < size && bytes[pos_] >= 0x20 && bytes[pos_] < 0x80 && bytes[pos_] != '"' &&
               bytes[pos_] != '\\') {
            ++pos_;
        }
        if (pos_ >= size) return syntax(Syntax::EofWhileParsingString);
        const unsigned char c = bytes[pos_];
        if (c == '"') {
            ++pos_;
            if (!escaped) return text_.substr(start, pos_ - 1 - start);
            scratch_.append(text_.data() + run, pos_ - 1 - run);
            return std::string_view(scratch_);
        }
        if (c == '\\') {
            if (!escaped) {
                scratch_.clear();
                escaped = true;
            }
            scratch_.append(text_.data() + run, pos_ - run);
            ++pos_;
            TRY(escape());
            run = pos_;
            continue;
        }
        if (c < 0x20) {
            ++pos_;
            return syntax(Syntax::ControlCharacterWhileParsingString);
        }
        const Utf8Step step = decode_utf8_step(text_, pos_);
        if (!step.valid) {
            ++pos_;
            return syntax(Syntax::InvalidUnicodeCodePoint);
        }
        pos_ += step.length;
    }
}

Result<std::string_view> Reader::string() {
    int c = peek();
    if (c != '"') {
        if (c < 0) return syntax(Syntax::EofWhileParsingValue);
        return syntax_next(Syntax::ExpectedValue);
    }
    ++pos_;
    return string_body();
}

Result<Number> Reader::number() {
    int c = peek();
    if (c < 0) return syntax(Syntax::EofWhileParsingValue);
    const std::size_t start = pos_;
    const std::size_t size = text_.size();
    if (text_[pos_] == '-') ++pos_;
    if (pos_ >= size) return syntax(Syntax::EofWhileParsingValue);
    if (text_[pos_] == '0') {
        ++pos_;
        if (pos_ < size && is_digit(text_[pos_])) return syntax_next(Syntax::InvalidNumber);
    } else if (is_digit(text_[pos_])) {
        while (pos_ < size && is_digit(text_[pos_])) ++pos_;
    } else {
        return syntax_next(pos_ == start ? Syntax::ExpectedValue : Syntax::InvalidNumber);
    }
    if (pos_ < size && text_[pos_] == '.') {
        ++pos_;
        if (pos_ >= size) return syntax(Syntax::EofWhileParsingValue);
        if (!is_digit(text_[pos_])) return syntax_next(Syntax::InvalidNumber);
        while (pos_ < size && is_digit(text_[pos_])) ++pos_;
    }
    if (pos_ < size && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < size && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        if (pos_ >= size) return syntax(Syntax::EofWhileParsingValue);
        if (!is_digit(text_[pos_])) return syntax_next(Syntax::InvalidNumber);
        while (pos_ < size && is_digit(text_[pos_])) ++pos_;
    }
    Number n;
    switch (classify_number(text_.substr(start, pos_ - start), n)) {
        case NumberError::None: return n;
        case NumberError::OutOfRange: return syntax(Syntax::NumberOutOfRange);
        case NumberError::Invalid: break;
    }
    return syntax(Syntax::InvalidNumber);
}

Result<void> Reader::begin_array() {
    int c = peek();
    if (c != '[') {
        if (c < 0) return syntax(Syntax::EofWhileParsingValue);
        return syntax_next(Syntax::ExpectedValue);
    }
    ++pos_;
    return enter();
}

Result<bool> Reader::array_next(bool& first) {
    int c = peek();
    if (c == ']') {
        ++pos_;
        --depth_;
        return false;
    }
    if (first) {
        first = false;
        if (c < 0) return syntax(Syntax::EofWhileParsingList);
        return true;
    }
    if (c != ',') {
        if (c < 0) return syntax(Syntax::EofWhileParsingList);
        return syntax_next(Syntax::ExpectedListCommaOrEnd);
    }
    ++pos_;
    c = peek();
    if (c == ']') return syntax_next(Syntax::TrailingComma);
    if (c < 0) return syntax(Syntax::EofWhileParsingValue);
    return true;
}

Result<void> Reader::end_array() {
    int c = peek();
    if (c == ']') {
        ++pos_;
        --depth_;
        return ok();
    }
    if (c == ',') {
        ++pos_;
        c = peek();
        if (c == ']') return syntax_next(Syntax::TrailingComma);
        if (c < 0) return syntax(Syntax::EofWhileParsingValue);
        return syntax_next(Syntax::TrailingCharacters);
    }
    if (c < 0) return syntax(Syntax::EofWhileParsingList);
    return syntax_next(Syntax::ExpectedListCommaOrEnd);
}

Result<void> Reader::end_single_key_object() {
    int c = peek();
    if (c == '}') {
        ++pos_;
        --depth_;
        return ok();
    }
    if (c < 0) return syntax(Syntax::EofWhileParsingObject);
    return syntax_next(Syntax::ExpectedValue);
}

Result<void> Reader::begin_object() {
    int c = peek();
    if (c != '{') {
        if (c < 0) return syntax(Syntax::EofWhileParsingValue);
        return syntax_next(Syntax::ExpectedValue);
    }
    ++pos_;
    return enter();
}

Result<std::optional<std::string_view>> Reader::object_next(bool& first) {
    int c = peek();
    if (c == '}') {
        ++pos_;
        --depth_;
        return std::optional<std::string_view>();
    }
    if (first) {
        first = false;
        if (c < 0) return syntax(Syntax::EofWhileParsingObject);
    } else {
        if (c != ',') {
            if (c < 0) return syntax(Syntax::EofWhileParsingObject);
            return syntax_next(Syntax::ExpectedObjectCommaOrEnd);
        }
        ++pos_;
        c = peek();
        if (c == '}') return syntax_next(Syntax::TrailingComma);
        if (c < 0) return syntax(Syntax::EofWhileParsingValue);
    }
    if (c != '"') return syntax_next(Syntax::KeyMustBeAString);
    ++pos_;
    std::string_view key = TRY(string_body());
    c = peek();
    if (c != ':') {
        if (c < 0) return syntax(Syntax::EofWhileParsingObject);
        return syntax_next(Syntax::ExpectedColon);
    }
    ++pos_;
    return std::optional<std::string_view>(key);
}

Result<void> Reader::skip_value() {
    int c = peek();
    switch (c) {
        case -1: return syntax(Syntax::EofWhileParsingValue);
        case 'n': return literal("null");
        case 't': return literal("true");
        case 'f': return literal("false");
        case '"': {
            ++pos_;
            TRY(string_body());
            return ok();
        }
        case '[': {
            TRY(begin_array());
            bool first = true;
            while (TRY(array_next(first))) TRY(skip_value());
            return ok();
        }
        case '{': {
            TRY(begin_object());
            bool first = true;
            while (TRY(object_next(first))) TRY(skip_value());
            return ok();
        }
        default:
            if (c == '-' || is_digit(static_cast<char>(c))) {
                TRY(number());
                return ok();
            }
            return syntax_next(Syntax::ExpectedValue);
    }
}

Result<Value> Reader::value() {
    int c = peek();
    switch (c) {
        case -1: return syntax(Syntax::EofWhileParsingValue);
        case 'n': TRY(literal("null")); return Value();
        case 't': TRY(literal("true")); return Value(true);
        case 'f': TRY(literal("false")); return Value(false);
        case '"': {
            ++pos_;
            return Value(std::string(TRY(string_body())));
        }
        case '[': {
            TRY(begin_array());
            Array a;
            bool first = true;
            while (TRY(array_next(first))) a.push_back(TRY(value()));
            return Value(std::move(a));
        }
        case '{': {
            TRY(begin_object());
            std::vector<Member> members;
            bool first = true;
            while (auto key = TRY(object_next(first))) {
                std::string k(*key);
                members.emplace_back(std::move(k), TRY(value()));
            }
            return Value(Object::from_members(std::move(members)));
        }
        default:
            if (c == '-' || is_digit(static_cast<char>(c))) {
                const Number n = TRY(number());
                switch (n.kind) {
                    case Number::Kind::U64: return Value(n.u);
                    case Number::Kind::I64: return Value(n.i);
                    case Number::Kind::F64: return Value(n.f);
                }
            }
            return syntax_next(Syntax::ExpectedValue);
    }
}

Result<std::string> Reader::describe_next() {
    int c = peek();
    switch (c) {
        case -1: return syntax(Syntax::EofWhileParsingValue);
        case '[': ++pos_; return std::string(FOUND_SEQUENCE);
        case '{': ++pos_; return std::string(FOUND_MAP);
        default: {
            Value v = TRY(value());
            return describe(v);
        }
    }
}

Result<void> Reader::finish() {
    if (peek() >= 0) return syntax_next(Syntax::TrailingCharacters);
    return ok();
}

Result<Value> parse(std::string_view text) {
    Reader r(text);
    Value v = TRY(r.value());
    TRY(r.finish());
    return v;
}

}  // namespace orr::json
