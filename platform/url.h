#pragma once

#include <string>

#include "base/result.h"

namespace morvane::platform {

/// An absolute address, as the HTTP client reads it.
struct Url {
  /// Fails with the parser's message. An address without a scheme gets `default_scheme`, where there is one.
  static Result<Url> parse(const std::string& address, std::string_view default_scheme = {});

  /// Whether the host can only be this machine.
  [[nodiscard]] bool is_loopback() const;

  std::string text;
  /// Both in lower case.
  std::string scheme;
  std::string host;
};

}  // namespace morvane::platform
