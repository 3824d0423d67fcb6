#pragma once

#include "rig/tools.h"

namespace morvane::test {

/// WebKitWebDriver, spoken to over HTTP.
class WebDriver {
 public:
  WebDriver();

  /// Has the driver start `program` and take control of its page.
  Result<> start_session(const Words& program);

  /// The value of a request in the session, or the driver's message. `path` is such as "/element".
  Result<Json> get(std::string_view path) const;
  Result<Json> post(std::string_view path, Json::Object body = {}) const;

 private:
  int port_;
  Child process_;
  /// What every path begins with.
  std::string address_;
};

}  // namespace morvane::test
