#include "bsp/entity_text.hpp"

#include "assets/tokenizer.hpp"

namespace orr {

Result<std::vector<MapEntity>> parse_entity_text(std::string_view text) {
    const auto tokens = TRY(tokenize(text));
    std::vector<MapEntity> entities;
    std::size_t at = 0;
    while (at < tokens.size()) {
        if (tokens[at++] != "{") return Error("Expected entity opening brace");
        MapEntity entity;
        while (true) {
            if (at >= tokens.size()) return Error("Unclosed entity");
            const std::string& token = tokens[at++];
            if (token == "}") break;
            if (token == "{") return Error("Unexpected nested entity");
            if (at >= tokens.size() || tokens[at] == "{" || tokens[at] == "}") return Error("Missing entity value");
            entity.insert_or_assign(token, tokens[at++]);
        }
        entities.push_back(std::move(entity));
    }
    return entities;
}

}  // namespace orr
