#pragma once

#include <deque>
#include <functional>

#include "base/guarded.h"

namespace morvane::frame {

/// Work that any thread leaves for the window's thread, which does it in the order it came.
class TaskQueue {
 public:
  /// `wake` makes the window's thread call `run_pending` soon. It is called from any thread, once for a whole burst
  /// of tasks, since a system's own message queue is limited.
  explicit TaskQueue(std::function<void()> wake) : wake_(std::move(wake)) {}

  /// Never waits for a task.
  void post(std::function<void()> task);
  void run_pending();

 private:
  std::function<void()> take_next();

  std::function<void()> wake_;
  Guarded<std::deque<std::function<void()>>> tasks_;
};

}  // namespace morvane::frame
