#include "decorations/script_statements.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/text.hpp"
#include "materials/material.hpp"

namespace orr {

namespace {

bool name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string lowered_script_name(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

void read_statement(std::string_view piece, ScriptStatements& out) {
    if (!piece.starts_with('$')) return;
    const std::size_t dot = piece.find('.');
    if (dot == std::string_view::npos) return;
    const std::string_view name = piece.substr(1, dot - 1);
    if (name.empty() || !std::all_of(name.begin(), name.end(), name_character)) return;
    const std::size_t open = piece.find('(', dot + 1);
    if (open == std::string_view::npos) return;
    const std::size_t close = piece.find(')', open + 1);
    if (close == std::string_view::npos) return;
    std::string_view argument = trim_ascii_space(piece.substr(open + 1, close - open - 1));
    while (argument.starts_with('"')) argument.remove_prefix(1);
    while (argument.ends_with('"')) argument.remove_suffix(1);
    out[std::string(name)].push_back(
        ScriptStatement{ascii_lower(trim_ascii_space(piece.substr(dot + 1, open - dot - 1))), std::string(argument)});
}

}  // namespace

ScriptFileStatements read_script_statements(std::string_view text) {
    ScriptFileStatements file;
    for (const auto& tokens : split_material_lines(text)) {
        if (tokens.size() == 2 && tokens[0] == "#include") file.includes.push_back(tokens[1]);
        std::string line;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (i) line += ' ';
            line += tokens[i];
        }
        std::size_t at = 0;
        while (at <= line.size()) {
            std::size_t end = line.find(';', at);
            if (end == std::string::npos) end = line.size();
            read_statement(trim_ascii_space(std::string_view(line).substr(at, end - at)), file.statements);
            at = end + 1;
        }
    }
    return file;
}

Result<ScriptStatements> collect_script_statements(AssetPack& pack, std::string_view map_name) {
    ScriptStatements result;
    std::vector<std::string> stack{fmt::format("maps/{}.scr", map_name)};
    std::set<std::string, std::less<>> taken;
    while (!stack.empty()) {
        const std::string name = lowered_script_name(stack.back());
        stack.pop_back();
        if (taken.contains(name)) continue;
        taken.insert(name);
        if (taken.size() > MAX_DECORATION_SCRIPTS) return make_error("Too many decoration script includes");
        const std::string entry = normalize_asset_path(name);
        if (!pack.index.contains(entry)) continue;
        const auto bytes = TRY(read_asset_bytes(pack, entry));
        ScriptFileStatements file = read_script_statements(decode_utf8_lossy(std::span<const std::uint8_t>(bytes)));
        for (std::string& include : file.includes) stack.push_back(std::move(include));
        for (auto& [who, statements] : file.statements) {
            auto& list = result[who];
            list.insert(list.end(), statements.begin(), statements.end());
        }
    }
    return result;
}

}  // namespace orr
