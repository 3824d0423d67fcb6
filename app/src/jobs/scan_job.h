#pragma once

#include "app/context.h"
#include "app/helper/helper_mode.h"
#include "core/scan/scan.h"

namespace morvane {

struct ScanFinished {
  std::string mount;
  ScanResult result;

  static constexpr auto fields() {
    return std::tuple{field("mount", &ScanFinished::mount), field("result", &ScanFinished::result)};
  }
};

/// Scans the free space of the disk at `mount`, through the elevated helper when that takes administrator rights.
Result<ScanFinished> run_scan_job(const Context& context, const std::string& mount, const std::string& device,
                                  bool full, const CancelFlag& cancel);

extern const HelperMode kScanMode;

}  // namespace morvane
