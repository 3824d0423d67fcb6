#pragma once

#include <functional>

#include "base/result.h"

namespace morvane::platform {

/// Runs `work` on a new thread with a stack of `stack_size` bytes and waits for it. Fails when there is no thread.
Result<> run_on_thread(std::size_t stack_size, std::function<void()> work);

}  // namespace morvane::platform
