#pragma once

#include <array>
#include <map>
#include <span>
#include <tuple>

#include "base/json.h"
#include "base/result.h"

// Records as JSON. A record lists its keys once, and both writing and strict reading follow from that list:
//
//   struct Extent {
//     std::uint64_t cluster = 0;
//     std::uint64_t count = 0;
//
//     static constexpr auto fields() {
//       return std::tuple{field("cluster", &Extent::cluster), field("count", &Extent::count)};
//     }
//   };
//
// An enumeration lists its texts, in the order of its values, in a function beside it:
//
//   constexpr auto enum_texts(Chance) { return std::array{"good", "partial", "poor"}; }
//
// A field can be a bool, an integer, a double, a std::string, a Json, such an enumeration, another record, or a
// std::optional, std::vector, std::array or std::map (with text keys) of these.
//
// Reading takes an object, whose unknown keys are skipped and whose keys must not repeat, or an array of the values
// in field order. Only a std::optional may be null or, in an object, missing.

namespace morvane {

template <class Record, class Value>
struct Field {
  std::string_view key;
  Value Record::* member;
  bool defaulted;
};

template <class Record, class Value>
constexpr Field<Record, Value> field(std::string_view key, Value Record::* member) {
  return {key, member, false};
}

/// A field that keeps its default when an object lacks its key or an array ends before it.
template <class Record, class Value>
constexpr Field<Record, Value> defaulted_field(std::string_view key, Value Record::* member) {
  return {key, member, true};
}

template <class Enum>
[[nodiscard]] constexpr std::string_view enum_text(Enum value) {
  return enum_texts(value)[static_cast<std::size_t>(value)];
}

namespace detail {

template <class T>
concept Record = requires { T::fields(); };
template <class T>
concept Optional = std::same_as<T, std::optional<typename T::value_type>>;
template <class T>
concept Vector = std::same_as<T, std::vector<typename T::value_type>>;
template <class T>
concept Array = std::same_as<T, std::array<typename T::value_type, std::tuple_size<T>::value>>;
template <class T>
concept Map = std::same_as<T, std::map<std::string, typename T::mapped_type>>;

std::unexpected<Error> mismatch(const Json& found, std::string_view expected);
Result<std::size_t> read_enum_index(const Json& json, std::span<const char* const> texts);
Result<double> read_double(const Json& json);
/// Whether `json` can be a record: an object without repeated keys, or an array of at most `field_count` values.
Result<> check_record_shape(const Json& json, std::size_t field_count);

template <class T>
Result<const T*> expect(const Json& json, std::string_view description) {
  if (const T* value = json.get_if<T>()) return value;
  return mismatch(json, description);
}

}  // namespace detail

template <class T>
[[nodiscard]] Json to_json(const T& value) {
  if constexpr (detail::Record<T>) {
    Json::Object members;
    std::apply(
        [&](auto... fields) { (members.push_back({std::string(fields.key), to_json(value.*fields.member)}), ...); },
        T::fields());
    return members;
  } else if constexpr (detail::Optional<T>) {
    return value ? to_json(*value) : Json();
  } else if constexpr (detail::Vector<T> || detail::Array<T>) {
    Json::Array elements;
    for (const auto& element : value) elements.push_back(to_json(element));
    return elements;
  } else if constexpr (detail::Map<T>) {
    Json::Object members;
    for (const auto& [key, element] : value) members.push_back({key, to_json(element)});
    return members;
  } else if constexpr (std::is_enum_v<T>) {
    return enum_text(value);
  } else {
    return value;
  }
}

/// Reads `json` as a `T`; the failure describes the first mismatch.
template <class T>
Result<T> from_json(const Json& json);

namespace detail {

template <class Owner, class Value>
Result<> read_field(const Json& json, std::size_t position, const Field<Owner, Value>& field, Owner& record) {
  const auto* by_position = json.get_if<Json::Array>();
  const Json* value = json.find(field.key);
  if (by_position && position < by_position->size()) value = &(*by_position)[position];
  if (value) {
    record.*field.member = TRY(from_json<Value>(*value));
  } else if (!field.defaulted && (by_position || !Optional<Value>)) {
    return fail("missing field `{}`", field.key);
  }
  return {};
}

template <Record T>
Result<T> read_fields(const Json& json) {
  T record{};
  std::size_t position = 0;
  Result<> read = check_record_shape(json, std::tuple_size_v<decltype(T::fields())>);
  std::apply([&](auto... fields) { ((read = read ? read_field(json, position++, fields, record) : read), ...); },
             T::fields());
  TRY(read);
  return record;
}

template <class T>
Result<T> read_elements(const Json& json) {
  const Json::Array& elements = *TRY(expect<Json::Array>(json, "a sequence"));
  T values{};
  if constexpr (Vector<T>) values.resize(elements.size());
  if (values.size() != elements.size()) return mismatch(json, fmt::format("{} values", values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = TRY(from_json<typename T::value_type>(elements[i]));
  return values;
}

template <std::integral T>
Result<T> read_integer(const Json& json) {
  if (const auto* count = json.get_if<std::uint64_t>(); count && std::in_range<T>(*count)) return T(*count);
  if (const auto* negative = json.get_if<std::int64_t>(); negative && std::in_range<T>(*negative)) return T(*negative);
  return mismatch(json,
                  fmt::format("{} {}-bit integer", std::is_signed_v<T> ? "a signed" : "an unsigned", 8 * sizeof(T)));
}

}  // namespace detail

template <class T>
Result<T> from_json(const Json& json) {
  if constexpr (detail::Record<T>) {
    return detail::read_fields<T>(json);
  } else if constexpr (detail::Optional<T>) {
    if (json.is_null()) return T();
    return T(TRY(from_json<typename T::value_type>(json)));
  } else if constexpr (detail::Vector<T> || detail::Array<T>) {
    return detail::read_elements<T>(json);
  } else if constexpr (detail::Map<T>) {
    const Json::Object& members = *TRY(detail::expect<Json::Object>(json, "a map"));
    T values;
    for (const auto& [key, value] : members) values[key] = TRY(from_json<typename T::mapped_type>(value));
    return values;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(TRY(detail::read_enum_index(json, enum_texts(T{}))));
  } else if constexpr (std::same_as<T, bool>) {
    return *TRY(detail::expect<bool>(json, "a boolean"));
  } else if constexpr (std::integral<T>) {
    return detail::read_integer<T>(json);
  } else if constexpr (std::same_as<T, double>) {
    return detail::read_double(json);
  } else if constexpr (std::same_as<T, std::string>) {
    return *TRY(detail::expect<std::string>(json, "a string"));
  } else {
    static_assert(std::same_as<T, Json>, "this type has no JSON form");
    return json;
  }
}

template <class T>
[[nodiscard]] std::string write_record(const T& record, JsonLayout layout = JsonLayout::Compact) {
  return to_json(record).dump(layout);
}

/// The record that `text` holds, whole or not at all.
template <class T>
[[nodiscard]] std::optional<T> read_record(std::string_view text) {
  const std::optional<Json> json = Json::parse(text);
  if (!json) return std::nullopt;
  Result<T> record = from_json<T>(*json);
  if (!record) return std::nullopt;
  return *std::move(record);
}

}  // namespace morvane
