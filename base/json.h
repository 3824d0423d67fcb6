#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace morvane {

enum class JsonLayout {
  Compact,
  /// One member per line, two blanks per level.
  Indented,
};

/// A template only so that `Json` can name it before `Json` is complete.
template <class Value>
struct KeyAndValue {
  std::string key;
  Value value;

  bool operator==(const KeyAndValue&) const = default;
};

/// A JSON value. An object keeps its members in order, repeated keys included, so that a reader can refuse them.
/// Most code uses it through base/record.h.
class Json {
 public:
  using Member = KeyAndValue<Json>;
  using Array = std::vector<Json>;
  using Object = std::vector<Member>;

  Json() = default;
  Json(std::nullptr_t) {}
  Json(bool value) : value_(value) {}
  Json(double value) : value_(value) {}
  Json(const char* text) : value_(std::string(text)) {}
  Json(std::string_view text) : value_(std::string(text)) {}
  Json(std::string text) : value_(std::move(text)) {}
  Json(Array elements);
  Json(Object members);

  template <std::integral T>
  Json(T number) : value_(static_cast<std::uint64_t>(number)) {
    if (std::cmp_less(number, 0)) value_ = static_cast<std::int64_t>(number);
  }

  /// The one value that `text` holds, with nothing but white space around it.
  [[nodiscard]] static std::optional<Json> parse(std::string_view text);

  /// Texts come out as valid UTF-8; a double always shows a fraction or an exponent, or is null when not finite.
  [[nodiscard]] std::string dump(JsonLayout layout = JsonLayout::Compact) const;

  [[nodiscard]] bool is_null() const { return std::holds_alternative<std::nullptr_t>(value_); }

  /// The value when it is a `T`, else null. A whole number is a std::uint64_t unless it is negative.
  template <class T>
  [[nodiscard]] const T* get_if() const {
    return std::get_if<T>(&value_);
  }

  /// The value of the first member with this key; null when there is none or this is no object.
  [[nodiscard]] const Json* find(std::string_view key) const;

  bool operator==(const Json& other) const;

 private:
  std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> value_;
};

}  // namespace morvane
