#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/guarded.h"
#include "platform/handle.h"

namespace morvane::test {

struct ReceivedRequest {
  /// Such as "GET /a"; a proxy gets the whole address.
  std::string line;
  /// By their names in lower case.
  std::map<std::string, std::string> headers;
  std::string body;
};

/// The server's end of one connection. It is closed when the handler returns.
class Connection {
 public:
  explicit Connection(platform::Handle socket) : socket_(std::move(socket)) {}

  /// Sends `bytes` as they stand; a client that has left is no failure.
  void send(std::string_view bytes) const;
  /// Sends a reply up to its body. `headers` are lines that each end with "\r\n".
  void send_head(int status, std::optional<std::uint64_t> length, std::string_view headers = "") const;
  void reply(int status, std::string_view body = "") const;
  void redirect(std::string_view address) const;
  /// Says nothing until the client gives up.
  void stall() const;

  /// Nothing when the client leaves before it is whole.
  [[nodiscard]] std::optional<ReceivedRequest> receive() const;

 private:
  /// False once the client has left.
  bool read_more(std::string& text) const;

  platform::Handle socket_;
};

/// An HTTP server on a free port of 127.0.0.1 that takes one request at a time, and can break every rule.
class HttpServer {
 public:
  /// It runs on the server's thread.
  using Handler = std::function<void(const ReceivedRequest&, const Connection&)>;

  /// Until `handle` is called, every request gets this reply.
  explicit HttpServer(int status = 200, const std::string& body = "");
  ~HttpServer();

  void handle(Handler handler) { *handler_.lock() = std::move(handler); }

  [[nodiscard]] int port() const { return port_; }
  /// "http://127.0.0.1:<port>"
  [[nodiscard]] std::string address() const;
  /// The requests since the last call.
  [[nodiscard]] std::vector<ReceivedRequest> take_requests() { return std::exchange(*requests_.lock(), {}); }

 private:
  void serve();

  platform::Handle listener_;
  int port_ = 0;
  Guarded<Handler> handler_;
  Guarded<std::vector<ReceivedRequest>> requests_;
  std::jthread thread_;
};

}  // namespace morvane::test
