#include "core/stats/server.h"

#include <algorithm>

#include "base/bytes.h"
#include "core/identifier.h"
#include "platform/http.h"
#include "platform/machine_id.h"

namespace morvane {
namespace {

constexpr std::chrono::seconds kTimeLimit{20};
constexpr std::uint64_t kReplyLimit = 10 * kMiB;
/// From here on a body is no message of the server's own.
constexpr int kFirstServerFault = 500;

}  // namespace

Result<std::string, ServerError> read_device_identity() {
  std::optional<std::string> id = platform::machine_id(kIdentifier);
  if (!id) return fail("The ID of this device could not be determined.");
  return *std::move(id);
}

Json::Object base_request_body(const ServerSettings& settings, const std::string& machine_id) {
  return {{"appversion", settings.app_version},
          {"lang", "en"},
          {"productnumber", settings.product_number},
          {"systemuuid", machine_id}};
}

Result<Json, ServerError> post_json(const ServerSettings& settings, std::string_view path, Json::Object body) {
  std::ranges::sort(body, {}, &Json::Member::key);
  const platform::Url url = TRY(platform::Url::parse(settings.base_address + std::string(path)));
  const platform::HttpReply reply = TRY(platform::send_request({.url = url,
                                                                .content_type = "application/json; charset=utf-8",
                                                                .body = Json(body).dump(JsonLayout::Indented),
                                                                .time_limit = kTimeLimit,
                                                                .size_limit = kReplyLimit}));
  Json value = Json::parse(reply.body.value_or("")).value_or(Json());
  if (reply.succeeded()) return value;

  const Json* message = reply.status < kFirstServerFault ? value.find("message") : nullptr;
  if (const auto* text = message ? message->get_if<std::string>() : nullptr) return fail("{}", *text);
  return fail("HTTP {}", reply.status);
}

}  // namespace morvane
