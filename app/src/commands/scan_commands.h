#pragma once

#include "app/context.h"

// The commands that start a job in the scan slot. Each answers as soon as its job has started.

namespace morvane {

Result<> scan_disk(const Context& context, const std::string& mount, bool full);

/// Forgets the last search as soon as the new one may start.
Result<> find_deleted(const Context& context, const std::string& mount);

/// Recovers those files of the last search that `ids` name, into a new folder inside `dest`.
Result<> recover_files(const Context& context, const std::string& mount, const std::vector<std::uint32_t>& ids,
                       const std::string& dest);

}  // namespace morvane
