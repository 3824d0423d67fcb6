#include "app/server_settings.h"

#include "app/settings.h"
#include "platform/environment.h"

namespace morvane {

ServerSettings read_server_settings() {
  std::string base = platform::environment_variable("MORVANE_API_BASE").value_or(std::string(kBuildSettings.api_base));
  while (base.ends_with('/')) base.pop_back();
  return {.base_address = std::move(base),
          .app_version = std::string(kBuildSettings.version),
          .product_number = std::string(kBuildSettings.product_number)};
}

}  // namespace morvane
