#pragma once

#include <optional>
#include <ostream>
#include <source_location>
#include <stdexcept>

#include "base/record.h"

namespace morvane {

inline void PrintTo(const Json& json, std::ostream* out) {
  *out << json.dump();
}

}  // namespace morvane

namespace morvane::test {

/// Ends the test as failed.
[[noreturn]] inline void give_up(std::string_view reason,
                                 std::source_location where = std::source_location::current()) {
  throw std::runtime_error(fmt::format("{}:{}: {}", where.file_name(), where.line(), reason));
}

/// The value that a step must give for the test to go on.
template <class T, class E>
T must(Result<T, E> result, std::source_location where = std::source_location::current()) {
  if (!result) give_up(result.error().message, where);
  return *std::move(result);
}

template <class T>
T must(std::optional<T> value, std::source_location where = std::source_location::current()) {
  if (!value) give_up("there is no value", where);
  return *std::move(value);
}

/// The sentence of a failure, for comparing.
template <class T, class E>
std::string failure_of(const Result<T, E>& result) {
  return result ? "(no failure)" : result.error().message;
}

/// A member of a JSON object, read as a `T`.
template <class T = Json>
T member(const Json& object, std::string_view key, std::source_location where = std::source_location::current()) {
  const Json* value = object.find(key);
  if (!value) give_up(fmt::format("no \"{}\" in {}", key, object.dump()), where);
  return must(from_json<T>(*value), where);
}

}  // namespace morvane::test
