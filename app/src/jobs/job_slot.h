#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "base/result.h"
#include "core/progress.h"

namespace morvane {

/// The place of one job thread, with the flag that cancels it. Any thread may use it.
class JobSlot {
 public:
  using Body = std::function<void(const CancelFlag&)>;

  /// Closes the slot and waits for its job.
  ~JobSlot();

  [[nodiscard]] bool busy();

  /// Refuses with `busy_sentence` while a job runs. Otherwise it clears the cancel flag, and `prepare` gives the job,
  /// or a refusal of its own. No other start can come between the test and the start.
  Result<> start(std::string_view busy_sentence, const std::function<Result<Body>()>& prepare);

  /// Asks the running job to stop, without waiting.
  void cancel() { cancel_ = true; }
  /// Cancels, and refuses every start from now on.
  void close();
  /// Takes back one `close`.
  void reopen();
  /// Returns when no job runs.
  void wait();

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool running_ = false;
  /// A count, so that an update which fails cannot undo the closing by an exit at the same time.
  int closings_ = 0;
  CancelFlag cancel_ = false;
  /// Last, so that it is joined while the rest still exists.
  std::jthread thread_;
};

}  // namespace morvane
