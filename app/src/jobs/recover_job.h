#pragma once

#include "app/context.h"
#include "app/helper/helper_mode.h"
#include "core/recover/recovery_records.h"

namespace morvane {

/// Copies the files of `job` from `device`, through the elevated helper when that takes administrator rights.
Result<RecoverResult> run_recover_job(const Context& context, const std::string& device, const RecoverJob& job,
                                      const CancelFlag& cancel);

extern const HelperMode kRecoverMode;

}  // namespace morvane
