#include "base/record.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace morvane::detail {

std::unexpected<Error> mismatch(const Json& found, std::string_view expected) {
  if (found.get_if<Json::Array>()) return fail("invalid value: a sequence, expected {}", expected);
  if (found.get_if<Json::Object>()) return fail("invalid value: a map, expected {}", expected);
  return fail("invalid value: {}, expected {}", found.dump(), expected);
}

Result<std::size_t> read_enum_index(const Json& json, std::span<const char* const> texts) {
  const std::string& text = *TRY(expect<std::string>(json, "a string"));
  const auto found = std::find(texts.begin(), texts.end(), text);
  if (found == texts.end()) return fail("unknown variant `{}`, expected one of `{}`", text, fmt::join(texts, "`, `"));
  return static_cast<std::size_t>(found - texts.begin());
}

Result<double> read_double(const Json& json) {
  if (const auto* count = json.get_if<std::uint64_t>()) return static_cast<double>(*count);
  if (const auto* negative = json.get_if<std::int64_t>()) return static_cast<double>(*negative);
  return *TRY(expect<double>(json, "a number"));
}

Result<> check_record_shape(const Json& json, std::size_t field_count) {
  if (const auto* values = json.get_if<Json::Array>(); values && values->size() <= field_count) return {};
  const Json::Object& members = *TRY(expect<Json::Object>(json, "a record"));
  std::set<std::string_view> keys;
  for (const Json::Member& member : members) {
    if (!keys.insert(member.key).second) return fail("duplicate field `{}`", member.key);
  }
  return {};
}

}  // namespace morvane::detail
