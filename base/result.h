#pragma once

#include <fmt/core.h>

#include <expected>
#include <string>
#include <utility>

namespace morvane {

/// The failures that callers react to, the same on every operating system.
enum class ErrorKind { Other, NotFound, AlreadyExists, PermissionDenied, DiskFull, InUse, Interrupted, EndOfFile };

struct Error {
  /// Fit to be shown to the user as it stands.
  std::string message;
  ErrorKind kind = ErrorKind::Other;

  bool operator==(const Error&) const = default;
};

/// A value or the reason why there is none. It cannot be dropped by accident: where a failure does not matter,
/// assign it to `std::ignore`.
template <class T = void, class E = Error>
class [[nodiscard]] Result : public std::expected<T, E> {
 public:
  using std::expected<T, E>::expected;
};

/// A failure with a sentence of our own: `return fail("Disk {} is no longer available.", mount);`
template <class... Args>
[[nodiscard]] std::unexpected<Error> fail(fmt::format_string<Args...> sentence, Args&&... args) {
  return std::unexpected(Error{fmt::format(sentence, std::forward<Args>(args)...)});
}

}  // namespace morvane

/// The value of a `Result`; its failure is returned from the enclosing function. In the braces of an aggregate it may
/// give only the first base or member, with none left out before it: when it returns from a later initializer, GCC 12
/// does not destroy the bases and members that are already made.
#define TRY(...) MORVANE_TRY(MORVANE_JOIN(tried_, __COUNTER__), __VA_ARGS__)

// NOLINTBEGIN(bugprone-macro-parentheses): `name` is declared here.
#define MORVANE_TRY(name, ...)                                  \
  ({                                                            \
    auto name = (__VA_ARGS__);                                  \
    if (!name) return std::unexpected(std::move(name).error()); \
    *std::move(name);                                           \
  })
// NOLINTEND(bugprone-macro-parentheses)
#define MORVANE_JOIN(a, b) MORVANE_JOIN_EXPANDED(a, b)
#define MORVANE_JOIN_EXPANDED(a, b) a##b
