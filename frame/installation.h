#pragma once

#include <memory>

#include "frame/updater.h"
#include "platform/process.h"

namespace morvane::frame {

/// The kind of package that this system installs, as the endpoint is told.
extern const std::string_view kBundleType;

/// A package on the disk, one step away from being installed. Destroying it before that step removes it again.
class Installation {
 public:
  virtual ~Installation() = default;

  /// Changes nothing that is installed.
  static Result<std::unique_ptr<Installation>> prepare(const VerifiedPackage& package);

  /// Starts the installer on Windows, and replaces the executable on Linux; a failure leaves the program as it was.
  /// After a success the application must exit, with the successor that this gives.
  virtual Result<std::optional<platform::Command>> commit() = 0;
};

}  // namespace morvane::frame
