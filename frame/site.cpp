/*
 * Answers addresses under one origin with the matching asset, its content type and, for HTML, a
 * security policy. respond cuts off the fragment and the origin to get the asset's key; is_page
 * compares with the page's address in the same way, without the fragment.
 */
#include "frame/site.h"

#include <fmt/core.h>

#include "base/base64.h"

namespace morvane::frame {
namespace {

constexpr std::string_view kDocumentType = "text/html";

std::string_view content_type_of(std::string_view key) {
  constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", kDocumentType}, {".css", "text/css"}, {".js", "text/javascript"}, {".png", "image/png"}};
  for (const auto& [extension, type] : kTypes) {
    if (key.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

std::string_view without_fragment(std::string_view address) {
  // Without a "#", find gives npos and the whole address remains. A query is not cut off.
  return address.substr(0, address.find('#'));
}

}  // namespace

bool Site::is_page(std::string_view address) const {
  return without_fragment(address) == page_address();
}

Response Site::respond(std::string_view address) const {
  const std::string_view key = address.starts_with(origin_) ? without_fragment(address).substr(origin_.size()) : "";
  std::optional<std::string> content = find_asset(configuration_.assets, key);
  if (!content) return {.status = 404, .reason = "Not Found", .content_type = "text/plain"};

  Response response{
      .status = 200, .reason = "OK", .content_type = std::string(content_type_of(key)), .body = *std::move(content)};
  if (response.content_type == kDocumentType) {
    // The policy from the configuration should bring no script-src of its own: browsers heed only
    // the first directive of a name, so this one, with the script's digest, would be ignored.
    response.headers.emplace_back("Content-Security-Policy",
                                  fmt::format("{}; script-src 'self' 'sha256-{}'", configuration_.security_policy,
                                              encode_base64(configuration_.assets.script_digest)));
  }
  return response;
}

}  // namespace morvane::frame
