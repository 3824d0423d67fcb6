#include "base/text.h"

#include <algorithm>
#include <cstdint>

namespace morvane {
namespace {

constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kFirstBeyondBasicPlane = 0x10000;

bool is_high_surrogate(char32_t unit) {
  return (unit & ~0x3FFU) == kFirstHighSurrogate;
}

bool is_low_surrogate(char32_t unit) {
  return (unit & ~0x3FFU) == kFirstLowSurrogate;
}

/// Takes the first character off `text`, which is not empty. Of a broken sequence it takes as much as could have
/// been the start of a character, as Unicode recommends.
char32_t take_character(std::string_view& text, LoneSurrogates lone = LoneSurrogates::Replace) {
  const auto lead = static_cast<std::uint8_t>(text.front());
  text.remove_prefix(1);
  if (lead < 0x80) return lead;
  if (lead < 0xC2 || lead > 0xF4) return kReplacementCharacter;

  // The second byte's range rules out overlong forms, surrogates and values beyond U+10FFFF.
  int lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  int highest = lead == 0xED && lone == LoneSurrogates::Replace ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  const int following = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t character = lead & (0x3FU >> following);
  for (int i = 0; i < following; ++i) {
    const int next = text.empty() ? 0 : static_cast<std::uint8_t>(text.front());
    if (next < lowest || next > highest) return kReplacementCharacter;
    character = character << 6 | (next & 0x3F);
    text.remove_prefix(1);
    lowest = 0x80;
    highest = 0xBF;
  }
  return character;
}

void append_utf8(std::string& text, char32_t character) {
  constexpr char32_t kLeadBits[] = {0x00, 0xC0, 0xE0, 0xF0};
  const int following = character < 0x80 ? 0 : character < 0x800 ? 1 : character < kFirstBeyondBasicPlane ? 2 : 3;
  text += static_cast<char>(kLeadBits[following] | character >> (6 * following));
  for (int i = following - 1; i >= 0; --i) text += static_cast<char>(0x80 | (character >> (6 * i) & 0x3F));
}

}  // namespace

std::u32string decode_utf8(std::string_view text, LoneSurrogates lone) {
  std::u32string characters;
  while (!text.empty()) characters += take_character(text, lone);
  return characters;
}

std::string encode_utf8(std::u32string_view characters) {
  std::string text;
  for (const char32_t character : characters) append_utf8(text, character);
  return text;
}

std::string to_valid_utf8(std::string_view bytes) {
  const bool ascii = std::ranges::all_of(bytes, [](unsigned char byte) { return byte < 0x80; });
  return ascii ? std::string(bytes) : encode_utf8(decode_utf8(bytes));
}

bool is_valid_utf8(std::string_view bytes) {
  return to_valid_utf8(bytes) == bytes;
}

std::u16string utf8_to_utf16(std::string_view text, LoneSurrogates lone) {
  std::u16string units;
  while (!text.empty()) {
    const char32_t character = take_character(text, lone);
    if (character < kFirstBeyondBasicPlane) {
      units += static_cast<char16_t>(character);
    } else {
      units += static_cast<char16_t>(kFirstHighSurrogate + ((character - kFirstBeyondBasicPlane) >> 10));
      units += static_cast<char16_t>(kFirstLowSurrogate + (character & 0x3FF));
    }
  }
  return units;
}

std::string utf16_to_utf8(std::u16string_view units, LoneSurrogates lone) {
  std::string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t character = units[i];
    if (is_high_surrogate(character) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
      character = kFirstBeyondBasicPlane + ((character & 0x3FF) << 10 | (units[++i] & 0x3FF));
    } else if (lone == LoneSurrogates::Replace && (is_high_surrogate(character) || is_low_surrogate(character))) {
      character = kReplacementCharacter;
    }
    append_utf8(text, character);
  }
  return text;
}

bool is_control(char32_t character) {
  return character < U' ' || (character >= 0x7F && character <= 0x9F);
}

bool is_white_space(char32_t character) {
  constexpr std::u32string_view kSingles = U"\t\n\v\f\r \x85\xA0\u1680\u2028\u2029\u202F\u205F\u3000";
  return kSingles.contains(character) || (character >= 0x2000 && character <= 0x200A);
}

std::string_view trim_end(std::string_view text) {
  std::size_t length = 0;
  for (std::string_view rest = text; !rest.empty();) {
    if (!is_white_space(take_character(rest))) length = text.size() - rest.size();
  }
  return text.substr(0, length);
}

std::string_view trim(std::string_view text) {
  for (std::string_view rest = text; !rest.empty() && is_white_space(take_character(rest));) text = rest;
  return trim_end(text);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t end = 0; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1)) {
    pieces.push_back(text.substr(0, end));
  }
  pieces.push_back(text);
  return pieces;
}

bool is_ascii_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string to_ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& letter : lower) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  }
  return lower;
}

}  // namespace morvane
