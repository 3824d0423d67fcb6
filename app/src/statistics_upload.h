#pragma once

#include "app/context.h"

namespace morvane {

/// Sends the counters that the maker's server has not yet accepted, and waits for its reply. It reports nothing:
/// after a failure they go with the next upload. While another upload runs it returns at once.
void upload_statistics(const Context& context);

}  // namespace morvane
