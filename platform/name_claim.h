#pragma once

#include <string>

#include "base/result.h"
#include "platform/handle.h"

namespace morvane::platform {

/// Claims a short name without separators among all threads and processes. It fails with `InUse` while another
/// claim on the name stands. A claim ends with its handle, or with its process however that ends.
Result<Handle> claim_name(const std::string& name);

}  // namespace morvane::platform
