#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// Decodes one UTF-8 character at `at` and advances past it. Strict: nullopt, with `at` unmoved,
// for a broken or truncated sequence, an overlong form, a surrogate or a value beyond U+10FFFF.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at);

// Appends one Unicode character as UTF-8.
void appendUtf8(std::string& out, char32_t character);

}  // namespace tarn
