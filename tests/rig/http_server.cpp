#include "rig/http_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "base/text.h"
#include "platform/linux/posix.h"
#include "platform/system.h"
#include "support/results.h"

namespace morvane::test {

using platform::fd;

void Connection::send(std::string_view bytes) const {
  std::ignore = platform::write_until_done(as_bytes(bytes), [&](ByteView rest) {
    return platform::transferred(::send(fd(socket_), rest.data(), rest.size(), MSG_NOSIGNAL));
  });
}

void Connection::send_head(int status, std::optional<std::uint64_t> length, std::string_view headers) const {
  send(fmt::format("HTTP/1.1 {} Status\r\nConnection: close\r\n{}{}\r\n", status, headers,
                   length ? fmt::format("Content-Length: {}\r\n", *length) : ""));
}

void Connection::reply(int status, std::string_view body) const {
  send_head(status, body.size());
  send(body);
}

void Connection::redirect(std::string_view address) const {
  constexpr std::string_view kBody = "Moved";
  send_head(302, kBody.size(), fmt::format("Location: {}\r\n", address));
  send(kBody);
}

void Connection::stall() const {
  for (std::string ignored; read_more(ignored);) ignored.clear();
}

bool Connection::read_more(std::string& text) const {
  std::array<char, 4096> piece;
  const ssize_t count = recv(fd(socket_), piece.data(), piece.size(), 0);
  if (count > 0) text.append(piece.data(), count);
  return count > 0;
}

std::optional<ReceivedRequest> Connection::receive() const {
  constexpr std::string_view kEndOfHead = "\r\n\r\n";
  std::string text;
  while (!text.contains(kEndOfHead)) {
    if (!read_more(text)) return std::nullopt;
  }
  const std::string_view head = std::string_view(text).substr(0, text.find(kEndOfHead));
  ReceivedRequest request{.line = std::string(head.substr(0, head.find(" HTTP/"))),
                          .body = text.substr(head.size() + kEndOfHead.size())};
  const std::vector<std::string_view> lines = split(head, '\n');
  for (const std::string_view line : std::span(lines).subspan(1)) {
    const std::size_t colon = line.find(':');
    request.headers[to_ascii_lower(line.substr(0, colon))] = trim(line.substr(colon + 1));
  }
  const auto length = request.headers.find("content-length");
  while (length != request.headers.end() && request.body.size() < std::stoul(length->second)) {
    if (!read_more(request.body)) return std::nullopt;
  }
  return request;
}

HttpServer::HttpServer(int status, const std::string& body)
    : listener_(must(platform::own(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)))) {
  sockaddr_in where{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof where;
  must(platform::check(bind(fd(listener_), reinterpret_cast<sockaddr*>(&where), size)));
  must(platform::check(listen(fd(listener_), SOMAXCONN)));
  must(platform::check(getsockname(fd(listener_), reinterpret_cast<sockaddr*>(&where), &size)));
  port_ = ntohs(where.sin_port);
  handle([=](const ReceivedRequest&, const Connection& client) { client.reply(status, body); });
  thread_ = std::jthread([this] { serve(); });
}

HttpServer::~HttpServer() {
  shutdown(fd(listener_), SHUT_RDWR);
}

std::string HttpServer::address() const {
  return fmt::format("http://127.0.0.1:{}", port_);
}

void HttpServer::serve() {
  while (auto accepted = platform::own(accept4(fd(listener_), nullptr, nullptr, SOCK_CLOEXEC))) {
    const Connection client(*std::move(accepted));
    const std::optional<ReceivedRequest> request = client.receive();
    if (!request) continue;
    requests_.lock()->push_back(*request);
    const Handler handler = *handler_.lock();
    try {
      handler(*request, client);
    } catch (const std::exception& gave_up) {
      ADD_FAILURE() << gave_up.what();
    }
  }
}

}  // namespace morvane::test
