#pragma once

#include "base/json.h"
#include "base/result.h"

// The client of the maker's server.

namespace morvane {

struct ServerSettings {
  /// Without a "/" at its end.
  std::string base_address;
  std::string app_version;
  std::string product_number;
};

using ServerError = Error;

/// The text that identifies this computer to the server.
Result<std::string, ServerError> read_device_identity();

/// The members that every request carries.
[[nodiscard]] Json::Object base_request_body(const ServerSettings& settings, const std::string& machine_id);

/// Sends `body`, ordered by its keys, to `path` below the base address and waits at most 20 seconds. Only a status
/// of 200 to 299 is a success; it gives the reply, or null when that cannot be read as JSON.
Result<Json, ServerError> post_json(const ServerSettings& settings, std::string_view path, Json::Object body);

}  // namespace morvane
