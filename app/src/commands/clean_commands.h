#pragma once

#include "app/context.h"
#include "core/wipe/clean_method.h"
#include "core/wipe/system_folders.h"

namespace morvane {

/// What a cleaning of the disk could remove first; never anything of the startup disk.
Result<std::vector<SystemFolder>> system_folders(const Context& context, const std::string& mount);

/// Answers as soon as the cleaning has started. `remove` names system folders.
Result<> start_cleaning(const Context& context, const std::string& mount, CleanMethod method,
                        const std::optional<std::vector<std::string>>& remove);

}  // namespace morvane
