// The common tokenizer of the pack's text formats (entity text, material
// scripts, model definitions, menus ...). Quoted and bare tokens are not told
// apart afterwards: a quoted "{" is a brace.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orr {

// `text` is valid UTF-8.
Result<std::vector<std::string>> tokenize(std::string_view text);

// The token lists of the lines ("\n", one "\r" before it dropped) that
// tokenize to at least one token; failing and empty lines are skipped.
std::vector<std::vector<std::string>> tokenize_lines(std::string_view text);

}  // namespace orr
