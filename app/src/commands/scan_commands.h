#pragma once

#include "app/context.h"

// The commands that start a job in the scan slot. Each answers as soon as its job has started.

namespace morvane {

Result<> scan_disk(const Context& context, const std::string& mount, bool full);

}  // namespace morvane
