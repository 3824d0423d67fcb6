#pragma once

#include <string>
#include <string_view>
#include <vector>

// A std::string holds UTF-8 everywhere in the program.

namespace morvane {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// What a conversion does with one half of a surrogate pair. Windows allows them in file names, so a path keeps
/// them in order to still name its file; a text for people replaces them.
enum class LoneSurrogates { Replace, Keep };

/// The characters of `text`; what is not valid UTF-8 becomes U+FFFD.
[[nodiscard]] std::u32string decode_utf8(std::string_view text, LoneSurrogates lone = LoneSurrogates::Replace);
[[nodiscard]] std::string encode_utf8(std::u32string_view characters);

/// `bytes` as valid UTF-8: what is not becomes U+FFFD.
[[nodiscard]] std::string to_valid_utf8(std::string_view bytes);
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

[[nodiscard]] std::u16string utf8_to_utf16(std::string_view text, LoneSurrogates lone = LoneSurrogates::Replace);
[[nodiscard]] std::string utf16_to_utf8(std::u16string_view units, LoneSurrogates lone = LoneSurrogates::Replace);

/// Unicode's White_Space property.
[[nodiscard]] bool is_white_space(char32_t character);

/// The C0 and C1 control characters, and DEL.
[[nodiscard]] bool is_control(char32_t character);

/// `text` without Unicode white space at both ends, or at its end.
[[nodiscard]] std::string_view trim(std::string_view text);
[[nodiscard]] std::string_view trim_end(std::string_view text);

/// `text` in upper case by Unicode's full mapping, in which one character can become several.
[[nodiscard]] std::string to_upper(std::string_view text);

[[nodiscard]] constexpr bool is_ascii_letter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

/// The pieces of `text` between its separators, empty ones too; always at least one.
[[nodiscard]] std::vector<std::string_view> split(std::string_view text, char separator);

/// Whether `text` is one or more of the digits 0 to 9.
[[nodiscard]] bool is_ascii_digits(std::string_view text);

/// `text` with A to Z in lower case; nothing else changes.
[[nodiscard]] std::string to_ascii_lower(std::string_view text);

}  // namespace morvane
