#include "platform/url.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "base/scope_exit.h"
#include "base/text.h"

namespace morvane::platform {
namespace {

Result<> check_url(CURLUcode code) {
  if (code != CURLUE_OK) return fail("The address is not valid: {}", curl_url_strerror(code));
  return {};
}

Result<std::string> part_of(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  const ScopeExit free_text([&] { curl_free(text); });
  TRY(check_url(curl_url_get(url, part, &text, 0)));
  return text;
}

/// A name in the DNS can begin like such an address, and can even be all digits.
bool is_ipv4_loopback(std::string_view host) {
  constexpr int kLargestByte = 255;
  if (!host.starts_with("127.")) return false;
  const std::vector<std::string_view> bytes = split(host, '.');
  return bytes.size() == 4 && std::ranges::all_of(bytes, [](std::string_view digits) {
           return is_ascii_digits(digits) && digits.size() <= 3 && std::stoi(std::string(digits)) <= kLargestByte;
         });
}

}  // namespace

Result<Url> Url::parse(const std::string& address, std::string_view default_scheme) {
  const bool as_it_stands = default_scheme.empty() || address.contains("://");
  const std::string absolute = as_it_stands ? address : fmt::format("{}://{}", default_scheme, address);
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parser(curl_url(), curl_url_cleanup);
  TRY(check_url(curl_url_set(parser.get(), CURLUPART_URL, absolute.c_str(), CURLU_NON_SUPPORT_SCHEME)));
  Url url;
  url.text = TRY(part_of(parser.get(), CURLUPART_URL));
  url.scheme = to_ascii_lower(TRY(part_of(parser.get(), CURLUPART_SCHEME)));
  url.host = to_ascii_lower(TRY(part_of(parser.get(), CURLUPART_HOST)));
  return url;
}

bool Url::is_loopback() const {
  // libcurl answers "localhost" itself, without asking the DNS.
  return host == "localhost" || host == "[::1]" || is_ipv4_loopback(host);
}

}  // namespace morvane::platform
