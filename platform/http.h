#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/url.h"

namespace morvane::platform {

/// Called for each piece of a body with its length, and with the whole length when the server has stated it.
using ChunkHook = std::function<void(std::size_t length, std::optional<std::uint64_t> total)>;

struct HttpRequest {
  /// HTTP or HTTPS.
  Url url;
  /// With a type the request is a POST of `body`, without one a GET.
  std::string content_type;
  std::string body;

  /// From the start to the end of the reply; 0 is no limit.
  std::chrono::milliseconds time_limit{0};
  /// How long the server may take to accept the connection, or stay silent; 0 is no limit.
  std::chrono::seconds stall_limit{0};
  /// Of the reply's body.
  std::uint64_t size_limit = 0;
  /// Otherwise the proxy variables of the environment decide.
  bool never_use_proxy = false;
  /// Sees the body of a successful reply only.
  ChunkHook on_chunk;
};

struct HttpReply {
  int status = 0;
  /// A failure when it was cut off or broke a limit.
  Result<std::string> body;
  /// The absolute address that a redirect leads to.
  std::optional<std::string> redirect;

  [[nodiscard]] bool succeeded() const { return status >= 200 && status <= 299; }
};

/// Sends one request on a connection of its own and waits for the reply, whatever its status. It follows no
/// redirect, and fails when no reply arrives.
///
/// The proxy is the first valid one of ALL_PROXY, HTTPS_PROXY and HTTP_PROXY, each in upper and then in lower case,
/// for both schemes. The hosts in NO_PROXY and no_proxy are reached directly.
Result<HttpReply> send_request(const HttpRequest& request);

}  // namespace morvane::platform
