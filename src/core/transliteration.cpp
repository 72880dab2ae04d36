#include "core/transliteration.hpp"

#include <array>
#include <utility>

namespace orr {

namespace {

// U+00A0 to U+00FF.
constexpr std::array<std::string_view, 96> LATIN_1 = {
    " ", "!", "C/", "PS", "$?", "Y=", "|", "SS", "\"", "(c)", "a", "<<", "!", "-", "(r)", "-",
    "deg", "+-", "2", "3", "'", "u", "P", "*", ",", "1", "o", ">>", " 1/4", " 1/2", " 3/4", "?",
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "Th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u", "u", "y", "th", "y",
};

// U+0100 to U+017F.
constexpr std::array<std::string_view, 128> LATIN_EXTENDED_A = {
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "q", "L", "l", "L", "l", "L", "l", "L",
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "'n", "NG", "ng", "O", "o", "O", "o",
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};

// Single characters elsewhere, in code order.
constexpr std::pair<char32_t, std::string_view> OTHERS[] = {
    {0x0192, "f"},   {0x02C6, "^"},   {0x02DC, "~"},   {0x2000, " "},   {0x2001, " "},   {0x2002, " "},
    {0x2003, " "},   {0x2004, " "},   {0x2005, " "},   {0x2006, " "},   {0x2007, " "},   {0x2008, " "},
    {0x2009, " "},   {0x200A, " "},   {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},
    {0x2014, "--"},  {0x2015, "--"},  {0x2016, "||"},  {0x2017, "_"},   {0x2018, "'"},   {0x2019, "'"},
    {0x201A, ","},   {0x201B, "'"},   {0x201C, "\""},  {0x201D, "\""},  {0x201E, ",,"},  {0x201F, "\""},
    {0x2020, "+"},   {0x2021, "++"},  {0x2022, "*"},   {0x2023, ">"},   {0x2024, "."},   {0x2025, ".."},
    {0x2026, "..."}, {0x2027, "-"},   {0x202F, " "},   {0x2030, "%0"},  {0x2032, "'"},   {0x2033, "\""},
    {0x2039, "<"},   {0x203A, ">"},   {0x205F, " "},   {0x20AC, "EUR"}, {0x2122, "TM"},  {0x2212, "-"},
};

// Each ASCII code's one-character spelling points here.
constexpr std::array<char, 128> ASCII_CHARS = [] {
    std::array<char, 128> chars{};
    for (std::size_t i = 0; i < chars.size(); ++i) chars[i] = static_cast<char>(i);
    return chars;
}();

}  // namespace

std::optional<std::string_view> ascii_transliteration(char32_t c) {
    if (c < 0x80) return std::string_view(&ASCII_CHARS[c], 1);
    if (c >= 0xA0 && c < 0x100) return LATIN_1[c - 0xA0];
    if (c >= 0x100 && c < 0x180) return LATIN_EXTENDED_A[c - 0x100];
    for (const auto& [code, text] : OTHERS) {
        if (code == c) return text;
    }
    return std::nullopt;
}

}  // namespace orr
