#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <memory>

#include "base/text.h"
#include "platform/environment.h"

namespace morvane::platform {
namespace {

/// Empty for none.
std::string proxy_address() {
  constexpr std::array<std::string_view, 6> kSchemes{"http", "https", "socks4", "socks4a", "socks5", "socks5h"};
  for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
    const Result<Url> proxy = Url::parse(environment_variable(name).value_or(""), "http");
    if (proxy && std::ranges::count(kSchemes, proxy->scheme) > 0) return proxy->text;
  }
  return "";
}

std::string hosts_without_proxy() {
  std::string hosts;
  for (const char* name : {"NO_PROXY", "no_proxy"}) hosts += environment_variable(name).value_or("") + ",";
  // libcurl takes the star for all hosts only when it stands alone.
  return std::ranges::count(split(hosts, ','), "*", trim) > 0 ? "*" : hosts;
}

/// One request on its way.
class Transfer {
 public:
  explicit Transfer(const HttpRequest& request) : request_(request) {}

  Result<HttpReply> run() {
    TRY(set_route());
    TRY(set_limits());
#ifdef _WIN32
    // Schannel fails the connection when it cannot reach the certificate's revocation server, which company proxies
    // often keep out of reach. The certificate and its chain are still checked, and a revoked one still fails.
    TRY(set(CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT)));
#endif
    if (!request_.content_type.empty()) TRY(set_body());
    TRY(set(CURLOPT_ERRORBUFFER, description_.data()));
    TRY(set(CURLOPT_WRITEFUNCTION, &Transfer::on_data));
    TRY(set(CURLOPT_WRITEDATA, this));

    const Result<> ended = check(curl_easy_perform(curl_.get()));
    HttpReply reply{.status = status(), .body = std::move(body_)};
    // A status below 200 only announces the reply.
    if (reply.status < 200) return fail("{}", ended ? "The server sent no reply." : ended.error().message);
    if (reply.body && !ended) reply.body = std::unexpected(ended.error());
    if (const char* address = info<char*>(CURLINFO_REDIRECT_URL)) reply.redirect = address;
    return reply;
  }

 private:
  Result<> check(CURLcode code) const {
    if (code == CURLE_OK) return {};
    return fail("{}", description_[0] != '\0' ? description_.data() : curl_easy_strerror(code));
  }

  template <class Value>
  Result<> set(CURLoption option, Value value) {
    return check(curl_easy_setopt(curl_.get(), option, value));
  }

  template <class Value>
  [[nodiscard]] Value info(CURLINFO what) const {
    Value value{};
    curl_easy_getinfo(curl_.get(), what, &value);
    return value;
  }

  [[nodiscard]] int status() const { return static_cast<int>(info<long>(CURLINFO_RESPONSE_CODE)); }

  Result<> set_route() {
    TRY(set(CURLOPT_URL, request_.url.text.c_str()));
    TRY(set(CURLOPT_PROTOCOLS_STR, "http,https"));
    TRY(set(CURLOPT_USERAGENT, "Morvane"));
    // Both are always set, or libcurl would read the variables by rules of its own.
    TRY(set(CURLOPT_PROXY, request_.never_use_proxy ? "" : proxy_address().c_str()));
    return set(CURLOPT_NOPROXY, hosts_without_proxy().c_str());
  }

  Result<> set_limits() {
    const auto stall_seconds = static_cast<long>(request_.stall_limit.count());
    TRY(set(CURLOPT_NOSIGNAL, 1L));
    // A name look-up that hangs is left behind when the time is up, instead of being waited for.
    TRY(set(CURLOPT_QUICK_EXIT, 1L));
    TRY(set(CURLOPT_TIMEOUT_MS, static_cast<long>(request_.time_limit.count())));
    TRY(set(CURLOPT_CONNECTTIMEOUT, stall_seconds));
    TRY(set(CURLOPT_LOW_SPEED_LIMIT, 1L));
    return set(CURLOPT_LOW_SPEED_TIME, stall_seconds);
  }

  Result<> set_body() {
    headers_.reset(curl_slist_append(nullptr, ("Content-Type: " + request_.content_type).c_str()));
    TRY(set(CURLOPT_HTTPHEADER, headers_.get()));
    TRY(set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size())));
    return set(CURLOPT_POSTFIELDS, request_.body.data());
  }

  Result<> take(std::string_view piece) {
    const auto stated = info<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
    const auto total = stated < 0 ? std::nullopt : std::optional<std::uint64_t>(stated);
    if (std::max<std::uint64_t>(total.value_or(0), body_->size() + piece.size()) > request_.size_limit) {
      return fail("The server's reply is larger than {} bytes.", request_.size_limit);
    }
    // No exception may pass through libcurl.
    try {
      body_->append(piece);
      if (request_.on_chunk && HttpReply{status()}.succeeded()) request_.on_chunk(piece.size(), total);
    } catch (const std::exception& fault) {
      return fail("{}", fault.what());
    }
    return {};
  }

  static std::size_t on_data(char* data, std::size_t /*always 1*/, std::size_t length, void* transfer) {
    auto& self = *static_cast<Transfer*>(transfer);
    const Result<> taken = self.take({data, length});
    if (taken) return length;
    self.body_ = std::unexpected(taken.error());
    return CURL_WRITEFUNC_ERROR;
  }

  const HttpRequest& request_;
  Result<std::string> body_;
  std::array<char, CURL_ERROR_SIZE> description_{};
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_{nullptr, curl_slist_free_all};
  /// Last, since it points to the rest. Every option fails when it could not be made.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl_{curl_easy_init(), curl_easy_cleanup};
};

}  // namespace

Result<HttpReply> send_request(const HttpRequest& request) {
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (started != CURLE_OK) return fail("{}", curl_easy_strerror(started));
  return Transfer(request).run();
}

}  // namespace morvane::platform
