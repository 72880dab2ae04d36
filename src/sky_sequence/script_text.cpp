#include "sky_sequence/script_text.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/entity_values.hpp"
#include "core/text.hpp"
#include "event/trigger_switches.hpp"

namespace orr {

namespace {

std::vector<std::string_view> script_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == text.size()) break;
        at = end + 1;
    }
    return lines;
}

bool number_separator(char32_t c) {
    return is_unicode_white_space(c) || c == U'(' || c == U')' || c == U',' || c == U'\'' || c == U'"' || c == U';';
}

}  // namespace

Result<std::string> read_map_script(AssetPack& pack, std::string_view map_name) {
    const std::string name = normalize_asset_path(fmt::format("maps/{}.scr", map_name));
    if (!pack.index.contains(name)) return std::string();
    const auto bytes = TRY(read_asset_bytes(pack, name));
    std::string text = decode_utf8_lossy(std::span<const std::uint8_t>(bytes));
    std::erase(text, '\r');
    return text;
}

std::string script_function_body(std::string_view script, std::string_view name) {
    std::string text;
    const std::vector<std::string_view> lines = script_lines(script);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    const std::string pattern = fmt::format("void {}(", name);
    std::size_t at = text.find(pattern);
    while (at != std::string::npos) {
        const std::size_t open = text.find('{', at);
        if (open == std::string::npos || text.find(';', at) < open) {
            at = text.find(pattern, at + 1);
            continue;
        }
        int depth = 1;
        for (std::size_t i = open + 1; i < text.size(); ++i) {
            if (text[i] == '{') ++depth;
            else if (text[i] == '}' && --depth == 0) return text.substr(open + 1, i - open - 1);
        }
        return std::string();
    }
    return std::string();
}

std::optional<std::array<float, 5>> read_script_numbers(std::string_view text, std::string_view key) {
    const std::size_t wanted = key == "fadefog" ? 5 : 4;
    for (const std::string_view raw : script_lines(text)) {
        const std::string_view line = trim_ascii_space(raw);
        if (!line.starts_with(key)) continue;
        const std::string_view rest = line.substr(key.size());
        std::vector<float> numbers;
        std::string token;
        auto end_token = [&] {
            if (token.empty()) return;
            if (auto v = parse_entity_float(token)) numbers.push_back(*v);
            token.clear();
        };
        for (Utf8Iterator it(rest); it != std::default_sentinel; ++it) {
            if (number_separator(*it)) end_token();
            else token.append(rest.substr(it.position(), it.length()));
        }
        end_token();
        if (numbers.size() != wanted || !std::all_of(numbers.begin(), numbers.end(), [](float v) { return std::isfinite(v); }))
            continue;
        std::array<float, 5> out{};
        std::copy(numbers.begin(), numbers.end(), out.begin());
        return out;
    }
    return std::nullopt;
}

std::map<std::string, bool, std::less<>> collect_trigger_gates(std::string_view body) {
    const std::vector<std::string_view> lines = script_lines(body);
    std::vector<event::TriggerSwitch> switches = event::collect_trigger_switches(lines);
    std::stable_sort(switches.begin(), switches.end(),
                     [](const event::TriggerSwitch& a, const event::TriggerSwitch& b) { return a.name < b.name; });
    std::map<std::string, bool, std::less<>> gates;
    for (event::TriggerSwitch& s : switches) gates.insert_or_assign(std::move(s.name), s.value);
    return gates;
}

}  // namespace orr
