#include "core/recover/file_names.h"

#include <fmt/core.h>

#include <algorithm>

#include "base/text.h"

namespace morvane {
namespace {

bool is_forbidden(char32_t character) {
  return is_control(character) || std::u32string_view(UR"(<>:"/\|?*)").contains(character);
}

std::string_view without_trailing(std::string_view text, std::string_view characters) {
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

/// Windows sees a device in these whatever their case, and whatever extension or blanks follow.
bool names_a_device(std::string_view name) {
  constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  constexpr std::u32string_view kPortDigits = U"0123456789¹²³";
  const std::string stem = to_ascii_lower(without_trailing(name.substr(0, name.find('.')), " "));
  if (!stem.starts_with("com") && !stem.starts_with("lpt")) return std::ranges::count(kDevices, stem) > 0;
  const std::u32string number = decode_utf8(stem.substr(3));
  return number.size() == 1 && kPortDigits.contains(number[0]);
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::u32string characters = decode_utf8(name);
  std::ranges::replace_if(characters, is_forbidden, U'_');
  const std::string clean(without_trailing(trim(encode_utf8(characters)), ". "));
  if (clean.empty()) return "unnamed";
  return names_a_device(clean) ? '_' + clean : clean;
}

std::string numbered_file_name(std::string_view name, std::uint64_t number) {
  const std::size_t dot = name.rfind('.');
  const std::size_t stem_size = dot == 0 || dot == std::string_view::npos ? name.size() : dot;
  return fmt::format("{} ({}){}", name.substr(0, stem_size), number, name.substr(stem_size));
}

std::string free_name_candidate(std::string_view name, std::uint64_t number, NamedItem item) {
  if (number == 1) return std::string(name);
  return item == NamedItem::File ? numbered_file_name(name, number) : fmt::format("{} ({})", name, number);
}

}  // namespace morvane
