#pragma once

#include "app/context.h"

namespace morvane {

struct AvailableUpdate {
  std::string version;
  std::string current_version;

  static constexpr auto fields() {
    return std::tuple{field("version", &AvailableUpdate::version),
                      field("currentVersion", &AvailableUpdate::current_version)};
  }
};

/// Asks the maker's server for a newer version and keeps it pending. A check that fails finds nothing and says why
/// on standard error; only settings that cannot work make the command fail.
Result<std::optional<AvailableUpdate>> check_update(const Context& context);

/// Takes the pending update, installs it and ends the application. After a failure the application goes on as it
/// was, without a pending update.
Result<> install_update(const Context& context);

}  // namespace morvane
