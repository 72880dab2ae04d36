#include "decorations/decoration_definition.hpp"

#include "assets/tokenizer.hpp"
#include "bsp/entity_values.hpp"

namespace orr {

Result<DecorationDefinition> scan_decoration_definition(std::string_view text) {
    const std::vector<std::string> tokens = TRY(tokenize(text));
    DecorationDefinition out;
    int depth = 0;
    bool in_setup = false, in_init = false, in_server = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        const bool server_line = depth == 2 && in_init && in_server;
        if (t == "{") {
            ++depth;
        } else if (t == "}") {
            --depth;
            if (depth == 0) in_setup = in_init = false;
            if (depth < 2) in_server = false;
        } else if (t == "setup" && depth == 0) {
            in_setup = true;
        } else if (t == "init" && depth == 0) {
            in_init = true;
        } else if (t == "server" && depth == 1 && in_init) {
            in_server = true;
        } else if (t == "origin" && depth == 1 && in_setup) {
            if (i + 3 >= tokens.size()) return make_error("Truncated decorative model origin");
            const auto origin = parse_entity_vector(tokens[i + 1] + " " + tokens[i + 2] + " " + tokens[i + 3]);
            if (!origin) return make_error("Invalid decorative model origin");
            out.origin = *origin;
        } else if (t == "hide" && server_line) {
            out.hidden = true;
        } else if (t == "anim" && server_line) {
            if (i + 1 < tokens.size()) out.animation = tokens[i + 1];
            else out.animation.reset();
        } else if (t == "surface" && server_line) {
            if (i + 2 < tokens.size() && tokens[i + 2] == "+nodraw") out.hidden_surfaces.insert(tokens[i + 1]);
        }
    }
    return out;
}

}  // namespace orr
